#pragma once
// The window's frame as Engine::ScreenCapture's backend: reads back what the frame drew (before
// Present) and writes it as a PNG. Install it once the window is open, and drop it before the
// window closes:
//   scene.GetSystem<Engine::ScreenCapture>().SetBackend(std::make_shared<Engine::GlScreenCaptureBackend>(*window));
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

}  // namespace Engine
