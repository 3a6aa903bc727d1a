/*
 * Chooses the folder the game reads its assets from and keeps that choice for the process.
 * FindAssetsDirectory lists the candidates, normalises and tests each in turn, and returns the
 * first that passes, or the reasons all were refused. It stores nothing itself: the caller hands
 * the result to SetAssetsDirectory. Until that happens AssetsDirectory gives the source tree's
 * path, which has not been tested for the marker file.
 */
#include "engine/platform/Assets.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Engine {

namespace {

// The static is built on first use, so the order in which other globals are initialised does not
// matter.
std::string& CurrentDirectory() {
    static std::string directory = SourceAssetsDirectory();
    return directory;
}

// Why `directory` is not an assets directory, or "" when it is one.
std::string RejectionOf(const fs::path& directory) {
    std::error_code error;
    if (!fs::exists(directory, error)) return "does not exist";
    if (!fs::is_directory(directory, error)) return "not a directory";
    if (!fs::is_regular_file(directory / AssetsMarkerFile, error)) {
        return std::string("no ") + AssetsMarkerFile;
    }
    return "";
}

fs::path Normalised(const fs::path& path) {
    std::error_code error;
    // Purely textual apart from the current directory: "/opt/game/bin/../share/x" becomes
    // "/opt/game/share/x" without resolving symbolic links.
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    fs::path normal = absolute.lexically_normal();
    // "dir/" names the same folder as "dir"; callers append "/levels" and the like.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        // "/a/b/" has an empty filename and the parent "/a/b". The root is left out above because
        // it is its own parent.
        normal = normal.parent_path();
    }
    return normal;
}

}  // namespace

std::string AssetsLookup::ErrorMessage() const {
    std::string message = "no assets directory found; looked in:";
    for (const std::string& place : searched) message += "\n  " + place;
    message += "\nGive one with --assets-dir DIR (the folder holding levels/, sprites/ and sounds/).";
    return message;
}

AssetsLookup FindAssetsDirectory(const AssetsSearch& search) {
    struct Candidate {
        const char* what;
        fs::path path;
    };
    std::vector<Candidate> candidates;
    if (!search.given.empty()) {
        candidates.push_back({"--assets-dir", search.given});
    } else {
        if (!search.executable.empty() && !search.installedRelative.empty()) {
            candidates.push_back(
                {"installed", fs::path(search.executable).parent_path() / search.installedRelative});
        }
        if (!search.sourceTree.empty()) candidates.push_back({"source tree", search.sourceTree});
    }

    AssetsLookup lookup;
    for (const Candidate& candidate : candidates) {
        const fs::path path = Normalised(candidate.path);
        const std::string rejection = RejectionOf(path);
        if (rejection.empty()) {
            lookup.directory = path.string();
            return lookup;
        }
        lookup.searched.push_back(path.string() + " (" + candidate.what + ": " + rejection + ")");
    }
    return lookup;
}

std::string ExecutablePath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink writes no terminator, so the returned length alone marks the end of the path.
    if (length <= 0) return "";
    return std::string(buffer.data(), static_cast<size_t>(length));
}

const std::string& AssetsDirectory() {
    return CurrentDirectory();
}

// Replaces the string that AssetsDirectory returns by reference: references already held see the
// new path, but a kept c_str() pointer may dangle.
void SetAssetsDirectory(std::string directory) {
    CurrentDirectory() = std::move(directory);
}

std::string SourceAssetsDirectory() {
    return KUNAI_SOURCE_ASSETS_DIR;
}

}  // namespace Engine
