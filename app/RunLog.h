#pragma once
// The log file of a game run: every line of the log, information included, appended to
// kunai-race.log in the user's state directory ($XDG_STATE_HOME/kunai-race, else
// ~/.local/state/kunai-race), rotated at 1 MiB with three older files kept. The terminal keeps its own
// level (-v / -q); the file is what a bug report asks for.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/Log.h"

struct RunLogFile {
    static constexpr const char* FileName = "kunai-race.log";
    static constexpr std::int64_t MaxFileBytes = 1024 * 1024;
    static constexpr int KeptFiles = 3;
};

// The open log file, in the log until it is destroyed.
class RunLog {
public:
    explicit RunLog(const std::string& path);
    [[nodiscard]] bool IsOpen() const { return _file.IsOpen(); }

private:
    Engine::FileLogSink _file;
    Engine::ScopedLogSink _scope;
};

// Opens the log file and adds it to the log until the returned object goes; nullptr (after a warning
// in the terminal) when the state directory cannot be used. Writes the run's first line: the version
// and the command line's arguments.
[[nodiscard]] std::unique_ptr<RunLog> OpenRunLog(int argc, const char* const* argv);
