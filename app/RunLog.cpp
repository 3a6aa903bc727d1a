/*
 * Works out the log file's path, attaches a sink for it to the log and writes the run's first
 * line; with no directory or no openable file the caller gets nullptr and the run carries on.
 */
#include "app/RunLog.h"

#include <filesystem>

#include "engine/platform/Files.h"

RunLog::RunLog(const std::string& path)
    : _file(path, {.maxFileBytes = RunLogFile::MaxFileBytes, .keptFiles = RunLogFile::KeptFiles}),
      _scope(_file, false) {}

std::unique_ptr<RunLog> OpenRunLog(int argc, const char* const* argv) {
    const std::string directory = Engine::DefaultStateDirectory();
    if (directory.empty()) return nullptr;
    const std::string path = (std::filesystem::path(directory) / RunLogFile::FileName).string();
    auto log = std::make_unique<RunLog>(path);
    if (!log->IsOpen()) {
        // Destroyed before the warning is logged, so the message does not pass through a sink
        // whose file never opened.
        log.reset();
        Engine::Log::Warning("Log file '" + path +
                             "' cannot be opened; the run is logged to the terminal only");
        return nullptr;
    }
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(" ") + argv[i];
    Engine::Log::Info(std::string("kunai-race ") + KUNAI_VERSION +
                      " started:" + (arguments.empty() ? " (no options)" : arguments));
    return log;
}
