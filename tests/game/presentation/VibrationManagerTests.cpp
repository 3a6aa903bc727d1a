/*
 * Checks that a scene plays at most one haptic pattern per frame, and that switching haptics off
 * is stored. Requests come from a probe component's tick or from direct calls under an
 * ActiveSceneScope, which picks the scene the static VibrationManager functions work on. The first
 * request takes the frame's slot, and running a frame frees it again.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/prefs/PrefsStore.h"
#include "game/presentation/VibrationManager.h"
#include "support/TestScene.h"

namespace {

using Engine::HapticPattern;

// Plays a pattern from a component's frame tick, as gameplay code does.
class HapticProbe : public Component {
public:
    // A test fills this before running a frame; the next tick asks for the patterns in order and
    // empties the list, so each is requested once.
    std::vector<HapticPattern> requests;

protected:
    void OnFrameTick() override {
        for (HapticPattern pattern : requests) VibrationManager::Haptic(pattern);
        requests.clear();
    }
};

class VibrationTest : public ::testing::Test {
protected:
    VibrationTest() {
        SceneObject& object = stage.scene.CreateObject("Vibration");
        object.AddComponent<VibrationManager>();
        probe = &object.AddComponent<HapticProbe>();
    }

    const Engine::RecordingHapticsBackend& Recorder() {
        return *stage.scene.GetSystem<Engine::Haptics>().GetRecorder();
    }

    TestSupport::TestScene stage;
    HapticProbe* probe = nullptr;
};

TEST_F(VibrationTest, OnePatternPerFrame) {
    // Both are asked for in the same tick: the medium impact comes first and plays, the heavy one
    // is dropped.
    probe->requests = {HapticPattern::MediumImpact, HapticPattern::HeavyImpact};
    stage.RunFrame();
    ASSERT_EQ(Recorder().Count(), 1);
    EXPECT_EQ(Recorder().Played().back().pattern, HapticPattern::MediumImpact);

    probe->requests = {HapticPattern::Success};
    stage.RunFrame();
    ASSERT_EQ(Recorder().Count(), 2) << "the next frame plays again";
    EXPECT_EQ(Recorder().Played().back().pattern, HapticPattern::Success);
}

TEST_F(VibrationTest, ARequestWhileDisabledStillTakesTheFramesSlot) {
    // The calls below are made outside a frame, so the test itself has to say which scene is
    // active.
    Engine::ActiveSceneScope active(stage.scene);
    VibrationManager::OnHapticStateChanged(false);
    EXPECT_EQ(stage.scene.GetPrefs().GetInt(VibrationManager::IsVibrationOn, -1), 0);
    EXPECT_FALSE(stage.scene.GetSystem<Engine::Haptics>().IsEnabled());

    VibrationManager::Haptic(HapticPattern::LightImpact);
    EXPECT_TRUE(VibrationManager::IsHapticPlayedOnThisFrame());
    VibrationManager::Init(true);  // back on within the frame, storing nothing
    EXPECT_EQ(stage.scene.GetPrefs().GetInt(VibrationManager::IsVibrationOn, -1), 0);
    // Haptics are on again, but the request made while they were off has used up this frame, so
    // nothing plays.
    VibrationManager::Haptic(HapticPattern::LightImpact);
    EXPECT_EQ(Recorder().Count(), 0);

    stage.RunFrame();
    EXPECT_FALSE(VibrationManager::IsHapticPlayedOnThisFrame());
    // The new frame has a free slot, and the step's light impact is the first pattern to be
    // recorded.
    VibrationManager::OnStep();
    EXPECT_EQ(Recorder().Count(), 1);
    EXPECT_EQ(Recorder().Played().back().pattern, HapticPattern::LightImpact);
}

TEST_F(VibrationTest, ScenesSideBySideKeepTheirOwnFrameMark) {
    TestSupport::TestScene other;
    {
        Engine::ActiveSceneScope active(stage.scene);
        VibrationManager::Haptic(HapticPattern::Warning);
    }
    Engine::ActiveSceneScope active(other.scene);
    // The mark was set in the first scene only, so this scene can still play its own pattern.
    EXPECT_FALSE(VibrationManager::IsHapticPlayedOnThisFrame());
    VibrationManager::Haptic(HapticPattern::Warning);
    EXPECT_EQ(other.scene.GetSystem<Engine::Haptics>().GetRecorder()->Count(), 1);
    EXPECT_EQ(Recorder().Count(), 1);
}

}  // namespace
