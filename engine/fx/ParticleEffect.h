#pragma once
// ParticleEffect: a particle emitter with its particles in a fixed-capacity pool. Playing, it
// emits for `duration` seconds (again and again when looping): `rateOverTime` particles a second
// plus the bursts at their cycle times, each with a random lifetime, speed, size within their
// ranges, in a cone around the effect's forward. Particles fall by `gravity`, shrink or grow
// towards `endSizeScale` and fade towards `endAlpha` over their life, and die at its end.
//
// Simulated in the late frame tick by the scaled frame time, after the transform constraints and
// cables (ExecutionOrder 1200), so particles leave from where the effect is after this frame's
// movement. In World space, particles stay where they were emitted
// when the effect moves; in Local space they move with it. Stopping ends emission; the particles
// already out live on unless cleared. An effect keeps its own random source (seeded from its
// settings), so effects never change the game's random draws. Nothing is allocated per frame.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"

namespace Engine {

// A value drawn uniformly from [min, max] for each new particle.
struct ParticleRange {
    float min = 0;
    float max = 0;
};

// `count` particles at once when the cycle passes `time` (seconds from the cycle's start).
struct ParticleBurst {
    float time = 0;
    int count = 0;
};

enum class ParticleSimulationSpace { World, Local };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleEffectSettings {
    // Seconds of one emission cycle (at least 0.01).
    float duration = 1;
    bool looping = false;
    // Plays whenever the component is enabled.
    bool playOnAwake = false;
    // Pool capacity: particles beyond it are not emitted.
    int maxParticles = 100;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts{};
    ParticleRange startLifetime{1, 1};
    ParticleRange startSpeed{5, 5};
    ParticleRange startSize{0.1f, 0.1f};
    Color startColor = Color::White();
    // Size and alpha at the end of a particle's life, as shares of its start values.
    float endSizeScale = 1;
    float endAlpha = 1;
    // World acceleration, m/s².
    glm::vec3 gravity{0, 0, 0};
    // Half-angle in degrees of the emission cone around the effect's forward (180: every way).
    float shapeAngle = 25;
    // New particles start within this distance of the effect.
    float shapeRadius = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    std::uint32_t randomSeed = 1;
};

// One live particle. `position` is in world space whatever the simulation space.
struct Particle {
    glm::vec3 position{0, 0, 0};
    float size = 0;
    Color color{};
    float age = 0;
    float lifetime = 0;
    // In the simulation space.
    glm::vec3 simulatedPosition{0, 0, 0};
    glm::vec3 velocity{0, 0, 0};
    float startSize = 0;
    Color startColor{};
};

class ParticleEffect final : public Component {
public:
    ParticleEffect();

    [[nodiscard]] const ParticleEffectSettings& GetSettings() const { return _settings; }
    // Resizes the pool (live particles beyond the new capacity are dropped) and reseeds.
    void SetSettings(ParticleEffectSettings settings);

    // Starts emitting from the cycle's start; an effect already emitting goes on as it is.
    // withChildren: also the effects on its descendants, active or not.
    void Play(bool withChildren = true);
    // Ends emission; StopEmittingAndClear also removes the live particles.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes the live particles; emission goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now (as far as the pool has room).
    void Emit(int count);

    // From Play until Stop, or until a non-looping effect has emitted its cycle and its last
    // particle has died.
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    [[nodiscard]] bool IsEmitting() const { return _emitting; }
    // Emitting, or particles still alive.
    [[nodiscard]] bool IsAlive() const { return _emitting || _count > 0; }
    [[nodiscard]] int GetParticleCount() const { return _count; }
    [[nodiscard]] std::span<const Particle> GetParticles() const {
        return {_particles.data(), std::size_t(_count)};
    }
    // Seconds into the current emission cycle.
    [[nodiscard]] float GetTime() const { return _time; }

    // Advances by `deltaTime` seconds (the late frame tick does this).
    void Simulate(float deltaTime);

    [[nodiscard]] int ExecutionOrder() const override { return 1200; }

protected:
    void OnEnable() override;
    void OnLateFrameTick() override;

private:
    template <class Action>
    void ForEach(bool withChildren, Action action);
    void PlayOne();
    void EmitOne();
    void EmitBursts(float from, float to, bool includeFrom);
    void RefreshWorldPositions();

    ParticleEffectSettings _settings;
    std::vector<Particle> _particles;
    int _count = 0;
    Random _random;
    float _time = 0;
    float _emitDebt = 0;
    bool _cycleFresh = true;  // bursts at the cycle's start still due
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace Engine
