/*
 * Turns a relative path into a file under the capture directory and has the backend write the
 * frame there. Capture checks the backend first, then the path, then the folder, and returns an
 * empty string at the first step that fails.
 */
#include "engine/render/ScreenCapture.h"

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace Engine {

std::string ScreenCapture::Resolve(std::string_view relativePath) const {
    if (_directory.empty() || relativePath.empty()) return {};
    const std::filesystem::path relative{std::string(relativePath)};
    // Joining a rooted path would discard the directory, so it is refused before the join.
    if (relative.has_root_path()) return {};
    // Compares whole components: "a..b.png" passes, while "x/../y.png" is refused even though it
    // would normalise to a place inside.
    for (const auto& part : relative) {
        if (part == "..") return {};
    }
    return (std::filesystem::path(_directory) / relative).lexically_normal().string();
}

std::string ScreenCapture::Capture(std::string_view relativePath) {
    const std::string label = "Screen capture '" + std::string(relativePath) + "': ";
    if (!_backend) {
        Log::Warning(label + "no capture is possible without a window");
        return {};
    }
    const std::string path = Resolve(relativePath);
    if (path.empty()) {
        Log::Error(label + (_directory.empty() ? "no capture directory is set"
                                               : "the path must stay inside " + _directory));
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !EnsureDirectory(folder.string())) return {};
    std::string error;
    if (!_backend->CapturePng(path, &error)) {
        Log::Error(label + error);
        return {};
    }
    Log::Info("Screen capture: " + path);
    return path;
}

}  // namespace Engine
