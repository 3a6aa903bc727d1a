#include "engine/render/backend/Window.h"

#include "engine/render/backend/GlApi.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <glm/common.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/backend/InputMapping.h"

namespace Engine {

namespace {

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

std::unique_ptr<Window> Failure(std::string message, std::string* error) {
    Log::Error("Window: " + message);
    if (error) *error = std::move(message);
    return nullptr;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    // A browser page always has its canvas.
    const bool display = Gl::IsGles || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
    if (!display && !EnvironmentSet("SDL_VIDEODRIVER")) {
        if (!options.offscreenWithoutDisplay) {
            return Failure(
                "no display found (DISPLAY and WAYLAND_DISPLAY are unset). Run in a desktop session, under "
                "xvfb-run, or headless.",
                error);
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // One pointer: touches do not also arrive as mouse clicks, nor the mouse as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Failure(std::string("no video device: ") + SDL_GetError(), error);
    // Controllers are optional: without the subsystem the stick simply stays at rest.
    const bool controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers) Log::Info(std::string("Window: no game controller support: ") + SDL_GetError());

    std::unique_ptr<Window> window(new Window());
    window->_controllers = controllers;
    window->_driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // OpenGL 3.3 core, or OpenGL ES 3.0 (WebGL2) in the browser.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, Gl::IsGles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        Gl::IsGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A size remembered on a bigger screen, or asked for on the command line, is kept within the
    // desktop's usable area so the window's title bar stays reachable.
    glm::ivec2 size{std::max(options.width, 1), std::max(options.height, 1)};
    SDL_Rect usable{};
    // (The offscreen driver's made-up display would only shrink screenshots; in the browser the page
    // sizes the canvas.)
    if (!window->IsOffscreen() && !Gl::IsGles && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.w > 0 && usable.h > 0) {
        size = glm::min(size, glm::ivec2(usable.w, usable.h));
    }
    window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.x, size.y, flags);
    window->_fullscreen = options.fullscreen;
    window->_windowedSize = size;
    if (!window->_window) {
        std::string reason = std::string("cannot open a window (") + window->_driver + "): " + SDL_GetError();
        window.reset();
        return Failure(std::move(reason), error);
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        std::string reason =
            std::string("no OpenGL 3.3 core context (") + window->_driver + "): " + SDL_GetError();
        window.reset();
        return Failure(std::move(reason), error);
    }
    SDL_GL_MakeCurrent(window->_window, window->_context);
#ifdef __EMSCRIPTEN__
    // The browser paces the frames itself (its frame callback runs at the display's rate).
#else
    if (epoxy_gl_version() < 33) {
        const int version = epoxy_gl_version();
        window.reset();
        return Failure("OpenGL 3.3 is needed; the driver offers " + std::to_string(version / 10) + "." +
                           std::to_string(version % 10),
                       error);
    }
    // Fails under GLX on Xvfb; harmless there, Xvfb never waits.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0)
        Log::Info(std::string("Window: swap interval not set: ") + SDL_GetError());
#endif
    const glm::ivec2 drawable = window->GetDrawableSize();
    glViewport(0, 0, drawable.x, drawable.y);
    return window;
}

Window::~Window() {
    CloseController();
    if (_controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::OpenController(int deviceIndex) {
    if (_controller || !_controllers) return;
    _controller = SDL_GameControllerOpen(deviceIndex);
    if (!_controller) {
        Log::Info(std::string("Window: cannot open game controller: ") + SDL_GetError());
        return;
    }
    _controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller));
    _stickRaw = {0, 0};
    const char* name = SDL_GameControllerName(_controller);
    Log::Info(std::string("Window: game controller '") + (name ? name : "?") + "' drives the stick");
}

void Window::CloseController() {
    if (_controller) SDL_GameControllerClose(_controller);
    _controller = nullptr;
    _controllerId = -1;
    _stickRaw = {0, 0};
}

glm::ivec2 Window::GetDrawableSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    return {width, height};
}

glm::ivec2 Window::GetSize() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    return {width, height};
}

void Window::UpdateScreen(Scene& scene) const {
    const glm::ivec2 drawable = GetDrawableSize();
    Screen& screen = scene.GetScreen();
    if (drawable.x <= 0 || drawable.y <= 0) return;  // minimised: keep the last size
    screen.width = drawable.x;
    screen.height = drawable.y;
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
        screen.dpi = dpi;
    } else {
        const glm::ivec2 points = GetSize();
        screen.dpi =
            160.0f * (points.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(points.x) : 1.0f);
    }
}

void Window::PumpEvents(Scene& scene) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, scene);
    UpdateScreen(scene);
}

void Window::SetPaused(Scene& scene, bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    scene.NotifyApplicationPause(paused);
}

void Window::Handle(const SDL_Event& event, Scene& scene) {
    Input& input = scene.GetInput();
    const auto mousePoint = [this](int x, int y) {
        return WindowPointToScreen({static_cast<float>(x), static_cast<float>(y)}, GetSize(),
                                   GetDrawableSize());
    };
    switch (event.type) {
        case SDL_QUIT:
            _quitRequested = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            if (const std::optional<Key> key = KeyFromScancode(event.key.keysym.scancode))
                input.FeedKeyDown(*key);
            // A page is left by the browser's own controls; there Escape is a key like the others.
            if (!Gl::IsGles &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
                _quitRequested = true;
            } else if (_keyHandler) {
                _keyHandler(SDL_GetKeyName(event.key.keysym.sym));
            }
            break;
        case SDL_KEYUP:
            if (const std::optional<Key> key = KeyFromScancode(event.key.keysym.scancode))
                input.FeedKeyUp(*key);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Also sent for the controllers already connected when the subsystem starts.
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_controller && event.cdevice.which == _controllerId) {
                CloseController();
                input.ReleaseController();
                // Another one still connected takes over.
                for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
                    if (SDL_IsGameController(i)) OpenController(i);
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (!_controller || event.caxis.which != _controllerId) break;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _stickRaw.x = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) _stickRaw.y = event.caxis.value;
            input.FeedStick(StickFromControllerAxes(static_cast<std::int16_t>(_stickRaw.x),
                                                    static_cast<std::int16_t>(_stickRaw.y)));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!_controller || event.cbutton.which != _controllerId) break;
            if (const std::optional<ControllerButton> button =
                    ControllerButtonFromSdl(event.cbutton.button)) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                    input.FeedButtonDown(*button);
                } else {
                    input.FeedButtonUp(*button);
                }
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input.FeedPress(mousePoint(event.button.x, event.button.y));
            } else {
                input.FeedRelease(mousePoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.FeedMove(mousePoint(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down is the pointer until it lifts; others are ignored.
            const glm::vec2 point = TouchPointToScreen({event.tfinger.x, event.tfinger.y}, GetDrawableSize());
            if (event.type == SDL_FINGERDOWN && _finger < 0) {
                _finger = event.tfinger.fingerId;
                input.FeedPress(point);
            } else if (event.tfinger.fingerId == _finger) {
                if (event.type == SDL_FINGERMOTION) {
                    input.FeedMove(point);
                } else if (event.type == SDL_FINGERUP) {
                    input.FeedRelease(point);
                    _finger = -1;
                }
            } else if (event.type != SDL_FINGERMOTION) {
                // The other fingers only count as touches.
                _otherFingers = std::max(0, _otherFingers + (event.type == SDL_FINGERDOWN ? 1 : -1));
                input.FeedOtherTouches(_otherFingers);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    scene.NotifyApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys let go while another window has the keyboard are never reported.
                    input.ReleaseAllKeys();
                    input.ReleaseController();
                    scene.NotifyApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!_fullscreen) _windowedSize = GetSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimized = true;
                    SetPaused(scene, true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    _minimized = false;
                    SetPaused(scene, false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            _minimized = true;
            SetPaused(scene, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _minimized = false;
            SetPaused(scene, false);
            break;
        case SDL_APP_TERMINATING:
            _quitRequested = true;
            break;
        default:
            break;
    }
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == _fullscreen) return;
    if (fullscreen) _windowedSize = GetSize();
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: cannot switch full screen: ") + SDL_GetError());
        return;
    }
    _fullscreen = fullscreen;
    if (!fullscreen && _windowedSize.x > 0) SDL_SetWindowSize(_window, _windowedSize.x, _windowedSize.y);
}

glm::ivec2 Window::GetWindowedSize() const {
    return _fullscreen ? _windowedSize : GetSize();
}

void Window::Present() {
    SDL_GL_SwapWindow(_window);
}

void Window::WaitForGpu() const {
    glFinish();
}

bool Window::ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) const {
    const glm::ivec2 size = GetDrawableSize();
    width = size.x;
    height = size.y;
    if (width <= 0 || height <= 0) return false;
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    rgb.resize(rowBytes * static_cast<std::size_t>(height));
    // Read what the frame was drawn into (the back buffer when double-buffered; OpenGL ES reads it
    // as GL_BACK).
    GLint drawBuffer = GL_BACK;
#ifndef __EMSCRIPTEN__
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
#endif
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows start at the bottom.
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgb.data() + rowBytes * static_cast<std::size_t>(y);
        std::uint8_t* bottom = rgb.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    return true;
}

bool Window::SaveScreenshot(const std::string& path) const {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    if (!ReadPixels(rgb, width, height)) {
        Log::Error("Screenshot '" + path + "': the frame could not be read back");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        Log::Error("Screenshot '" + path + "': cannot write the file (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

}  // namespace Engine
