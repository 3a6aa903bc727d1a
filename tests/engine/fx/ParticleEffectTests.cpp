// Particle effects on a real scene: emission into the fixed pool, ageing and death, bursts over
// long frames, motion and looks over a life, stopping, simulation spaces, children, and effects
// released into the world with PlayDetached.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ParticleExtension.h"
#include "support/TestScene.h"

namespace {

using Engine::ParticleEffect;
using Engine::ParticleEffectSettings;

// Runs particle effects on a test scene, either by whole scene frames or by calling Simulate with
// a chosen step, and reads the result from the effect's list of live particles. Two settings
// builders feed most tests: a looping stream that overfills a small pool, and timed bursts whose
// particles live long enough to be counted. The base fixture holds the scene and puts an effect on
// an object of its own. The derived fixture hangs one on a character, to check what survives when
// the effect is released and the character destroyed.
ParticleEffectSettings Steady() {
    ParticleEffectSettings settings;
    settings.looping = true;
    settings.rateOverTime = 100;
    // At 100 a second the 20 places fill in about 0.2 s, before the first particle can die at 0.4
    // s, so the cap is sure to be reached.
    settings.maxParticles = 20;
    settings.startLifetime = {0.4f, 0.5f};
    return settings;
}

// Bursts are pairs of time and count: 5 particles at 0 s and 3 at 0.5 s. With no steady rate and a
// life of 10 s, the counts taken in the first seconds measure emission alone, undisturbed by
// deaths.
ParticleEffectSettings BurstsOnly() {
    ParticleEffectSettings settings;
    settings.rateOverTime = 0;
    settings.bursts = {{0, 5}, {0.5f, 3}};
    settings.startLifetime = {10, 10};
    return settings;
}

class ParticlesTest : public ::testing::Test {
protected:
    // The settings arrive after the component has been added, so whatever it does on being added
    // happens with its defaults. The returned reference points into the scene, which owns the
    // object.
    ParticleEffect& MakeEffect(const char* name, ParticleEffectSettings settings,
                               Engine::SceneObject* parent = nullptr) {
        ParticleEffect& effect = test.scene.CreateObject(name, parent).AddComponent<ParticleEffect>();
        effect.SetSettings(std::move(settings));
        return effect;
    }

    TestSupport::TestScene test;
};

TEST_F(ParticlesTest, EmitsAgesAndDiesWithinThePool) {
    ParticleEffect& effect = MakeEffect("Dust", Steady());
    effect.Play();
    int most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        test.RunFrame();
        // The peak is kept because deaths can make the count dip between frames.
        most = std::max(most, effect.GetParticleCount());
        for (const Engine::Particle& particle : effect.GetParticles())
            EXPECT_LT(particle.age, particle.lifetime);
    }
    EXPECT_EQ(most, 20);  // 100 a second living up to 0.5 s would be 50: the pool caps them
    EXPECT_TRUE(effect.IsPlaying());

    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(effect.IsAlive());
    test.RunFrame();
    EXPECT_GT(effect.GetParticleCount(), 0);  // the particles out live on
    // 0.5 s is the longest life in the settings, so even the newest particle is dead by now,
    // whatever life it drew.
    test.RunSeconds(0.5f);
    EXPECT_EQ(effect.GetParticleCount(), 0);
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticlesTest, StopAndClearEmptiesThePoolAtOnce) {
    ParticleEffect& effect = MakeEffect("Dust", Steady());
    effect.Play();
    test.RunFrames(10);
    effect.Stop(true, Engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(effect.GetParticleCount(), 0);
    // More frames show that emission has ended too; a pool that was only emptied would fill again.
    test.RunFrames(5);
    EXPECT_EQ(effect.GetParticleCount(), 0);
}

TEST_F(ParticlesTest, BurstsFireOncePerCycleEvenInOneLongStep) {
    ParticleEffect& once = MakeEffect("Once", BurstsOnly());
    once.Play();
    once.Simulate(0.25f);
    EXPECT_EQ(once.GetParticleCount(), 5);
    // This one step goes from 0.25 s to 3.25 s, over the burst at 0.5 s and the end of the cycle:
    // 5 + 3 = 8, with no second round because the effect does not loop.
    once.Simulate(3);
    EXPECT_EQ(once.GetParticleCount(), 8);
    EXPECT_FALSE(once.IsEmitting());
    EXPECT_TRUE(once.IsPlaying());  // until its last particle dies
    once.Simulate(10);
    EXPECT_FALSE(once.IsPlaying());

    ParticleEffectSettings looping = BurstsOnly();
    looping.looping = true;
    // Raised so that the pool cannot be what limits the count of 21 expected below.
    looping.maxParticles = 1000;
    ParticleEffect& again = MakeEffect("Again", looping);
    again.Play();
    again.Simulate(2.25f);  // cycles start at 0, 1, 2; the half-way bursts at 0.5 and 1.5
    EXPECT_EQ(again.GetParticleCount(), 3 * 5 + 2 * 3);
}

TEST_F(ParticlesTest, ParticlesFlyFallAndFadeOverTheirLife) {
    ParticleEffectSettings settings;
    settings.rateOverTime = 0;
    settings.shapeAngle = 0;
    settings.startSpeed = {2, 2};
    settings.startSize = {0.4f, 0.4f};
    settings.startLifetime = {1, 1};
    settings.startColor = {1, 0.5f, 0, 1};
    settings.endSizeScale = 0;
    settings.endAlpha = 0;
    settings.gravity = {0, -10, 0};
    ParticleEffect& effect = MakeEffect("Spark", settings);
    effect.GetTransform().SetPositionAndRotation({0, 3, 0},
                                                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    effect.Emit(1);
    // 50 steps of 0.01 s bring the particle to 0.5 s, half of its 1 s life, so size and alpha
    // should be halfway to zero: 0.4 to 0.2 and 1 to 0.5.
    for (int i = 0; i < 50; ++i) effect.Simulate(0.01f);

    ASSERT_EQ(effect.GetParticleCount(), 1);
    const Engine::Particle& particle = effect.GetParticles()[0];
    EXPECT_NEAR(particle.position.x, 1, 1e-3f);  // the effect faces +x
    EXPECT_NEAR(particle.position.z, 0, 1e-3f);
    // The exact fall is 1.25 m, to y = 1.75. Stepwise integration can be off by about 0.5 * 10 *
    // 0.5 * 0.01 = 0.025 m, which the tolerance leaves room for.
    EXPECT_NEAR(particle.position.y, 3 - 0.5f * 10 * 0.25f, 0.03f);
    EXPECT_NEAR(particle.size, 0.2f, 1e-4f);
    EXPECT_NEAR(particle.color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(particle.color.g, 0.5f);
}

TEST_F(ParticlesTest, WorldParticlesStayBehindAndLocalOnesMoveWithTheEffect) {
    for (const auto space :
         {Engine::ParticleSimulationSpace::World, Engine::ParticleSimulationSpace::Local}) {
        const bool local = space == Engine::ParticleSimulationSpace::Local;
        SCOPED_TRACE(local ? "local" : "world");
        ParticleEffectSettings settings;
        settings.startSpeed = {0, 0};
        settings.simulationSpace = space;
        ParticleEffect& effect = MakeEffect("Smoke", settings);
        effect.Emit(1);
        // Moved after the emission and with a start speed of zero, so a change in the particle's
        // position can only come from the effect. The local particle reads z = 5, which means
        // positions are reported in world space in both modes.
        effect.GetTransform().SetPosition({0, 0, 5});
        effect.Simulate(0.1f);
        EXPECT_EQ(effect.GetParticles()[0].position, glm::vec3(0, 0, local ? 5 : 0));
    }
}

TEST_F(ParticlesTest, PlayAndStopReachChildrenOnlyWhenAsked) {
    ParticleEffect& parent = MakeEffect("Confetti", Steady());
    ParticleEffect& child = MakeEffect("Sparkles", Steady(), &parent.GetSceneObject());
    child.GetSceneObject().SetActive(false);
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());  // inactive children are started too
    parent.Stop(false);
    EXPECT_FALSE(parent.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
}

TEST_F(ParticlesTest, PlayOnAwakeStartsOnEnable) {
    ParticleEffectSettings settings = Steady();
    settings.playOnAwake = true;
    ParticleEffect& effect = MakeEffect("Glow", settings);
    // The setting came after the component was added, so switching off and on makes a fresh
    // enable. The Stop in between ensures that playing at the end can only be due to it.
    effect.SetEnabled(false);
    effect.Stop();
    effect.SetEnabled(true);
    EXPECT_TRUE(effect.IsPlaying());
}

TEST_F(ParticlesTest, EffectsDrawFromTheirOwnRandomSource) {
    // Both scenes are built with the same 7 and run the same number of frames. If the effect drew
    // from its scene's generator, the busy scene's next value would be further along the sequence.
    TestSupport::TestScene quiet(7), busy(7);
    ParticleEffect& effect = busy.scene.CreateObject("Dust").AddComponent<ParticleEffect>();
    effect.SetSettings(Steady());
    effect.Play();
    quiet.RunFrames(30);
    busy.RunFrames(30);
    EXPECT_EQ(quiet.scene.GetRandom().Value(), busy.scene.GetRandom().Value());
}

// A character carrying an effect 1 m above it, at x = 5.
class DetachedTest : public ParticlesTest {
protected:
    // The body runs after the member initialisers, so the effect is already a child here and moves
    // along to (5, 1, 0).
    DetachedTest() { character.GetTransform().SetPosition({5, 0, 0}); }

    Engine::SceneObject& character = test.scene.CreateObject("Character");
    // Declared after the character because the lambda uses it as the parent.
    ParticleEffect& effect = [this]() -> ParticleEffect& {
        ParticleEffect& made = MakeEffect("Hit", Steady(), &character);
        made.GetTransform().SetLocalPosition({0, 1, 0});
        return made;
    }();
};

TEST_F(DetachedTest, DetachedEffectKeepsPlayingWhereItWasReleasedAfterItsParentDies) {
    Engine::ParticleExtension::PlayDetached(effect, -1);
    EXPECT_EQ(effect.GetSceneObject().GetParent(), nullptr);
    EXPECT_EQ(effect.GetTransform().GetPosition(), glm::vec3(5, 1, 0));
    EXPECT_TRUE(effect.IsPlaying());

    character.GetTransform().SetPosition({5, 0, 30});  // the character runs on
    test.scene.Destroy(character);
    test.RunSeconds(2);
    Engine::Ref<ParticleEffect> handle(effect);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(effect.IsPlaying());
    ASSERT_GT(effect.GetParticleCount(), 0);
    for (const Engine::Particle& particle : effect.GetParticles()) {
        // The bound is 5 * 0.5 = 2.5 m around the point of release; an effect still following the
        // character would emit about 30 m away.
        EXPECT_LT(glm::distance(particle.position, glm::vec3(5, 1, 0)), 5.0f * 0.5f + 1e-3f);  // speed x life
    }
}

TEST_F(DetachedTest, DetachedEffectWithADurationIsDestroyedThatMuchLater) {
    // The handle is taken while the object exists, since it must tell afterwards whether the
    // object is gone; the plain reference could not.
    Engine::Ref<Engine::SceneObject> object(effect.GetSceneObject());
    Engine::ParticleExtension::PlayDetached(effect, 0.5f);
    test.RunSeconds(0.45f);
    EXPECT_TRUE(object);
    // The total is now 0.55 s, just past the 0.5 s asked for, while the check before it stood at
    // 0.45 s.
    test.RunSeconds(0.1f);
    EXPECT_FALSE(object);
    EXPECT_TRUE(character.GetTransform().GetPosition() == glm::vec3(5, 0, 0));
}

}  // namespace
