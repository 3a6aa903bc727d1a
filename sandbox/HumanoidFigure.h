#pragma once
// A block-built humanoid figure for the sandbox, driven by the kit's HumanoidAnimationController: an
// animator controller with a speed-blended moving state, a dance and a death (each reached from any
// state by its trigger), and a poser that turns the limbs from the animator's state each frame.
#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "kit/presentation/HumanoidAnimationController.h"

namespace Sandbox {

// "Moving" (idle blended into a run by "Speed"), "Dancing" (looping) and "Death" (held at its end).
[[nodiscard]] std::shared_ptr<const Engine::AnimatorController> HumanoidAnimator();

// Poses the figure's joints from its animator's state: breathing and a stride while moving, arms up
// and hips swaying while dancing, a fall backwards onto the ground when dead.
class HumanoidPoser : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> _body;  // turned as a whole (the fall); its origin at the feet
    Engine::Ref<Engine::Transform> _hips;
    Engine::Ref<Engine::Transform> _leftArm, _rightArm, _leftLeg, _rightLeg, _head;

    // After the animator (1000): this frame's state.
    [[nodiscard]] int ExecutionOrder() const override { return 1100; }

protected:
    void OnFrameTick() override;
};

// The figure, standing with its feet at `at` and facing `yawDegrees` (0 looks along +z).
HumanoidAnimationController& AddHumanoidFigure(Engine::Scene& scene, const glm::vec3& at, float yawDegrees,
                                               Engine::Color color);

}  // namespace Sandbox
