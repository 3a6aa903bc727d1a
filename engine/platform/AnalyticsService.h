#pragma once
// The analytics service client: what the game tells an outside analytics service. A real SDK plugs in
// behind AnalyticsService; the default backend, JsonLinesAnalyticsService, appends one JSON object a line
// to "analytics.jsonl" in the data directory.
//
// Used on the main thread only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/Json.h"

namespace Engine {

// Status of a progression event.
enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail".
[[nodiscard]] std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Starts the client; calling it again does nothing.
    virtual void Initialize() = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // A level started, was completed or failed; `levelId` names the level ("Level_0").
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view levelId) = 0;
    // A named event with its parameters (a JSON object), for services that take free-form events.
    virtual void DesignEvent(std::string_view name, const PoolJson& parameters) = 0;
    // One user property changed.
    virtual void UserProperty(std::string_view key, const PoolJson& value) = 0;
};

// UTC wall-clock time; injectable so tests fix the timestamps.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// "2024-05-31T23:59:58.250Z".
[[nodiscard]] std::string FormatUtcTimestamp(std::chrono::system_clock::time_point time);

// Appends every call as one JSON line, written at once, so a killed process loses nothing it reported:
//   {"time":"…Z","type":"initialize"}
//   {"time":"…Z","type":"progression","status":"start","levelId":"Level_0"}
//   {"time":"…Z","type":"event","name":"Level_Start","parameters":{…}}
//   {"time":"…Z","type":"user","key":"CurrentLevel","value":2}
// The file's growth is bounded: when a line would take it past maxFileBytes it becomes
// "<name>.1.jsonl", older ones move up to "<name>.<keptFiles>.jsonl" and the oldest is dropped.
// A file that cannot be opened or written is reported once in the log; the calls are then dropped and
// the file is tried again on the next call. Every line of the file parses: a write cut short (a full
// disk) is taken back, and a cut last line left by a killed run is dropped when the file is opened.
class JsonLinesAnalyticsService final : public AnalyticsService {
public:
    static constexpr std::string_view DefaultFileName = "analytics.jsonl";

    struct Options {
        // The current file is rotated before it would grow past this size.
        std::int64_t maxFileBytes = 4 * 1024 * 1024;
        // Rotated files kept beside the current one (0: the current file is simply started afresh).
        int keptFiles = 3;
        // The timestamps' clock; the system clock when empty.
        WallClock clock;
    };

    explicit JsonLinesAnalyticsService(std::string path)
        : JsonLinesAnalyticsService(std::move(path), Options{}) {}
    JsonLinesAnalyticsService(std::string path, Options options);
    ~JsonLinesAnalyticsService() override;
    JsonLinesAnalyticsService(const JsonLinesAnalyticsService&) = delete;
    JsonLinesAnalyticsService& operator=(const JsonLinesAnalyticsService&) = delete;

    void Initialize() override;
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void ProgressionEvent(ProgressionStatus status, std::string_view levelId) override;
    void DesignEvent(std::string_view name, const PoolJson& parameters) override;
    void UserProperty(std::string_view key, const PoolJson& value) override;

    [[nodiscard]] const std::string& Path() const { return _path; }
    // The path of the rotated file `index` (1 = the newest): "analytics.1.jsonl".
    [[nodiscard]] std::string RotatedPath(int index) const;

private:
    // Empties the kept record and gives it its time and type; the caller adds the fields.
    PoolJson& StartRecord(std::string_view type);
    // Writes the record as one line.
    void WriteRecord();
    bool EnsureOpen();
    // Drops a cut last line; false when the file cannot be read or cut.
    bool DropCutLastLine();
    void Rotate();
    void Close();
    void ReportFailure(const std::string& what);

    std::string _path;
    Options _options;
    int _fd = -1;
    std::int64_t _size = 0;
    bool _initialized = false;
    bool _failureReported = false;
    // Room made ahead for a line; a longer one grows it once.
    static constexpr std::size_t LineRoom = 1024;
    // Room for an event's parameters (the most an event sends, with some to spare).
    static constexpr std::size_t ParametersRoom = 16;
    PoolJson _record;
    PoolString _line;
};

}  // namespace Engine
