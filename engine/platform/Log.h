#pragma once
// The engine log: four levels, any number of sinks. Without a sink installed,
// lines go to the terminal (stderr).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

// "Info", "Warning", "Error", "Exception".
[[nodiscard]] std::string_view LogLevelName(LogLevel level);

// Receives every line written to the log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "[Warning] text" lines to stderr.
class TerminalLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Appends "[Warning] text" lines to a file, flushed after every line.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    [[nodiscard]] bool IsOpen() const { return _file != nullptr; }
    void Write(LogLevel level, std::string_view message) override;

private:
    std::FILE* _file = nullptr;
};

// Keeps every line in memory; tests read it.
class CaptureLogSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message) override;
    [[nodiscard]] const std::vector<Line>& Lines() const { return _lines; }
    // Lines of one level whose text contains `fragment` (all lines when it is empty).
    [[nodiscard]] int Count(LogLevel level, std::string_view fragment = {}) const;
    [[nodiscard]] bool Contains(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Sinks are not owned; remove a sink before it dies (ScopedLogSink does both).
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Drop the default terminal output (headless runs that print their own lines).
    static void SetTerminalEnabled(bool enabled);
};

// Installs a sink for the lifetime of this object.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& sink, bool muteTerminal = true);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink& _sink;
    bool _mutedTerminal;
};

}  // namespace Engine
