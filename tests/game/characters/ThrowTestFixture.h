#pragma once
// A small race track for the throw's tests: ground, walls on demand and racers built the way the
// character template builds them (body, capsule, stabiliser, hub, rope rig, animation driver,
// movement and a control), plus a probe that samples the game after the tweens of every physics
// tick, so timelines are checked to the tick.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"
#include "game/characters/BotControl.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/KunaiTriggerListener.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerControl.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/RigidbodyRotationStabilizer.h"
#include "game/characters/RopeRig.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/obstacles/WallBuilder.h"
#include "support/TestScene.h"

namespace ThrowTest {

constexpr float Tick = Engine::Time::DefaultFixedDeltaTime;
constexpr float FeetHeight = 0.9f;

// The first physics tick (as time since the throw) at which something due at `seconds` of a
// sequence has happened: sequences move by whole ticks.
inline float TickOf(float seconds) {
    return std::ceil(seconds / Tick - 1e-3f) * Tick;
}

// Runs after the physics-tick tweens and routines, before the world steps.
class TickProbe final : public Engine::SceneSystem {
public:
    explicit TickProbe(Scene& scene) : SceneSystem(scene) {}
    [[nodiscard]] int PhysicsOrder() const override { return Engine::SystemOrder::PhysicsRoutines + 50; }
    void PhysicsTick() override {
        ++ticks;
        if (onTick) onTick(ticks * Tick);
    }

    int ticks = 0;
    // Called with the time since the last Restart.
    std::function<void(float)> onTick;
    void Restart() { ticks = 0; }
};

struct Racer {
    SceneObject* root = nullptr;
    PlayableCharacter* character = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::CapsuleCollider* capsule = nullptr;
    RigidbodyRotationStabilizer* stabilizer = nullptr;
    RopeThrower* thrower = nullptr;
    PlayerAnimController* anim = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerControl* playerControl = nullptr;
    BotControl* botControl = nullptr;
    RopeRigRefs rig;

    [[nodiscard]] glm::vec3 Position() const { return root->GetTransform().GetPosition(); }
};

class ThrowTestBase : public ::testing::Test {
public:
    ThrowTestBase() {
        SceneObject& ground = scene().CreateObject("Ground");
        ground.SetLayer(Layers::Ground);
        ground.GetTransform().SetPosition({0, -0.5f, 50});
        ground.AddComponent<Engine::BoxCollider>().SetSize({40, 1, 200});
        walls = &scene().CreateObject("Walls");
    }

    Scene& scene() { return test.scene; }
    Engine::PhysicsWorld& physics() { return scene().GetSystem<Engine::PhysicsWorld>(); }
    TickProbe& probe() { return scene().GetSystem<TickProbe>(); }

    // A wall whose near face is at z = `faceZ`, 4 m wide and 3 m tall.
    Wall& MakeWall(float faceZ, float x = 0) {
        WallDescription def;
        def.position = {x, 0, faceZ + 0.3f};
        def.size = {4, 3, 0.6f};
        def.materials = materials;
        return *BuildWall(scene(), walls, def).GetComponent<Wall>();
    }

    // A racer standing on the track with its feet at `feet`.
    Racer MakeRacer(const std::string& name, const glm::vec3& feet, bool player, float throwDistance = 20) {
        Engine::ConstructionScope batch(scene());
        Racer racer;
        SceneObject& root = scene().CreateObject(name);
        racer.root = &root;
        root.SetTag(std::string(player ? Tags::Player : Tags::Bot));
        root.SetLayer(player ? Layers::Player : Layers::Bot);
        root.GetTransform().SetPosition(feet + glm::vec3(0, FeetHeight, 0));
        racer.body = &root.AddComponent<Engine::Rigidbody>();
        racer.body->SetMass(60);
        racer.capsule = &root.AddComponent<Engine::CapsuleCollider>();
        racer.capsule->SetRadius(0.4f);
        racer.capsule->SetHeight(1.8f);
        racer.stabilizer = &root.AddComponent<RigidbodyRotationStabilizer>();
        racer.character = &root.AddComponent<PlayableCharacter>();

        racer.rig = BuildRopeRig(scene(), root, {.feetHeight = FeetHeight});
        racer.thrower = racer.rig.thrower.Get();
        racer.anim = &AddAnimation(racer);
        racer.movement = &AddMovement(racer);
        racer.thrower->_animController = *racer.anim;
        racer.thrower->_playerMovement = *racer.movement;
        if (player) {
            racer.playerControl = &root.AddComponent<PlayerControl>();
            racer.playerControl->_ropeThrower = *racer.thrower;
            racer.playerControl->_playerAnimController = *racer.anim;
            racer.playerControl->_throwDistance = throwDistance;
            racer.playerControl->_throwMaxY = 0.9f;
        } else {
            racer.botControl = &root.AddComponent<BotControl>();
            racer.botControl->_throwDistance = throwDistance;
            racer.botControl->_ropeThrower = *racer.thrower;
            racer.botControl->_playerAnimController = *racer.anim;
        }
        return racer;
    }

    // The character's animator, animation driver and movement, as the character template adds them.
    static PlayerAnimController& AddAnimation(Racer& racer) {
        auto& animator = racer.root->AddComponent<Engine::Animator>();
        animator.SetController(
            std::make_shared<const Engine::AnimatorController>(BuildCharacterAnimatorController()));
        auto& anim = racer.root->AddComponent<PlayerAnimController>();
        anim._animator = animator;
        anim._body = *racer.body;
        anim._kunai = racer.rig.kunaiRenderer;
        return anim;
    }
    static PlayerMovement& AddMovement(Racer& racer) {
        auto& movement = racer.root->AddComponent<PlayerMovement>();
        movement._rigidbody = *racer.body;
        movement._playerAnimController = *racer.anim;
        return movement;
    }
    // The player's fever controller, listening to its thrower and read by its control.
    PlayerFeverController& AddFever(Racer& racer) {
        Engine::ConstructionScope batch(scene());
        auto& fever = scene().CreateObject("Fever").AddComponent<PlayerFeverController>();
        fever._ropeThrower = *racer.thrower;
        racer.thrower->_playerFeverController = fever;
        if (racer.playerControl) racer.playerControl->_feverController = fever;
        return fever;
    }

    // The movement's speeds and race start, and the fever state, as the tests need to set and read them.
    static float CurrentSpeed(const PlayerMovement& movement) { return movement.CurrentRunSpeed(); }
    static float TargetSpeed(const PlayerMovement& movement) { return movement.TargetRunSpeed(); }
    // The race start as the movement hears it: running at its normal speed.
    static void StartRunning(Racer& racer) { racer.movement->OnLevelStarted(0); }
    // A fever without the pulls that would start one.
    static void SetFever(PlayerFeverController& fever, bool on) { fever._inFeverMode = on; }
    // A throw animation was started (and not stopped since).
    static bool ThrowAnimationStarted(const PlayerAnimController& anim) { return anim._isThrowing; }

    // Runs frames until `done` holds (checked after each frame) or `maxFrames` have run.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            test.RunFrame();
            if (done()) return true;
        }
        return false;
    }

    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    SceneObject* walls = nullptr;
    WallMaterials materials = MakeWallMaterials(Engine::Color(0.9f, 0.6f, 0.2f));
};

}  // namespace ThrowTest
