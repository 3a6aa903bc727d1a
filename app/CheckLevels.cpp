#include "app/CheckLevels.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "app/ExitCodes.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"

namespace fs = std::filesystem;

namespace {

// The level files in the folder: *.json but the catalogue and schemas, sorted so the output is the
// same on every machine.
std::vector<fs::path> LevelFilesIn(const fs::path& directory) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (path.extension() != ".json" || name == "catalogue.json") continue;
        if (name.size() > 12 && name.ends_with(".schema.json")) continue;
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The files catalogue.json names, resolved; empty when it cannot be read (that is reported already).
std::set<fs::path> ListedFiles(const fs::path& directory) {
    std::set<fs::path> listed;
    const auto json = Engine::ReadJsonFile((directory / "catalogue.json").string(), nullptr);
    if (!json || !json->is_object() || !json->contains("levels") || !(*json)["levels"].is_array()) {
        return listed;
    }
    std::error_code error;
    for (const auto& name : (*json)["levels"]) {
        if (name.is_string()) listed.insert(fs::weakly_canonical(directory / name.get<std::string>(), error));
    }
    return listed;
}

}  // namespace

int CheckLevels(const std::string& directory, std::ostream& out) {
    // The readers log each problem as they go; here they are printed once, in order, to `out`.
    Engine::CaptureLogSink quiet;
    Engine::ScopedLogSink scope(quiet);

    ContentReport report;
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        out << "error: '" << directory << "' is not a directory\n";
        return ExitCode::BadContent;
    }
    LoadLevelCatalogue(directory, Tuning::BotLimits, report);

    // The files the catalogue names have been read (and their problems reported) above; the others
    // are checked as well, so a level not yet listed is ready when it is.
    const std::set<fs::path> listed = ListedFiles(directory);
    const std::vector<fs::path> files = LevelFilesIn(directory);
    for (const fs::path& file : files) {
        if (listed.count(fs::weakly_canonical(file, error))) continue;
        LoadLevelFile(file.string(), Tuning::BotLimits, report);
        report.warnings.push_back("Level file '" + file.string() +
                                  "': not listed in catalogue.json, so the game never plays it");
    }

    for (const std::string& message : report.errors) out << "error: " << message << '\n';
    for (const std::string& message : report.warnings) out << "warning: " << message << '\n';
    out << directory << ": " << files.size() << " level file(s) and the catalogue checked, "
        << report.errors.size() << " error(s), " << report.warnings.size() << " warning(s)\n";
    return report.Ok() ? ExitCode::Ok : ExitCode::BadContent;
}
