#pragma once
// The thrown kunai's look: a steel blade with a dark grip and ring on a pivot under the kunai. In the
// hand it keeps the kunai's own pose; out on the rope it points its tip along its flight (or, once
// it stops or is reeled in, away from the thrower's hand), and stuck in its target during the pull it
// keeps the way it flew in, so a throw reads as a blade flying at its target. The grip, the ring and the
// blade's outline show and hide with the blade.
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/Common.h"

namespace Engine {
struct Mesh;
class Renderer;
}  // namespace Engine
class RopeThrower;

class KunaiBlade : public Component {
public:
    // Editor fields, set by the looks
    Ref<RopeThrower> _thrower;
    // The blade's renderer: the character's code shows and hides it with the kunai.
    Ref<Engine::Renderer> _blade;
    // Follow the blade's visibility.
    std::vector<Ref<Engine::Renderer>> _parts;

    // The blade's shape: a flat diamond 0.55 m from its base (the origin) to its tip (+z).
    [[nodiscard]] static std::shared_ptr<const Engine::Mesh> BladeMesh();

    // Aims the pivot (the late frame tick does this, after the rope has moved).
    void Aim();

    // After the rope cable (1100): the kunai's place for this frame is final.
    [[nodiscard]] int ExecutionOrder() const override { return 1150; }

protected:
    void OnLateFrameTick() override { Aim(); }

private:
    glm::vec3 _lastPosition{0};
    glm::quat _flightRotation{1, 0, 0, 0};
    bool _wasOut = false;
};
