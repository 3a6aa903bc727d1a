#pragma once
// The sandbox's physics and motion scene: a camera on a trauma shake that hits jolt, a turnstile on a
// Rotator, a ball held in the lane x in [-3, 3] by CustomGravity, and a stack a RigidbodyResetter puts
// back.
//   F  throw a ball at the stack (every hit shakes the camera)   R  put the stack back
//   A / D or Left / Right  knock the lane ball sideways (it drifts back into the lane)
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "kit/motion/ShakeableTransform.h"
#include "kit/physics/CustomGravity.h"
#include "kit/physics/RigidbodyResetter.h"
#include "sandbox/SandboxScenes.h"

namespace Sandbox {

// Shakes the camera when its body starts touching something: a bigger jolt for a harder hit.
class ShakeOnHit : public Engine::Component {
public:
    Engine::Ref<ShakeableTransform> _shake;
    Engine::Ref<Engine::Rigidbody> _body;

    void OnCollisionEnter(const Engine::Collision& collision) override;
};

class PhysicsToolKeys : public Engine::Component {
public:
    // The lane ball's sideways knock, metres per second.
    static constexpr float KnockSpeed = 10;

    Engine::Ref<RigidbodyResetter> _stack;
    Engine::Ref<CustomGravity> _laneBall;
    Engine::Ref<Engine::Rigidbody> _ball;
    Engine::Ref<Engine::Text> _status;
    glm::vec3 _throwFrom{0, 0, 0};
    glm::vec3 _throwVelocity{0, 0, 0};

protected:
    void OnFrameTick() override;
};

SceneRefs BuildPhysicsToolsScene(Engine::Scene& scene);

}  // namespace Sandbox
