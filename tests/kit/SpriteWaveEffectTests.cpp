// SpriteWaveEffect: the wave's sprite and mask sized from the target's bounds, its colour and growth,
// and the effect hidden at the end.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "kit/presentation/SpriteWaveEffect.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::VecNear;

// Sets up a wave object with a sprite and a mask as children, and a crate for it to appear under.
// Show places the wave at the target and sizes both children from it. Over 0.5 s the wave then
// grows from 1 to 1.1 and its colour runs from green to transparent blue, after which it
// deactivates its own object. The tests step in frames of 0.01 s and look at the start, the middle
// and the end.
struct WaveFixture {
    WaveFixture() {
        Engine::ConstructionScope batch(test.scene);
        Engine::SceneObject& root = test.scene.CreateObject("Wave");
        Engine::SceneObject& spriteObject = test.scene.CreateObject("Sprite", &root);
        // Lays the sprite flat, so that its local x and y span the ground. This is why the depth
        // of the target ends up in the y scale.
        spriteObject.GetTransform().SetLocalRotation(Engine::Euler(90, 0, 0));
        sprite = &spriteObject.AddComponent<Engine::SpriteRenderer>();
        Engine::SceneObject& mask = test.scene.CreateObject("Mask", &root);
        wave = &root.AddComponent<SpriteWaveEffect>();
        wave->_spriteRenderer = *sprite;
        wave->_sprite = spriteObject.GetTransform();
        wave->_mask = mask.GetTransform();
        wave->_fromColor = {0, 1, 0, 1};
        wave->_toColor = {0, 0, 1, 0};
        wave->_duration = 0.5f;

        Engine::SceneObject& crate = test.scene.CreateObject("Crate");
        crate.GetTransform().SetPosition({3, 0.5f, -2});
        crate.GetTransform().SetLocalScale({2, 1, 1});  // 2 m by 1 m on the ground
        target = &crate.AddComponent<Engine::MeshRenderer>();
    }
    void Seconds(float seconds) { test.RunFrames(static_cast<int>(seconds / 0.01f + 0.5f), 0.01f); }

    TestSupport::TestScene test;
    Engine::SpriteRenderer* sprite = nullptr;
    SpriteWaveEffect* wave = nullptr;
    Engine::MeshRenderer* target = nullptr;
};

TEST(SpriteWaveEffectTest, AWaveUnderATwoByOneObjectIsTwoPointSixByOnePointSix) {
    WaveFixture fixture;
    fixture.wave->Show(fixture.target);
    const Engine::Transform& transform = fixture.wave->GetTransform();
    EXPECT_TRUE(VecNear(transform.GetPosition(), {3, 0.5f, -2}));
    // The sprite is 0.6 larger than the crate in both directions, 0.3 at each side: 2 + 0.6 and 1
    // + 0.6. The mask keeps the crate's own 2 by 1.
    EXPECT_TRUE(VecNear(fixture.wave->_sprite->GetLocalScale(), {2.6f, 1.6f, 1}, 1e-5f));
    EXPECT_TRUE(VecNear(fixture.wave->_mask->GetLocalScale(), {2, 1, 1}, 1e-5f));
    EXPECT_EQ(fixture.sprite->GetColor(), Engine::Color(0, 1, 0, 1));

    fixture.Seconds(0.25f);
    // Halfway from 1 to 1.1; the wide tolerance leaves room for a growth that is not linear.
    EXPECT_NEAR(transform.GetLocalScale().x, 1.05f, 0.03f);
    EXPECT_GT(fixture.sprite->GetColor().b, 0.0f);
    EXPECT_TRUE(fixture.wave->GetSceneObject().IsActiveInHierarchy());
    // Brings the total to 0.51 s, one frame past the duration, so that the end has surely been
    // handled.
    fixture.Seconds(0.26f);
    EXPECT_TRUE(VecNear(transform.GetLocalScale(), glm::vec3(1.1f), 1e-4f));
    EXPECT_EQ(fixture.sprite->GetColor(), Engine::Color(0, 0, 1, 0));
    EXPECT_FALSE(fixture.wave->GetSceneObject().IsActiveInHierarchy());
}

TEST(SpriteWaveEffectTest, ANewWaveStartsAgainAndNoTargetDoesNothing) {
    WaveFixture fixture;
    fixture.wave->Show(nullptr);
    fixture.Seconds(0.05f);
    // Without a target the sprite keeps the scale it was created with.
    EXPECT_TRUE(VecNear(fixture.wave->_sprite->GetLocalScale(), {1, 1, 1}));

    // Show without an argument takes the target stored here.
    fixture.wave->_target = *fixture.target;
    fixture.wave->Show();
    fixture.Seconds(0.4f);
    fixture.wave->Show();  // again before the first ends: back to scale 1, the old end does not hide it
    EXPECT_TRUE(VecNear(fixture.wave->GetTransform().GetLocalScale(), {1, 1, 1}));
    // 0.6 s after the first Show, whose end was due at 0.5 s, but only 0.2 s into the second.
    fixture.Seconds(0.2f);
    EXPECT_TRUE(fixture.wave->GetSceneObject().IsActiveInHierarchy());
    // 0.55 s after the second Show, so now its own end has hidden the object.
    fixture.Seconds(0.35f);
    EXPECT_FALSE(fixture.wave->GetSceneObject().IsActiveInHierarchy());
}

}  // namespace
