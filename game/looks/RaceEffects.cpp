/*
 * Keeps the race's particle settings in one constant table, built on the first call to RaceEffects
 * and shared by reference from then on. The effects come in two kinds: one-shots emit nothing over
 * time and throw a single burst at time 0, while looping ones have a steady rate and no burst.
 * Confetti fills in the three entries that differ in nothing but colour and seed. Each effect has
 * a fixed seed of its own.
 */
#include "game/looks/RaceEffects.h"

#include <cstdint>

namespace {

using Engine::ParticleEffectSettings;
using Engine::ParticleSimulationSpace;

// Only colour and seed vary, so a change here reaches all three sources alike. Separate seeds keep
// the sources from throwing the same pattern in different colours.
ParticleEffectSettings Confetti(Engine::Color colour, std::uint32_t seed) {
    // Designated initialisers must follow the order in which the struct declares its fields, and a
    // field left out takes its default.
    return {
        .duration = 1,
        .maxParticles = 80,
        .rateOverTime = 0,
        .bursts = {{0, 60}},
        .startLifetime = {1.5f, 2.5f},
        .startSpeed = {6, 11},
        .startSize = {0.12f, 0.22f},
        .startColor = colour,
        .endAlpha = 0.2f,
        .gravity = {0, -6, 0},
        .shapeAngle = 30,
        .shapeRadius = 0.3f,
        // The pieces move with the camera that carries them: it glides round to the end framing, and
        // would otherwise fly through them, a screen of blurred dots.
        .simulationSpace = ParticleSimulationSpace::Local,
        .randomSeed = seed,
    };
}

}  // namespace

const RaceEffectSettings& RaceEffects() {
    // Each maxParticles leaves room above what can be alive at once, which for a looping effect is
    // its rate times its longest lifetime: feverGlow 45 * 0.6 = 27 of 60, feverSmoke 30 * 0.9 = 27
    // of 80, warpLines 90 * 0.7 = 63 of 120. The bursts of 16, 30 and 60 fit their 24, 40 and 80
    // too. Check the product again when raising a rate or a lifetime, or the cap will thin the
    // effect.
    static const RaceEffectSettings effects{
        .dust =
            {
                .duration = 0.3f,
                .maxParticles = 24,
                .rateOverTime = 0,
                .bursts = {{0, 16}},
                .startLifetime = {0.35f, 0.7f},
                .startSpeed = {1.0f, 2.5f},
                // Big, opaque dust would hide the racer it comes from.
                .startSize = {0.15f, 0.3f},
                .startColor = {0.95f, 0.92f, 0.85f, 0.45f},
                .endSizeScale = 1.6f,
                .endAlpha = 0,
                .gravity = {0, 0.5f, 0},
                .shapeAngle = 80,
                .shapeRadius = 0.4f,
                .randomSeed = 31,
            },
        .strikeBurst =
            {
                .duration = 0.2f,
                .maxParticles = 40,
                .rateOverTime = 0,
                .bursts = {{0, 30}},
                .startLifetime = {0.2f, 0.45f},
                .startSpeed = {4, 9},
                .startSize = {0.08f, 0.22f},
                .startColor = {1.0f, 0.85f, 0.35f, 1},
                .endSizeScale = 0.2f,
                .endAlpha = 0,
                .gravity = {0, -6, 0},
                .shapeAngle = 180,
                .randomSeed = 32,
            },
        .feverGlow =
            {
                .duration = 1,
                .looping = true,
                .maxParticles = 60,
                .rateOverTime = 45,
                .startLifetime = {0.3f, 0.6f},
                .startSpeed = {0.5f, 1.5f},
                .startSize = {0.2f, 0.45f},
                .startColor = {1.0f, 0.6f, 0.15f, 0.9f},
                .endSizeScale = 0.3f,
                .endAlpha = 0,
                .shapeAngle = 180,
                .shapeRadius = 0.6f,
                .simulationSpace = ParticleSimulationSpace::Local,
                .randomSeed = 33,
            },
        .feverSmoke =
            {
                .duration = 1,
                .looping = true,
                .maxParticles = 80,
                .rateOverTime = 30,
                .startLifetime = {0.5f, 0.9f},
                .startSpeed = {0.3f, 0.8f},
                // Thin enough that the fevered player still shows through it.
                .startSize = {0.2f, 0.4f},
                .startColor = {1.0f, 0.45f, 0.1f, 0.4f},
                .endSizeScale = 1.6f,
                .endAlpha = 0,
                .gravity = {0, 1.5f, 0},
                .shapeAngle = 60,
                .shapeRadius = 0.4f,
                .randomSeed = 22,
            },
        .warpLines =
            {
                .duration = 1,
                .looping = true,
                .maxParticles = 120,
                .rateOverTime = 90,
                .startLifetime = {0.4f, 0.7f},
                .startSpeed = {30, 45},
                .startSize = {0.05f, 0.12f},
                .startColor = {1, 1, 1, 0.8f},
                .endAlpha = 0,
                .shapeAngle = 4,
                .shapeRadius = 7,
                .simulationSpace = ParticleSimulationSpace::Local,
                .randomSeed = 34,
            },
        .confetti = {Confetti({1.0f, 0.85f, 0.2f}, 35), Confetti({1.0f, 0.35f, 0.6f}, 36),
                     Confetti({0.3f, 0.85f, 1.0f}, 37)},
    };
    // The static lives until the program ends, so callers may keep the reference.
    return effects;
}
