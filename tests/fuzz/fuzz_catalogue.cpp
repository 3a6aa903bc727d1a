// A catalogue file's text read from a levels directory that holds a good level, a level in a
// subdirectory, a FIFO, and links leading out of it. Entries must reach only the regular files inside.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"

namespace {

const char* const GoodLevel = R"({"botCount": 2, "track": {"start": 0, "finish": 80},
  "walls": [{"position": [0, 0, 40], "size": [4, 3, 0.5]}]})";

// Built on the first call and kept for the life of the process; later runs rewrite only
// catalogue.json.
const std::filesystem::path& LevelsDirectory() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        const fs::path root = FuzzSupport::ScratchDirectory() / "levels";
        fs::create_directories(root / "sub");
        FuzzSupport::WriteFile(root / "a.json", GoodLevel);
        FuzzSupport::WriteFile(root / "sub" / "b.json", GoodLevel);
        // Holds a good level, so its content alone would give no reason to refuse it.
        FuzzSupport::WriteFile(FuzzSupport::ScratchDirectory() / "outside.json", GoodLevel);
        std::error_code ignored;
        fs::create_symlink("../outside.json", root / "out.json", ignored);
        fs::create_symlink("/dev/zero", root / "zero.json", ignored);
        // Opening a FIFO for reading blocks until a writer appears, so a loader that tried it
        // would hang.
        mkfifo((root / "pipe.json").c_str(), 0600);
        return root;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    const std::filesystem::path& dir = LevelsDirectory();
    FuzzSupport::WriteFile(dir / "catalogue.json", FuzzSupport::Text(data, size));
    ContentReport report;
    const LevelCatalogueDescription catalogue = LoadLevelCatalogue(dir.string(), Tuning::BotLimits, report);
    for (const LevelDescription& level : catalogue.levels) {
        // Resolves links and ".." first: "sub/../a.json" becomes a.json and passes, while out.json
        // becomes outside.json and is reported. dir is compared as built, so its own path must
        // contain no links.
        const std::filesystem::path file = std::filesystem::weakly_canonical(level.file);
        if (file != dir / "a.json" && file != dir / "sub" / "b.json") {
            FuzzSupport::Broken("a catalogue entry reached a file it must not");
        }
    }
    // Whatever the input, the loader must return at least one level or report an error.
    if (catalogue.levels.empty() && report.Ok()) FuzzSupport::Broken("an empty catalogue is an error");
    return 0;
}
