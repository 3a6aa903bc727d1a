// The sandbox's physics scene played headless: the lane holds the knocked ball, a thrown ball shakes
// the camera, the stack goes back, the turnstile turns.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "kit/motion/Rotator.h"
#include "sandbox/PhysicsToolsScene.h"
#include "sandbox/SandboxSession.h"
#include "support/MathTestUtil.h"

namespace {

using Engine::Key;
using Sandbox::SandboxSession;

// Plays one sandbox scene frame by frame and measures its live objects as it runs. The scene's
// index is found by name, with 0 as the fallback, and the tests build separate sessions on it, so
// nothing carries over between them. Where a key is needed, its tap is scripted for the current
// frame count before running the frames that should show its effect.
int PhysicsIndex() {
    const auto scenes = Sandbox::Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name == "physics") return static_cast<int>(i);
    }
    return 0;
}

TEST(PhysicsToolsSceneTest, AKnockedBallLeavesTheLaneOnlyBrieflyAndComesBack) {
    SandboxSession session(PhysicsIndex());
    session.RunFrames(2);
    const Engine::Transform& ball = *session.Refs().player;
    session.Script().KeyTap(session.FrameCount(), Key::D);
    float farthest = 0;
    int framesOut = 0;
    for (int frame = 0; frame < 400; ++frame) {
        session.RunFrame();
        const float x = ball.GetPosition().x;
        farthest = std::max(farthest, x);
        // Counts frames beyond 3 on either side, so a swing past the opposite edge adds to the
        // same total. At 60 frames a second, the limit of 60 is one second.
        framesOut += std::abs(x) > 3 ? 1 : 0;
    }
    EXPECT_GT(farthest, 3.0f) << "the knock takes it out";
    EXPECT_LT(farthest, 4.5f) << "the lane pulls it back before it goes far";
    EXPECT_LT(framesOut, 60);
    EXPECT_LE(std::abs(ball.GetPosition().x), 3.0f);
}

TEST(PhysicsToolsSceneTest, AThrownBallShakesTheCameraAndTheStackGoesBack) {
    SandboxSession session(PhysicsIndex());
    session.RunFrames(2);
    Sandbox::PhysicsToolKeys& keys = *session.GetScene().FindObjectOfType<Sandbox::PhysicsToolKeys>();
    ShakeableTransform& shake = *session.GetScene().FindObjectOfType<ShakeableTransform>();
    RigidbodyResetter& stack = *keys._stack;
    // start[i] belongs to _bodies[i], so both loops below rely on the order of _bodies staying the
    // same.
    std::vector<glm::vec3> start;
    for (const auto& body : stack._bodies) start.push_back(body->GetPosition());

    session.Script().KeyTap(session.FrameCount(), Key::F);
    float strongest = 0, moved = 0;
    for (int frame = 0; frame < 90; ++frame) {
        session.RunFrame();
        // The peak is kept, since the value left after 90 frames may be lower than the jolt
        // itself.
        strongest = std::max(strongest, shake.trauma);
    }
    for (size_t i = 0; i < start.size(); ++i)
        moved = std::max(moved, glm::length(stack._bodies[i]->GetPosition() - start[i]));
    EXPECT_GT(strongest, 0.25f) << "the hits jolt the camera";
    EXPECT_GT(moved, 0.3f) << "the ball knocks the stack about";

    session.Script().KeyTap(session.FrameCount(), Key::R);
    session.RunFrames(2);
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_TRUE(Engine::Testing::VecNear(stack._bodies[i]->GetPosition(), start[i], 0.05f)) << i;
    }
}

TEST(PhysicsToolsSceneTest, TheTurnstileTurns) {
    SandboxSession session(PhysicsIndex());
    Rotator& rotator = *session.GetScene().FindObjectOfType<Rotator>();
    session.RunFrames(31);
    const glm::quat start = rotator.GetTransform().GetRotation();
    session.RunFrames(60);
    // Sixty frames are one second, so 60 degrees is one degree a frame, and the tolerance is half
    // a frame's turn.
    EXPECT_NEAR(Engine::Angle(start, rotator.GetTransform().GetRotation()), 60, 0.5f);
}

}  // namespace
