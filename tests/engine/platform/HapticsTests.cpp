// The haptics service: the global switch, presets and emphasis pulses as the backend receives
// them, and no harm without a device.
#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "support/TestScene.h"

namespace {

using Engine::HapticPattern;

// The members are initialised in order: the scene, the service found in it, then the recorder that
// service starts with. `recorder` is bound once and does not follow a later SetBackend.
class HapticsTest : public ::testing::Test {
protected:
    TestSupport::TestScene test;
    Engine::Haptics& haptics = test.scene.GetSystem<Engine::Haptics>();
    Engine::RecordingHapticsBackend& recorder = *haptics.GetRecorder();
};

TEST_F(HapticsTest, DisabledPlaysNothing) {
    // While disabled, both kinds of effect return false and nothing reaches the recorder; enabling
    // again needs no other step.
    haptics.SetEnabled(false);
    EXPECT_FALSE(haptics.Play(HapticPattern::MediumImpact));
    EXPECT_FALSE(haptics.PlayEmphasis(1.0f, 1.0f));
    EXPECT_EQ(recorder.Count(), 0);

    haptics.SetEnabled(true);
    EXPECT_TRUE(haptics.Play(HapticPattern::MediumImpact));
    ASSERT_EQ(recorder.Count(), 1);
    EXPECT_EQ(recorder.Played().back().pattern, HapticPattern::MediumImpact);
}

TEST_F(HapticsTest, EveryPresetIsASensiblePulseTrain) {
    const HapticPattern presets[] = {
        HapticPattern::Selection,   HapticPattern::Success,     HapticPattern::Warning,
        HapticPattern::Failure,     HapticPattern::LightImpact, HapticPattern::MediumImpact,
        HapticPattern::HeavyImpact, HapticPattern::RigidImpact, HapticPattern::SoftImpact,
    };
    for (HapticPattern preset : presets) {
        SCOPED_TRACE(static_cast<int>(preset));
        ASSERT_TRUE(haptics.Play(preset));
        const auto& played = recorder.Played().back();
        EXPECT_EQ(played.pattern, preset);
        ASSERT_FALSE(played.pulses.empty());
        // Below zero, so a first pulse with delay 0 passes the strict comparison, while two pulses
        // with the same delay do not.
        float lastDelay = -1.0f;
        for (const Engine::HapticPulse& pulse : played.pulses) {
            EXPECT_GT(pulse.delay, lastDelay);  // in time order
            EXPECT_GT(pulse.strength, 0.0f);
            EXPECT_LE(pulse.strength, 1.0f);
            EXPECT_GT(pulse.seconds, 0.0f);
            EXPECT_LE(pulse.seconds, 0.1f);
            lastDelay = pulse.delay;
        }
    }
    // Heavier impacts are stronger.
    EXPECT_LT(Engine::Haptics::PatternPulses(HapticPattern::LightImpact)[0].strength,
              Engine::Haptics::PatternPulses(HapticPattern::MediumImpact)[0].strength);
    // Light below medium and medium below heavy also proves light below heavy. Only the first
    // pulse of each pattern is compared.
    EXPECT_LT(Engine::Haptics::PatternPulses(HapticPattern::MediumImpact)[0].strength,
              Engine::Haptics::PatternPulses(HapticPattern::HeavyImpact)[0].strength);
}

TEST_F(HapticsTest, EmphasisIsOneClampedPulse) {
    // Values out of range are clamped rather than refused: amplitude 1.7 becomes 1 and frequency
    // -2 becomes 0, and the call still succeeds.
    ASSERT_TRUE(haptics.PlayEmphasis(1.7f, -2.0f));
    const auto& played = recorder.Played().back();
    EXPECT_EQ(played.pattern, HapticPattern::Emphasis);
    EXPECT_EQ(played.amplitude, 1.0f);
    EXPECT_EQ(played.frequency, 0.0f);
    ASSERT_EQ(played.pulses.size(), 1u);
    EXPECT_EQ(played.pulses[0].strength, 1.0f);
    // Sharper is shorter.
    haptics.PlayEmphasis(0.5f, 1.0f);
    EXPECT_LT(recorder.Played().back().pulses[0].seconds, played.pulses[0].seconds);
}

TEST_F(HapticsTest, TheRecorderKeepsTheLatestEffects) {
    // Fills the recorder past its capacity with one pattern, so the different one played next has
    // to push out an old entry: the count stays at the capacity and the newest effect is last.
    for (size_t i = 0; i < Engine::RecordingHapticsBackend::Capacity + 5; ++i)
        haptics.Play(HapticPattern::Selection);
    haptics.Play(HapticPattern::Failure);
    EXPECT_EQ(recorder.Count(), static_cast<int>(Engine::RecordingHapticsBackend::Capacity));
    EXPECT_EQ(recorder.Played().back().pattern, HapticPattern::Failure);
}

TEST_F(HapticsTest, NoDeviceIsNoHarm) {
    // Counts the calls it gets, which shows that the service asks IsAvailable() first and does not
    // pass effects to an absent device.
    struct NoDevice : Engine::HapticsBackend {
        int plays = 0;
        bool IsAvailable() const override { return false; }
        void Play(const Engine::HapticEffect&) override { ++plays; }
    };
    // The test keeps its own reference, so `plays` can still be read after the backend is handed
    // over.
    auto noDevice = std::make_shared<NoDevice>();
    haptics.SetBackend(noDevice);
    // The recorder is reachable only while it is the current backend; callers must expect null
    // after a swap.
    EXPECT_EQ(haptics.GetRecorder(), nullptr);
    EXPECT_FALSE(haptics.Play(HapticPattern::HeavyImpact));
    EXPECT_EQ(noDevice->plays, 0);

    // Null is an accepted backend: both kinds of play then return false.
    haptics.SetBackend(nullptr);
    EXPECT_FALSE(haptics.Play(HapticPattern::HeavyImpact));
    EXPECT_FALSE(haptics.PlayEmphasis(0.5f, 0.5f));
}

}  // namespace
