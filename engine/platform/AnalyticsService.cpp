/*
 * Turns analytics calls into JSON lines appended to a file through a POSIX descriptor. Each event
 * method fills the one kept record between StartRecord and WriteRecord, which serialises it, opens
 * or rotates the file as needed and writes the line. _size follows the length of the whole lines
 * in the open file; it decides when to rotate and where to cut back after a partial write. After a
 * failed write or a failed check of the file the descriptor is closed, so the next event opens the
 * file and checks its end again. Events are written whether or not Initialize has run.
 */
#include "engine/platform/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace fs = std::filesystem;

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value cast from outside the enumerators.
    return "unknown";
}

namespace {

// The timestamp's text in `text`, which it returns.
std::string_view FormatUtcTimestamp(std::chrono::system_clock::time_point time, char (&text)[40]) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so the time of day is never negative: one
    // millisecond before the epoch gives 1969-12-31T23:59:59.999Z.
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    const auto day = floor<days>(milliseconds);
    const year_month_day date{day};
    const hh_mm_ss clock{milliseconds - day};
    const int length = std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    // snprintf returns the length the full text would have had, so it is capped at the 39
    // characters that fit; an error gives an empty view.
    return {text, length > 0 ? std::min(static_cast<size_t>(length), sizeof text - 1) : 0};
}

}  // namespace

std::string FormatUtcTimestamp(std::chrono::system_clock::time_point time) {
    char text[40];
    return std::string(FormatUtcTimestamp(time, text));
}

JsonLinesAnalyticsService::JsonLinesAnalyticsService(std::string path, Options options)
    : _path(std::move(path)), _options(std::move(options)) {
    // StartRecord calls the clock unchecked, and calling an empty std::function throws.
    if (!_options.clock) _options.clock = [] { return std::chrono::system_clock::now(); };
    _line.reserve(LineRoom);
}

JsonLinesAnalyticsService::~JsonLinesAnalyticsService() {
    Close();
}

void JsonLinesAnalyticsService::Initialize() {
    if (_initialized) return;
    // Set before the write, so a record that could not be written is not sent again by a second
    // call.
    _initialized = true;
    StartRecord("initialize");
    WriteRecord();
}

void JsonLinesAnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view levelId) {
    PoolJson& record = StartRecord("progression");
    record["status"] = ProgressionStatusName(status);
    record["levelId"] = levelId;
    WriteRecord();
}

void JsonLinesAnalyticsService::DesignEvent(std::string_view name, const PoolJson& parameters) {
    PoolJson& record = StartRecord("event");
    record["name"] = name;
    // Copied member by member into room of one size for every event, so the block it takes is the
    // one the last event gave back.
    PoolJson& copy = record["parameters"];
    ReserveMembers(copy, ParametersRoom);
    // Null adds no members, while an array or a plain value replaces the reserved object outright.
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) copy[key] = value;
    } else if (!parameters.is_null()) {
        copy = parameters;
    }
    WriteRecord();
}

void JsonLinesAnalyticsService::UserProperty(std::string_view key, const PoolJson& value) {
    PoolJson& record = StartRecord("user");
    record["key"] = key;
    record["value"] = value;
    WriteRecord();
}

std::string JsonLinesAnalyticsService::RotatedPath(int index) const {
    return RotatedFilePath(_path, index);
}

// The record and its line are kept from event to event, so their room is reused.
PoolJson& JsonLinesAnalyticsService::StartRecord(std::string_view type) {
    // There is a single record, so the reference returned by an earlier call shows the new event
    // from here on.
    EmptyJson(_record);
    if (!_record.is_object()) _record = PoolJson::object();
    char time[40];
    _record["time"] = FormatUtcTimestamp(_options.clock(), time);
    _record["type"] = type;
    return _record;
}

void JsonLinesAnalyticsService::WriteRecord() {
    _line.clear();
    AppendJsonText(_record, _line);
    _line += '\n';

    if (!EnsureOpen()) return;
    const auto length = static_cast<std::int64_t>(_line.size());
    // A line that fills the file exactly still goes in: with a limit of 4194304 and 4194000 bytes
    // present, 304 more fit and 305 rotate. An empty file is not rotated, so a line longer than
    // the limit is still written.
    if (_size > 0 && _size + length > _options.maxFileBytes) {
        Rotate();
        if (!EnsureOpen()) return;
    }
    size_t written = 0;
    // write may take only part of the line, so the loop goes on from what was accepted; a call
    // interrupted by a signal is simply repeated.
    while (written < _line.size()) {
        const ssize_t count = ::write(_fd, _line.data() + written, _line.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // Saved now because ftruncate may overwrite errno. A count of zero sets no errno, so
            // it is reported as a full disk.
            const int code = count < 0 ? errno : ENOSPC;
            // Take back what was written of the line; the next open drops it if this fails too.
            if (written > 0 && ::ftruncate(_fd, static_cast<off_t>(_size)) != 0) {
                ReportFailure(std::string("cannot write: ") + std::strerror(code) +
                              ", and cannot take back the cut line: " + std::strerror(errno));
            } else {
                ReportFailure(std::string("cannot write: ") + std::strerror(code));
            }
            Close();
            return;
        }
        written += static_cast<size_t>(count);
    }
    // Raised only once the whole line is in, so until then _size is the length to cut back to.
    _size += length;
    // A success rearms the log, so the next failure is reported again.
    _failureReported = false;
}

bool JsonLinesAnalyticsService::EnsureOpen() {
    if (_fd >= 0) return true;
    // Read access too, to look for a cut last line.
    _fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (_fd < 0) {
        ReportFailure(std::string("cannot open: ") + std::strerror(errno));
        return false;
    }
    // The descriptor is kept only if the file's end was checked; otherwise a new line could be
    // glued to a cut one.
    if (!DropCutLastLine()) {
        Close();
        return false;
    }
    return true;
}

// Searches backwards in blocks of up to 4096 bytes for the last newline. In a 10000-byte file
// whose last newline is at offset 5000, the block from 5904 has none, the block from 1808 finds it
// at index 3192, and the file is cut to 5001 bytes. Without any newline the file is emptied.
bool JsonLinesAnalyticsService::DropCutLastLine() {
    struct stat info {};
    if (::fstat(_fd, &info) != 0) {
        ReportFailure(std::string("cannot read: ") + std::strerror(errno));
        return false;
    }
    _size = info.st_size;
    // A process killed in the middle of a line leaves it cut: everything after the last newline goes.
    off_t end = info.st_size;
    char buffer[4096];
    while (end > 0) {
        const off_t start =
            end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
        const ssize_t count = ::pread(_fd, buffer, static_cast<size_t>(end - start), start);
        // A short read counts as a failure, since cutting on the strength of a partly filled
        // buffer could remove whole lines.
        if (count != end - start) {
            ReportFailure(std::string("cannot read: ") + std::strerror(count < 0 ? errno : EIO));
            return false;
        }
        ssize_t newline = count - 1;
        while (newline >= 0 && buffer[newline] != '\n') --newline;
        if (newline >= 0) {
            end = start + newline + 1;
            break;
        }
        end = start;
    }
    // Also true for an empty file; _size already holds the right length.
    if (end == info.st_size) return true;
    if (::ftruncate(_fd, end) != 0) {
        ReportFailure(std::string("cannot drop a cut last line: ") + std::strerror(errno));
        return false;
    }
    Log::Warning("Analytics file '" + _path + "': dropped a cut last line of " +
                 std::to_string(info.st_size - end) + " bytes (a run ended in the middle of writing it)");
    _size = end;
    return true;
}

void JsonLinesAnalyticsService::Rotate() {
    // An open descriptor follows a renamed file, so it has to be closed for the next open to go by
    // the path again.
    Close();
    std::string error;
    if (!RotateFile(_path, _options.keptFiles, &error)) ReportFailure(error);
}

// May be called repeatedly. The size goes with the descriptor, and the next open reads it from the
// file.
void JsonLinesAnalyticsService::Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _size = 0;
}

void JsonLinesAnalyticsService::ReportFailure(const std::string& what) {
    if (_failureReported) return;
    _failureReported = true;
    Log::Error("Analytics file '" + _path + "': " + what + "; events are dropped until it can be written");
}

}  // namespace Engine
