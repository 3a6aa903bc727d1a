#include "engine/platform/Files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

constexpr const char* kAppDirectoryName = "kunai-race";

// An environment value, or "" when unset.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeDirectory() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // A service or a stripped environment may lack $HOME; the password database still knows.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "";
}

}  // namespace

bool EnsureDirectory(const std::string& path) {
    if (path.empty()) {
        Log::Error("Cannot create a directory with an empty path");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (std::filesystem::is_directory(path)) return true;
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    Log::Error("Cannot create directory '" + path + "': " + error.message());
    return false;
}

std::string DefaultDataDirectory() {
    // XDG says to ignore a relative XDG_DATA_HOME.
    std::string base = Env("XDG_DATA_HOME");
    if (base.empty() || base.front() != '/') {
        const std::string home = HomeDirectory();
        if (home.empty()) {
            Log::Error("No data directory: neither XDG_DATA_HOME nor a home directory is set");
            return "";
        }
        base = home + "/.local/share";
    }
    const std::string directory = base + "/" + kAppDirectoryName;
    return EnsureDirectory(directory) ? directory : "";
}

}  // namespace Engine
