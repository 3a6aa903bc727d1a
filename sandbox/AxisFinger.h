#pragma once
// The keyboard and the controller as a finger, for the sandbox's pointer scenes: while W, A, S, D
// or the stick push, it holds the pointer down at the scene's anchor and moves it out by the push
// (up to the rig's reach); when they let go, it lifts. It stands back while the real pointer (mouse
// or touch) is down, so the two never fight. It feeds raw input before a frame, from what the last
// frame read.
#include <glm/vec2.hpp>

#include "engine/core/Input.h"
#include "sandbox/SandboxScenes.h"

namespace Sandbox {

class AxisFinger {
public:
    // The push of the last frame: (D - A, W - S) plus the stick, at most length 1.
    [[nodiscard]] static glm::vec2 Push(const Engine::Input& input);

    void Update(Engine::Input& input, const FingerRig& rig);
    // Lifts the finger if it is down (a scene switch, the end of the run).
    void Lift(Engine::Input& input);
    [[nodiscard]] bool IsPressing() const { return _pressing; }

private:
    bool _pressing = false;
    glm::vec2 _at{0, 0};
};

}  // namespace Sandbox
