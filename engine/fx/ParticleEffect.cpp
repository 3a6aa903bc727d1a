/*
 * Runs a particle emitter on a fixed-size array whose live entries fill the front, with a count
 * marking where they end. A tick first ages, moves and retires the particles already out, then
 * emits for the time that passed, so a new particle first moves on the following tick. Bursts and
 * the steady rate both go through the same capped emission. Motion is kept in the simulation
 * space, and world positions are rebuilt from it after emission and after the tick.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// A cycle must have some length: a looping effect with a zero duration would use up no time per
// pass and never leave the emission loop.
constexpr float MinDuration = 0.01f;

float Draw(Random& random, const ParticleRange& range) {
    return random.Range(range.min, range.max);
}

// A unit vector in the cone of `halfAngleDegrees` around +z, uniform over the cone's cap.
glm::vec3 ConeDirection(Random& random, float halfAngleDegrees) {
    const float maxAngle = glm::radians(std::clamp(halfAngleDegrees, 0.0f, 180.0f));
    // Drawing the cosine evenly, not the angle, keeps directions from crowding around the axis. At
    // 180 degrees it spans 1 to -1, the whole sphere.
    const float cosTheta = 1 - random.Value() * (1 - std::cos(maxAngle));
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = random.Value() * glm::two_pi<float>();
    return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

}  // namespace

ParticleEffect::ParticleEffect() {
    SetSettings(ParticleEffectSettings{});
}

void ParticleEffect::SetSettings(ParticleEffectSettings settings) {
    settings.duration = std::max(settings.duration, MinDuration);
    settings.maxParticles = std::max(settings.maxParticles, 0);
    settings.rateOverTime = std::max(settings.rateOverTime, 0.0f);
    _settings = std::move(settings);
    _particles.resize(_settings.maxParticles);
    // Live particles sit at the front, so lowering the count after a shrink drops just those past
    // the new end.
    _count = std::min(_count, _settings.maxParticles);
    _random.SetSeed(_settings.randomSeed);
}

template <class Action>
void ParticleEffect::ForEach(bool withChildren, Action action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    // Walked in place rather than gathered into a list: effects start and stop all race long, and
    // an action never changes the hierarchy.
    GetSceneObject().ForEachComponentInChildren<ParticleEffect>(action, true);
}

void ParticleEffect::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleEffect& effect) { effect.PlayOne(); });
}

void ParticleEffect::PlayOne() {
    // Restarting after a stop resets the cycle but keeps particles still in flight.
    if (_emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitDebt = 0;
    _cycleFresh = true;
}

void ParticleEffect::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleEffect& effect) {
        // Simulate does not look at this flag, so remaining particles still age and die after a
        // stop.
        effect._playing = false;
        effect._emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) effect._count = 0;
    });
}

void ParticleEffect::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleEffect& effect) { effect._count = 0; });
}

void ParticleEffect::Emit(int count) {
    for (int i = 0; i < count && _count < _settings.maxParticles; ++i) EmitOne();
    RefreshWorldPositions();
}

void ParticleEffect::EmitOne() {
    const Transform& transform = GetTransform();
    const bool local = _settings.simulationSpace == ParticleSimulationSpace::Local;
    const glm::vec3 direction = ConeDirection(_random, _settings.shapeAngle);
    glm::vec3 offset{0, 0, 0};
    if (_settings.shapeRadius > 0) {
        // The cube root spreads starts evenly through the sphere's volume: a draw of 0.125 gives
        // half the radius, which encloses an eighth of the volume.
        offset = ConeDirection(_random, 180) * (_settings.shapeRadius * std::cbrt(_random.Value()));
    }
    const float speed = Draw(_random, _settings.startSpeed);

    // Needs a free slot, which Emit checks. The slot may hold a dead particle's data, so all
    // fields are rewritten here except position, which RefreshWorldPositions fills.
    Particle& particle = _particles[_count++];
    particle.age = 0;
    particle.lifetime = std::max(Draw(_random, _settings.startLifetime), 1e-4f);
    particle.startSize = particle.size = Draw(_random, _settings.startSize);
    particle.startColor = particle.color = _settings.startColor;
    if (local) {
        particle.simulatedPosition = offset;
        particle.velocity = direction * speed;
    } else {
        const glm::quat rotation = transform.GetRotation();
        particle.simulatedPosition = transform.GetPosition() + rotation * offset;
        particle.velocity = rotation * direction * speed;
    }
}

void ParticleEffect::EmitBursts(float from, float to, bool includeFrom) {
    for (const ParticleBurst& burst : _settings.bursts) {
        // The start is left out except in a fresh cycle, so a burst at 0.5 fires in the step 0.4
        // to 0.5 and not again in 0.5 to 0.6.
        const bool due = (includeFrom ? burst.time >= from : burst.time > from) && burst.time <= to;
        if (due) Emit(burst.count);
    }
}

void ParticleEffect::OnEnable() {
    // Starts this effect alone, without its descendants.
    if (_settings.playOnAwake) PlayOne();
}

void ParticleEffect::OnLateFrameTick() {
    Simulate(GetScene().GetTime().DeltaTime());
}

void ParticleEffect::Simulate(float deltaTime) {
    // Written this way round, the test also turns away NaN.
    if (!(deltaTime > 0)) return;

    // Age, move and retire the live particles; the last one fills a dead one's slot.
    const glm::vec3 gravity = _settings.simulationSpace == ParticleSimulationSpace::Local
                                  ? glm::inverse(GetTransform().GetRotation()) * _settings.gravity
                                  : _settings.gravity;
    for (int i = 0; i < _count;) {
        Particle& particle = _particles[i];
        particle.age += deltaTime;
        if (particle.age >= particle.lifetime) {
            // The index stays put, because the particle moved into this slot has not been aged
            // yet.
            particle = _particles[--_count];
            continue;
        }
        particle.velocity += gravity * deltaTime;
        particle.simulatedPosition += particle.velocity * deltaTime;
        const float life = particle.age / particle.lifetime;
        // With endSizeScale 0.5, a particle halfway through its life has 0.75 of its start size.
        particle.size = particle.startSize * (1 + (_settings.endSizeScale - 1) * life);
        particle.color = particle.startColor;
        particle.color.a = particle.startColor.a * (1 + (_settings.endAlpha - 1) * life);
        ++i;
    }

    // Emission, cycle by cycle, so a long frame still passes every burst once.
    float remaining = deltaTime;
    // With a looping duration of 1, time 0.9 and a 0.3 step, the first pass covers 0.9 to 1 and
    // the second 0 to 0.2.
    while (_emitting && remaining > 0) {
        const float left = _settings.duration - _time;
        const bool endsCycle = remaining >= left;
        const float span = endsCycle ? left : remaining;
        EmitBursts(_time, _time + span, _cycleFresh);
        _emitDebt += _settings.rateOverTime * span;
        const int due = static_cast<int>(_emitDebt);
        // The fraction carries over: at 10 a second, a 0.25 s step owes 2.5, emits 2 and keeps
        // 0.5. Particles refused by a full pool are not owed later.
        _emitDebt -= static_cast<float>(due);
        Emit(due);
        _cycleFresh = false;
        _time = endsCycle ? _settings.duration : _time + span;
        remaining = endsCycle ? remaining - left : 0;
        if (endsCycle) {
            if (_settings.looping) {
                _time = 0;
                _cycleFresh = true;
            } else {
                _time = _settings.duration;
                _emitting = false;
            }
        }
    }
    if (!_emitting && _count == 0) _playing = false;
    RefreshWorldPositions();
}

void ParticleEffect::RefreshWorldPositions() {
    if (_settings.simulationSpace == ParticleSimulationSpace::World) {
        for (int i = 0; i < _count; ++i) _particles[i].position = _particles[i].simulatedPosition;
        return;
    }
    const Transform& transform = GetTransform();
    for (int i = 0; i < _count; ++i)
        _particles[i].position = transform.TransformPoint(_particles[i].simulatedPosition);
}

}  // namespace Engine
