#pragma once
// Where the game's read-only files (levels, sprites, sounds, checkpoints) are found at run time.
// The executable looks once at start-up, in a fixed order, and sets the directory for the process:
//
//   1. the directory given on the command line (--assets-dir), and nothing else when one is given;
//   2. the installed data directory, found relative to the executable (bin/../share/<name>), so an
//      installed tree works wherever its prefix is (a package, a staging prefix, a copied folder);
//   3. the source tree's assets/, for a developer build run from its build folder.
//
// A directory counts only when it holds the marker file (levels/catalogue.json), so an empty or
// half-installed folder is passed over rather than used.
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// The candidates of one lookup, in order.
struct AssetsSearch {
    // --assets-dir; empty when not given.
    std::string given;
    // The running executable's path (ExecutablePath()); empty skips the installed candidate.
    std::string executable;
    // The installed data directory relative to the executable's folder ("../share/kunai-race").
    std::string installedRelative;
    // The source tree's assets folder of a developer build; empty skips it.
    std::string sourceTree;
};

struct AssetsLookup {
    // The directory found (absolute, normalised); empty when none was.
    std::string directory;
    // Every place looked at, in order, with why it was passed over ("... (no levels/catalogue.json)").
    std::vector<std::string> searched;
    // One message naming the places searched, for the command line, when nothing was found.
    [[nodiscard]] std::string ErrorMessage() const;
};

// The file a directory must hold to count as the assets directory.
inline constexpr const char* AssetsMarkerFile = "levels/catalogue.json";

// Looks through the candidates in order. A given directory is the only candidate: a wrong
// --assets-dir is an error, never quietly replaced by another folder.
[[nodiscard]] AssetsLookup FindAssetsDirectory(const AssetsSearch& search);

// The running executable's absolute path (/proc/self/exe), or "" when the system does not say.
[[nodiscard]] std::string ExecutablePath();

// The process's assets directory: the one set at start-up, else the source tree's (tests, tools and
// benchmarks that run from the build tree).
[[nodiscard]] const std::string& AssetsDirectory();
void SetAssetsDirectory(std::string directory);
// The source tree's assets folder this build was made from (it may not exist on this machine).
[[nodiscard]] std::string SourceAssetsDirectory();

}  // namespace Engine
