#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {

namespace {
struct LogState {
    std::vector<LogSink*> sinks;
    int terminalMutes = 0;
    TerminalLogSink terminal;
};
LogState& State() {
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

void TerminalLogSink::Write(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(message.size()), message.data());
}

FileLogSink::FileLogSink(const std::string& path) : _file(std::fopen(path.c_str(), "a")) {}
FileLogSink::~FileLogSink() {
    if (_file) std::fclose(_file);
}
void FileLogSink::Write(LogLevel level, std::string_view message) {
    if (!_file) return;
    std::fprintf(_file, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(message.size()), message.data());
    std::fflush(_file);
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
    if (state.terminalMutes == 0) state.terminal.Write(level, message);
    for (LogSink* sink : state.sinks) sink->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
    State().sinks.push_back(sink);
}
void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::SetTerminalEnabled(bool enabled) {
    State().terminalMutes += enabled ? -1 : 1;
}

ScopedLogSink::ScopedLogSink(LogSink& sink, bool muteTerminal) : _sink(sink), _mutedTerminal(muteTerminal) {
    Log::AddSink(&_sink);
    if (_mutedTerminal) Log::SetTerminalEnabled(false);
}
ScopedLogSink::~ScopedLogSink() {
    Log::RemoveSink(&_sink);
    if (_mutedTerminal) Log::SetTerminalEnabled(true);
}

}  // namespace Engine
