#pragma once
// Where the game keeps its files on this machine.
#include <cstddef>
#include <optional>
#include <string>

namespace Engine {

// The user's data directory: $XDG_DATA_HOME/kunai-race, else ~/.local/share/kunai-race, created if
// missing. Returns "" (and logs an error) when no such directory can be made. The app's --data-dir
// replaces it.
[[nodiscard]] std::string DefaultDataDirectory();

// The user's state directory (logs): $XDG_STATE_HOME/kunai-race, else ~/.local/state/kunai-race,
// created if missing. Returns "" (and logs an error) when no such directory can be made.
[[nodiscard]] std::string DefaultStateDirectory();

// The rotated copy `index` (1 = the newest) of a file: "logs/game.log" → "logs/game.1.log".
[[nodiscard]] std::string RotatedFilePath(const std::string& path, int index);
// Rotates a file that grew too big: copy keptFiles is dropped, each other copy moves one up, and the
// file becomes copy 1. With keptFiles 0, or when the move fails, the file is removed so it starts
// afresh. False, with the reason in *error, when the file could not be kept as copy 1.
bool RotateFile(const std::string& path, int keptFiles, std::string* error = nullptr);

// Creates `path` and its missing parents (mkdir -p); true when it exists as a directory afterwards.
// Logs the path and the reason on failure.
bool EnsureDirectory(const std::string& path);

// An exclusive claim on a directory for as long as the object lives: a lock on a file inside it
// ("kunai-race.lock", holding the process id), which the system drops when the process ends, even by a
// kill. Two runs of the game on one data directory would each overwrite the other's progress.
class DirectoryLock {
public:
    static constexpr const char* FileName = "kunai-race.lock";

    // The claim, or nullopt: `holder` is then the id of the process holding it (0 when unknown), or
    // `error` says why the lock file cannot be used.
    [[nodiscard]] static std::optional<DirectoryLock> TryAcquire(const std::string& directory, long& holder,
                                                                 std::string& error);
    ~DirectoryLock();
    DirectoryLock(DirectoryLock&& other) noexcept : _fd(other._fd) { other._fd = -1; }
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    explicit DirectoryLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

// The whole of a regular file, at most `maxBytes` long. Anything else fails with the reason in `error`
// ("not a regular file", "larger than N bytes", the system's reason): reading a FIFO or a device named
// by outside input would block or never end. Never blocks on opening.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes,
                                                         std::string* error);

}  // namespace Engine
