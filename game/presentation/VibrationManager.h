#pragma once
// Haptics for the game: stores the player's haptics setting, switches haptics on or off, and plays
// preset patterns, at most one per frame (later requests in the same frame are dropped, not
// queued). The operations are static and act on the running scene (Scene::Active()); one
// VibrationManager placed in the scene clears the once-per-frame mark in its late frame tick.
#include <string_view>

#include "engine/core/SceneSystem.h"
#include "engine/platform/Haptics.h"
#include "game/Common.h"

class VibrationManager : public Component {
public:
    // Preferences-store key of the haptics setting (int: 1 on, 0 off).
    static constexpr std::string_view IsVibrationOn = "IsVibrationOn";

    // Stores the setting (and saves the store), then switches haptics to it.
    static void OnHapticStateChanged(bool isOn);
    // Switches haptics without storing anything.
    static void Init(bool isOn);
    // Plays `preset` unless a pattern was already played in this frame.
    static void Haptic(Engine::HapticPattern preset);
    // Whether a pattern has been played in this frame (the mark Haptic checks).
    [[nodiscard]] static bool IsHapticPlayedOnThisFrame();

    // Shortcuts of the maker's template; the race calls none of them.
    static void OnStep() { Haptic(Engine::HapticPattern::LightImpact); }
    static void OnHitTree() { Haptic(Engine::HapticPattern::RigidImpact); }
    static void OnConsumeAxe() { Haptic(Engine::HapticPattern::SoftImpact); }
    static void OnExchangeWood() { Haptic(Engine::HapticPattern::RigidImpact); }
    static void OnConsumeWood() { Haptic(Engine::HapticPattern::RigidImpact); }
    static void OnHitMultiplier() { Haptic(Engine::HapticPattern::MediumImpact); }

protected:
    void OnLateFrameTick() override;

private:
    // The once-per-frame mark, kept per scene so scenes side by side (tests) do not share it.
    class FrameMark final : public Engine::SceneSystem {
    public:
        using SceneSystem::SceneSystem;
        bool isHapticPlayedOnThisFrame = false;
    };

    static void ChangeHapticState(bool isOn);
    // A single emphasis pulse, under the same once-per-frame rule.
    static void TransientHaptic(float intensity, float sharpness);
    [[nodiscard]] static Scene& ActiveScene();
    // Marks the frame; false when it was marked already.
    [[nodiscard]] static bool TryMarkFrame(Scene& scene);
};
