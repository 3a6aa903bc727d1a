/*
 * Turns the `shoot` flag into one screenshot: the tick builds the file name from the current
 * screen size and starts a routine that captures at the end of the frame.
 */
#include "kit/tools/OldScreenCapturer.h"

#include "engine/core/Scene.h"
#include "engine/render/ScreenCapture.h"
#include "engine/routine/RoutineSystem.h"

namespace {

// The path is taken by value because the routine outlives the caller's temporary string.
Engine::Routine CaptureAtTheEndOfTheFrame(Engine::Scene* scene, std::string path) {
    co_await Engine::WaitForEndOfFrame();
    scene->GetSystem<Engine::ScreenCapture>().Capture(path);
}

bool Allowed(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

std::string OldScreenCapturer::FileName(std::string_view prefix, int width, int height) {
    std::string name = "ScreenShots/";
    // For example, "a/b c" at 1920 by 1080 gives "ScreenShots/a_b_c_1920x1080.png".
    for (const char c : prefix) name += Allowed(c) ? c : '_';
    name += "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    return name;
}

void OldScreenCapturer::OnFrameTick() {
    if (!shoot) return;
    // Cleared first, so one request starts one capture.
    shoot = false;
    const Engine::Screen& screen = GetScene().GetScreen();
    Engine::StartRoutine(
        *this, CaptureAtTheEndOfTheFrame(&GetScene(), FileName(prefix, screen.width, screen.height)));
}
