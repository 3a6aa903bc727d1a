#pragma once
// Window: the game's SDL2 window with its OpenGL 3.3 core context, and the bridge from SDL's
// events to the scene: the mouse's left button and the first finger feed Engine::Input's pointer,
// the keyboard its keys (by physical place) and the first game controller's left stick its stick;
// focus and minimising become the application notifications, size changes the scene's Screen. Escape, the
// close button or a system quit only ask to quit: the application decides (and sends the quit
// notification itself).
//
//   Engine::TuneAllocatorForSoftwareGL();
//   std::string error;
//   auto window = Engine::Window::Open({}, &error);
//   if (!window) { report error; run headless; }
//   scene.GetSystem<Engine::RenderSystem>();
//   while (!window->IsQuitRequested()) {
//       window->PumpEvents(scene);
//       loop.RunFrame(dt);           // the RenderSystem draws in the frame's render phase
//       window->Present();
//   }
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace Engine {

class Scene;

// How to open the window.
struct WindowOptions {
    std::string title = "Kunai Race";
    // Size in window points (portrait by default).
    int width = 540;
    int height = 960;
    bool resizable = true;
    // Ask for a full-resolution drawable on high-DPI screens.
    bool highDpi = true;
    // Wait for the display's refresh on Present; off for benchmarks.
    bool vsync = true;
    // With no display (no DISPLAY / WAYLAND_DISPLAY and no SDL_VIDEODRIVER), render through SDL's
    // offscreen driver instead of failing (screenshots, smoke tests). Nothing is shown then.
    bool offscreenWithoutDisplay = false;
    bool hidden = false;
    // Full screen at the desktop's resolution; width and height stay the windowed size.
    bool fullscreen = false;
};

class Window {
public:
    // Opens the window and makes its GL context current. On failure returns nullptr, logs the
    // reason and writes it to *error (no display, no video device, no OpenGL 3.3).
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options = {},
                                                      std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending events for `scene`, then brings its Screen in line with the drawable.
    // Call once before each frame.
    void PumpEvents(Scene& scene);
    // Sets the scene's Screen to the drawable size in pixels.
    void UpdateScreen(Scene& scene) const;

    // Escape (or Back), the close button or a system quit asked to end.
    [[nodiscard]] bool IsQuitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }
    // Receives the SDL name of every other key pressed ("F1", "Tab", "D"); for developer menus.
    void SetKeyHandler(std::function<void(std::string_view keyName)> handler) {
        _keyHandler = std::move(handler);
    }

    // Full screen at the desktop's resolution, or back to the window's last windowed size (F11).
    void SetFullscreen(bool fullscreen);
    [[nodiscard]] bool IsFullscreen() const { return _fullscreen; }
    // The window's size in points when not full screen (what to remember for the next run).
    [[nodiscard]] glm::ivec2 GetWindowedSize() const;

    // Shows the frame drawn since the last Present.
    void Present();
    // Blocks until the GPU (or the software renderer) has finished every command so far. For
    // timing frames: under the offscreen driver Present does not wait.
    void WaitForGpu() const;
    // The frame drawn so far (read before Present): RGB, rows top first.
    bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) const;
    // Writes the frame drawn so far as a PNG. Logs the path and the reason on failure.
    bool SaveScreenshot(const std::string& path) const;

    // Size of the drawable in pixels, and of the window in points.
    [[nodiscard]] glm::ivec2 GetDrawableSize() const;
    [[nodiscard]] glm::ivec2 GetSize() const;
    // SDL's video driver ("x11", "wayland", "offscreen", ...).
    [[nodiscard]] const std::string& GetVideoDriver() const { return _driver; }
    [[nodiscard]] bool IsOffscreen() const { return _driver == "offscreen"; }
    // Minimised (or sent to the background): the application may skip drawing.
    [[nodiscard]] bool IsMinimized() const { return _minimized; }
    [[nodiscard]] SDL_Window* GetSdlWindow() const { return _window; }

private:
    Window() = default;
    void Handle(const SDL_Event& event, Scene& scene);
    void SetPaused(Scene& scene, bool paused);
    void OpenController(int deviceIndex);
    void CloseController();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::string _driver;
    std::function<void(std::string_view)> _keyHandler;
    long long _finger = -1;                      // the touch that acts as the pointer, or -1
    int _otherFingers = 0;                       // fingers down besides that one
    bool _controllers = false;                   // the game controller subsystem started
    _SDL_GameController* _controller = nullptr;  // the one whose stick is read
    int _controllerId = -1;                      // its joystick instance id
    glm::ivec2 _stickRaw{0, 0};                  // its left stick, SDL units
    bool _quitRequested = false;
    bool _fullscreen = false;
    glm::ivec2 _windowedSize{0, 0};  // the last size seen while windowed
    bool _minimized = false;
    bool _paused = false;
};

}  // namespace Engine
