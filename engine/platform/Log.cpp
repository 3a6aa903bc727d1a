/*
 * Sends each log line to the terminal and to the registered sinks. The level helpers and the
 * static functions end in Log::Write, which filters by level and mute count for the terminal
 * alone. One shared LogState holds the sink pointers and terminal settings. FileLogSink tracks its
 * file's size to know when to rotate, CaptureLogSink stores lines for searching, and ScopedLogSink
 * pairs adding a sink with removing it.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/platform/Files.h"

namespace Engine {

namespace {
struct LogState {
    std::vector<LogSink*> sinks;
    int terminalMutes = 0;
    LogLevel terminalLevel = LogLevel::Info;
    TerminalLogSink terminal;
};
LogState& State() {
    // Built on first use, so code that logs while other static objects are being constructed finds
    // it ready.
    static LogState state;
    return state;
}
}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Exception:
            return "Exception";
    }
    return "Info";
}

std::optional<LogLevel> LogLevelFromName(std::string_view name) {
    for (const LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Exception}) {
        const std::string_view known = LogLevelName(level);
        // The sizes must match first, because std::equal reads as many characters from `name` as
        // `known` has.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                // std::tolower is undefined for negative values other than EOF, hence the casts
                // for bytes above 127.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return level;
        }
    }
    return std::nullopt;
}

void TerminalLogSink::Write(LogLevel level, std::string_view message) {
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(message.size()), message.data());
}

FileLogSink::FileLogSink(std::string path, Options options) : _path(std::move(path)), _options(options) {
    Open();
}
FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}
void FileLogSink::Open() {
    _file = std::fopen(_path.c_str(), "a");
    if (!_file) return;
    // The position just after opening for append is not the same on all systems, so it is moved to
    // the end before ftell measures the existing content. A failed ftell gives -1 and counts as 0.
    std::fseek(_file, 0, SEEK_END);
    const long size = std::ftell(_file);
    _size = size > 0 ? size : 0;
}
void FileLogSink::Write(LogLevel level, std::string_view message) {
    if (!_file) return;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char time[32];
    std::strftime(time, sizeof(time), "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string_view name = LogLevelName(level);
    // Time, space, "[", name, "] ", text, newline.
    const auto length =
        static_cast<std::int64_t>(std::char_traits<char>::length(time) + name.size() + message.size() + 5);
    // An empty file is not rotated, so a single line longer than the limit is still written. For
    // "text" at Warning, `length` is 20 + 7 + 4 + 5 = 36.
    if (_options.maxFileBytes > 0 && _size > 0 && _size + length > _options.maxFileBytes) {
        // Closed before rotating, as an open handle would keep following the renamed file. Open
        // then opens whatever is at the path and measures it again; if that fails, this line and
        // later ones are dropped.
        std::fclose(_file);
        _file = nullptr;
        // Never through the log: this sink is inside it.
        std::string error;
        if (!RotateFile(_path, _options.keptFiles, &error)) {
            std::fprintf(stderr, "[Warning] Log file '%s': %s\n", _path.c_str(), error.c_str());
        }
        Open();
        if (!_file) return;
    }
    std::fprintf(_file, "%s [%.*s] %.*s\n", time, static_cast<int>(name.size()), name.data(),
                 static_cast<int>(message.size()), message.data());
    std::fflush(_file);
    _size += length;
}

void CaptureLogSink::Write(LogLevel level, std::string_view message) {
    _lines.push_back({level, std::string(message)});
}
int CaptureLogSink::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& line) {
        return line.level == level && line.message.find(fragment) != std::string::npos;
    }));
}
bool CaptureLogSink::Contains(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& line) { return line.message.find(fragment) != std::string::npos; });
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(std::string_view message) {
    Write(LogLevel::Exception, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (state.terminalMutes == 0 && level >= state.terminalLevel) state.terminal.Write(level, message);
    // Sinks get the line in the order they were added. A sink must not add or remove sinks inside
    // its Write, since that changes the vector being walked.
    for (LogSink* sink : state.sinks) sink->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
    State().sinks.push_back(sink);
}
void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    // Removes each entry for this pointer, so a sink added twice is gone after one call.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::SetTerminalEnabled(bool enabled) {
    // Mutes are counted so that they nest: after two calls with false, one with true still leaves
    // the terminal muted. Each true must match an earlier false, because output needs the count at
    // exactly 0.
    State().terminalMutes += enabled ? -1 : 1;
}
void Log::SetTerminalLevel(LogLevel level) {
    State().terminalLevel = level;
}
LogLevel Log::TerminalLevel() {
    return State().terminalLevel;
}

ScopedLogSink::ScopedLogSink(LogSink& sink, bool muteTerminal) : _sink(sink), _mutedTerminal(muteTerminal) {
    Log::AddSink(&_sink);
    if (_mutedTerminal) Log::SetTerminalEnabled(false);
}
ScopedLogSink::~ScopedLogSink() {
    // Undoes only what the constructor did; the terminal stays muted if another scope still mutes
    // it.
    Log::RemoveSink(&_sink);
    if (_mutedTerminal) Log::SetTerminalEnabled(true);
}

}  // namespace Engine
