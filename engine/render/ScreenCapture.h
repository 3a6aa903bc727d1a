#pragma once
// ScreenCapture: the scene's screenshot service (scene.GetSystem<Engine::ScreenCapture>()). Game
// code asks for a capture by a path relative to the capture directory (the data directory: the run
// sets it); the backend that draws the frame writes the PNG. The window run installs the GL
// backend; without one (headless) no capture is possible, and asking says so in the log.
//
// Capture the frame once it is drawn: after the render phase, from an end-of-frame routine
// (WaitForEndOfFrame), before the window presents it.
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/SceneSystem.h"

namespace Engine {

// What reads the drawn frame back.
class ScreenCaptureBackend {
public:
    virtual ~ScreenCaptureBackend() = default;
    // Writes the frame drawn so far to `path` as a PNG; false with the reason in *error.
    virtual bool CapturePng(const std::string& path, std::string* error) = 0;
};

class ScreenCapture final : public SceneSystem {
public:
    explicit ScreenCapture(Scene& scene) : SceneSystem(scene) {}

    // nullptr: no capture possible.
    void SetBackend(std::shared_ptr<ScreenCaptureBackend> backend) { _backend = std::move(backend); }
    [[nodiscard]] bool CanCapture() const { return _backend != nullptr; }

    // Where relative paths lead; empty until the run sets it (captures then fail).
    void SetDirectory(std::string directory) { _directory = std::move(directory); }
    [[nodiscard]] const std::string& GetDirectory() const { return _directory; }

    // The path a capture of `relativePath` is written to, or "" when it would lead outside the
    // directory (an absolute path, "..") or no directory is set.
    [[nodiscard]] std::string Resolve(std::string_view relativePath) const;
    // Captures the frame to `relativePath` under the directory, creating the folders on the way.
    // Returns the full path written, or "" (logged: no backend, a refused path, a failed write).
    std::string Capture(std::string_view relativePath);

private:
    std::shared_ptr<ScreenCaptureBackend> _backend;
    std::string _directory;
};

}  // namespace Engine
