/*
 * Turns a preset, or an amplitude and frequency pair, into timed pulses and hands them to a
 * backend. Play looks its pulses up in the constant tables below, PlayEmphasis builds one on its
 * stack, and both go through Send, which decides whether the backend is called. Effects carry a
 * span rather than a copy, so a backend that needs the pulses later has to copy them, as
 * RecordingHapticsBackend does.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>
#include <cassert>

#include "engine/math/MathUtil.h"

namespace Engine {

namespace {

// Short single taps for impacts and the selection tick; notifications are little rhythms.
constexpr HapticPulse SelectionPulses[] = {{0.0f, 0.35f, 0.015f}};
constexpr HapticPulse SuccessPulses[] = {{0.0f, 0.5f, 0.03f}, {0.1f, 1.0f, 0.04f}};
constexpr HapticPulse WarningPulses[] = {{0.0f, 1.0f, 0.04f}, {0.15f, 0.5f, 0.03f}};
constexpr HapticPulse FailurePulses[] = {{0.0f, 0.7f, 0.03f}, {0.1f, 0.7f, 0.03f}, {0.2f, 1.0f, 0.05f}};
constexpr HapticPulse LightPulses[] = {{0.0f, 0.4f, 0.02f}};
constexpr HapticPulse MediumPulses[] = {{0.0f, 0.65f, 0.03f}};
constexpr HapticPulse HeavyPulses[] = {{0.0f, 1.0f, 0.04f}};
constexpr HapticPulse RigidPulses[] = {{0.0f, 0.9f, 0.012f}};
constexpr HapticPulse SoftPulses[] = {{0.0f, 0.5f, 0.06f}};

}  // namespace

void RecordingHapticsBackend::Play(const HapticEffect& effect) {
    // At Capacity the oldest record goes first: the 65th effect pushes out the first and the deque
    // stays at 64.
    if (_played.size() == Capacity) _played.pop_front();
    _played.push_back({effect.pattern, effect.amplitude, effect.frequency,
                       std::vector<HapticPulse>(effect.pulses.begin(), effect.pulses.end())});
}

Haptics::Haptics(Scene& scene) : SceneSystem(scene), _backend(std::make_shared<RecordingHapticsBackend>()) {}

std::span<const HapticPulse> Haptics::PatternPulses(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection:
            return SelectionPulses;
        case HapticPattern::Success:
            return SuccessPulses;
        case HapticPattern::Warning:
            return WarningPulses;
        case HapticPattern::Failure:
            return FailurePulses;
        case HapticPattern::LightImpact:
            return LightPulses;
        case HapticPattern::MediumImpact:
            return MediumPulses;
        case HapticPattern::HeavyImpact:
            return HeavyPulses;
        case HapticPattern::RigidImpact:
            return RigidPulses;
        case HapticPattern::SoftImpact:
            return SoftPulses;
        case HapticPattern::Emphasis:
            break;
    }
    // Emphasis has no table, so it yields an empty span, which Play turns into false where asserts
    // are compiled out.
    return {};
}

bool Haptics::Play(HapticPattern pattern) {
    assert(pattern != HapticPattern::Emphasis && "Haptics::Play: use PlayEmphasis for emphasis pulses");
    const std::span<const HapticPulse> pulses = PatternPulses(pattern);
    if (pulses.empty()) return false;
    float strongest = 0.0f;
    // Failure has strengths 0.7, 0.7 and 1.0, so its effect reports amplitude 1.0.
    for (const HapticPulse& pulse : pulses) strongest = std::max(strongest, pulse.strength);
    return Send({pattern, strongest, 0.5f, pulses});
}

bool Haptics::PlayEmphasis(float amplitude, float frequency) {
    // Clamping has to come before the pulse is built: LerpUnclamped would give a length of 0 at
    // frequency 1.25 and negative ones beyond. At 0.5 the pulse lasts 30 ms.
    amplitude = Clamp01(amplitude);
    frequency = Clamp01(frequency);
    // Sharper pulses are shorter: 50 ms when dull down to 10 ms when sharp.
    const HapticPulse pulse{0.0f, amplitude, LerpUnclamped(0.05f, 0.01f, frequency)};
    return Send({HapticPattern::Emphasis, amplitude, frequency, std::span<const HapticPulse>(&pulse, 1)});
}

bool Haptics::Send(const HapticEffect& effect) {
    if (!_enabled || !_backend || !_backend->IsAvailable()) return false;
    _backend->Play(effect);
    return true;
}

}  // namespace Engine
