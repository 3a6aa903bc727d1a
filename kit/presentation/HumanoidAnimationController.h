#pragma once
// Drives a humanoid figure's animator: its "Speed" follows the body's speed (or, without a body, how
// far the object moved since the last frame), and the Play operations fire the "Dancing", "Death"
// and "Moving" triggers.
#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class HumanoidAnimationController : public Engine::Component {
public:
    static constexpr int DancingParameterId = Engine::Animator::StringToHash("Dancing");
    static constexpr int DeathParameterId = Engine::Animator::StringToHash("Death");
    static constexpr int MovingParameterId = Engine::Animator::StringToHash("Moving");
    static constexpr int SpeedParameterId = Engine::Animator::StringToHash("Speed");

    // Editor fields, set by the scene wiring
    // Optional: its speed is the figure's.
    Engine::Ref<Engine::Rigidbody> _body;

    // The last speed given to the animator, metres per second.
    float _speed = 0;
    // On the same object, taken on creation.
    Engine::Ref<Engine::Animator> _animator;
    glm::vec3 _previousPosition{0, 0, 0};

    void PlayDancing() { PlayAnimation(DancingParameterId); }
    void PlayDeath() { PlayAnimation(DeathParameterId); }
    // Back to the idle and moving states.
    void PlayIdle() { PlayAnimation(MovingParameterId); }
    // Fires the trigger.
    void PlayAnimation(int animationId);

protected:
    void OnCreate() override;
    void OnFrameTick() override;
};
