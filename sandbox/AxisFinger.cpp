#include "sandbox/AxisFinger.h"

#include <glm/geometric.hpp>

namespace Sandbox {

glm::vec2 AxisFinger::Push(const Engine::Input& input) {
    using Engine::Key;
    const glm::vec2 keys{static_cast<float>(input.GetKey(Key::D)) - static_cast<float>(input.GetKey(Key::A)),
                         static_cast<float>(input.GetKey(Key::W)) - static_cast<float>(input.GetKey(Key::S))};
    glm::vec2 push = keys + input.GetStick();
    const float length = glm::length(push);
    if (length > 1) push /= length;
    return push;
}

void AxisFinger::Update(Engine::Input& input, const FingerRig& rig) {
    glm::vec2 push = Push(input);
    if (rig.reach.x == 0) push.x = 0;
    if (rig.reach.y == 0) push.y = 0;
    const bool pushing = push != glm::vec2(0, 0);
    if (!_pressing) {
        if (!pushing || input.IsRawHeld()) return;  // nothing to do, or the real pointer is in use
        // Down at the anchor this frame, out from it from the next: a joystick centres on the press.
        _pressing = true;
        _at = rig.anchor;
        input.FeedPress(_at);
        return;
    }
    if (!pushing) {
        Lift(input);
        return;
    }
    _at = rig.anchor + push * rig.reach;
    input.FeedMove(_at);
}

void AxisFinger::Lift(Engine::Input& input) {
    if (!_pressing) return;
    _pressing = false;
    input.FeedRelease(_at);
}

}  // namespace Sandbox
