#pragma once
// The race characters' animator controller, as data: what the character's animation set-up
// holds. PlayerAnimController drives it through the parameter names below; the renderer poses
// the character from it.
//
// "Base Layer": "Run" blends idle, run and sprint clips by "Speed" (m/s) and plays faster by the
// "Fever" factor; "Fall" on the "Fall" trigger, from running or falling, then back to running;
// any state goes to "GetHit" on "GetHit" (a new hit restarts the reaction), whose end calls
// OnGetUp and returns to running; any state goes to "Dance", "Sad1" or "Sad2" on their triggers
// and stays there until the next rebind.
// "Throw" (weight 0 unless a throw runs): "Empty" until "Throw" is true, then the throw clip,
// which calls OnShoot at the release time and holds its last pose until "Throw" is false.
#include "engine/anim/AnimatorController.h"

namespace CharacterAnimation {

// Parameters.
inline constexpr const char* ThrowParameter = "Throw";
inline constexpr const char* SpeedParameter = "Speed";
inline constexpr const char* FallParameter = "Fall";
inline constexpr const char* GetHitParameter = "GetHit";
inline constexpr const char* DanceParameter = "Dance";
inline constexpr const char* Sad1Parameter = "Sad1";
inline constexpr const char* Sad2Parameter = "Sad2";
inline constexpr const char* FeverParameter = "Fever";
// Layers.
inline constexpr const char* BaseLayer = "Base Layer";
inline constexpr const char* ThrowLayer = "Throw";
// Event functions.
inline constexpr const char* ShootEvent = "OnShoot";
inline constexpr const char* GetUpEvent = "OnGetUp";

// Clip lengths in seconds.
inline constexpr float ThrowClipDuration = 0.5f;
inline constexpr float FallClipDuration = 0.6f;
inline constexpr float GetHitClipDuration = 1.0f;
// Seconds from the start of the throw to the kunai's release, unless tuning says otherwise.
inline constexpr float DefaultThrowReleaseTime = 0.2f;
// Speeds (m/s of "Speed") at which the run blend is all run and all sprint.
inline constexpr float RunBlendSpeed = 8;
inline constexpr float SprintBlendSpeed = 16;

}  // namespace CharacterAnimation

// The controller every race character plays; `throwReleaseTime` (seconds from the start of the
// throw, at least 0) places the OnShoot event; the throw clip is lengthened to hold it.
[[nodiscard]] Engine::AnimatorController BuildCharacterAnimatorController(
    float throwReleaseTime = CharacterAnimation::DefaultThrowReleaseTime);
