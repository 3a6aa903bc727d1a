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

// The whole of a regular file, at most `maxBytes` long. Anything else fails with the reason in `error`
// ("not a regular file", "larger than N bytes", the system's reason): reading a FIFO or a device named
// by outside input would block or never end. Never blocks on opening.
[[nodiscard]] std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes,
                                                         std::string* error);

}  // namespace Engine
