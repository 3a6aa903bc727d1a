#pragma once
// The particle settings of every effect of the race, as data in one place: the racers' dust, strike
// burst, fever glow and fever smoke, the camera's warp lines and the win confetti. The character
// templates hand them to the rope rig and the fever, the looks to the camera's effects.
#include <array>

#include "engine/fx/ParticleEffect.h"

struct RaceEffectSettings {
    // A light puff at the feet as a pull lands.
    Engine::ParticleEffectSettings dust;
    // Sparks where the kunai strikes.
    Engine::ParticleEffectSettings strikeBurst;
    // Around a racer in fever.
    Engine::ParticleEffectSettings feverGlow;
    Engine::ParticleEffectSettings feverSmoke;
    // Streaming at the camera during the player's fever.
    Engine::ParticleEffectSettings warpLines;
    // The three sources of the win confetti, each in its own colour.
    std::array<Engine::ParticleEffectSettings, 3> confetti;
};

[[nodiscard]] const RaceEffectSettings& RaceEffects();
