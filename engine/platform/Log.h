#pragma once
// The engine log: four levels, any number of sinks. Lines also go to the terminal (stderr) from a
// chosen level up (every level unless the application says otherwise).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

// "Info", "Warning", "Error", "Exception".
[[nodiscard]] std::string_view LogLevelName(LogLevel level);
// The level of a name ("info", "Warning", "ERROR", ignoring case); nullopt for anything else.
[[nodiscard]] std::optional<LogLevel> LogLevelFromName(std::string_view name);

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

// Appends "2026-05-31T23:59:58Z [Warning] text" lines (UTC) to a file, flushed after every line. Its
// growth is bounded as the analytics file's is: a line that would take it past maxFileBytes first
// rotates it to "<name>.1.log", older copies moving up to keptFiles (RotateFile).
class FileLogSink : public LogSink {
public:
    struct Options {
        // 0: never rotated.
        std::int64_t maxFileBytes = 0;
        int keptFiles = 3;
    };
    explicit FileLogSink(const std::string& path) : FileLogSink(path, Options{}) {}
    FileLogSink(std::string path, Options options);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    [[nodiscard]] bool IsOpen() const { return _file != nullptr; }
    [[nodiscard]] const std::string& Path() const { return _path; }
    void Write(LogLevel level, std::string_view message) override;

private:
    void Open();

    std::string _path;
    Options _options;
    std::FILE* _file = nullptr;
    std::int64_t _size = 0;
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
    // The terminal shows lines of this level and above (Info by default; sinks get every line).
    static void SetTerminalLevel(LogLevel level);
    [[nodiscard]] static LogLevel TerminalLevel();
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
