#pragma once
// The window's frame as Engine::ScreenCapture's backend: reads back what the frame drew (before
// Present) and writes it as a PNG. Install it once the window is open, and drop it before the
// window closes; WindowCaptureScope does both:
//   Engine::WindowCaptureScope capture(scene.GetSystem<Engine::ScreenCapture>(), *window);
#include <memory>
#include <string>

#include "engine/render/ScreenCapture.h"

namespace Engine {

class Window;

class GlScreenCaptureBackend final : public ScreenCaptureBackend {
public:
    explicit GlScreenCaptureBackend(const Window& window) : _window(window) {}
    bool CapturePng(const std::string& path, std::string* error) override;

private:
    const Window& _window;
};

// Puts a window's frames behind a screenshot service for the scope's lifetime. Declare it after
// the window, so it ends first.
class WindowCaptureScope {
public:
    WindowCaptureScope(ScreenCapture& capture, const Window& window) : _capture(capture) {
        _capture.SetBackend(std::make_shared<GlScreenCaptureBackend>(window));
    }
    ~WindowCaptureScope() { _capture.SetBackend(nullptr); }
    WindowCaptureScope(const WindowCaptureScope&) = delete;
    WindowCaptureScope& operator=(const WindowCaptureScope&) = delete;

private:
    ScreenCapture& _capture;
};

}  // namespace Engine
