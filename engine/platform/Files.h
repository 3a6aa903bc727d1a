#pragma once
// Where the game keeps its files on this machine.
#include <string>

namespace Engine {

// The user's data directory: $XDG_DATA_HOME/kunai-race, else ~/.local/share/kunai-race, created if
// missing. Returns "" (and logs an error) when no such directory can be made. The app's --data-dir
// replaces it.
[[nodiscard]] std::string DefaultDataDirectory();

// Creates `path` and its missing parents (mkdir -p); true when it exists as a directory afterwards.
// Logs the path and the reason on failure.
bool EnsureDirectory(const std::string& path);

}  // namespace Engine
