#pragma once
// Haptics: the scene's vibration service (scene.GetSystem<Engine::Haptics>()). It plays preset
// patterns and single emphasis pulses through a backend, and has a global enable flag: while
// disabled nothing reaches the backend. Each effect is turned into timed pulses here; the backend
// only has to vibrate (the SDL game-controller rumble comes with the window backend).
// By default the backend is a RecordingHapticsBackend that keeps what was played, for tests.
// Without a backend, or with one reporting no device, playing does nothing.
#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace Engine {

// The haptics library's presets, plus Emphasis for PlayEmphasis.
enum class HapticPattern {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    Emphasis,  // not a preset: a single pulse made by PlayEmphasis
};

// One vibration: `delay` seconds after the effect starts, `strength` 0..1 for `seconds`.
struct HapticPulse {
    float delay;
    float strength;
    float seconds;
};

// One effect as the backend receives it.
struct HapticEffect {
    HapticPattern pattern;
    float amplitude;                      // 0..1 (the strongest pulse for presets)
    float frequency;                      // 0..1, sharpness (0.5 for presets)
    std::span<const HapticPulse> pulses;  // valid during the call only
};

// What actually vibrates.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Whether a device that can vibrate is present.
    [[nodiscard]] virtual bool IsAvailable() const { return true; }
    // Plays the effect's pulses at their delays; a new effect replaces one still running.
    virtual void Play(const HapticEffect& effect) = 0;
};

// Keeps the last effects played (pulses included), oldest first.
class RecordingHapticsBackend : public HapticsBackend {
public:
    struct Record {
        HapticPattern pattern;
        float amplitude;
        float frequency;
        std::vector<HapticPulse> pulses;
    };
    static constexpr std::size_t Capacity = 64;

    void Play(const HapticEffect& effect) override;
    [[nodiscard]] const std::deque<Record>& Played() const { return _played; }
    [[nodiscard]] int Count() const { return static_cast<int>(_played.size()); }
    void Clear() { _played.clear(); }

private:
    std::deque<Record> _played;
};

class Haptics final : public SceneSystem {
public:
    explicit Haptics(Scene& scene);

    // The global switch; while off, nothing is played.
    [[nodiscard]] bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // nullptr: no device (playing does nothing).
    void SetBackend(std::shared_ptr<HapticsBackend> backend) { _backend = std::move(backend); }
    [[nodiscard]] HapticsBackend* GetBackend() const { return _backend.get(); }
    // The default backend, or nullptr once another was set.
    [[nodiscard]] RecordingHapticsBackend* GetRecorder() const {
        return dynamic_cast<RecordingHapticsBackend*>(_backend.get());
    }

    // Plays a preset; returns whether it reached a device. `pattern` must not be Emphasis.
    bool Play(HapticPattern pattern);
    // A single pulse of `amplitude` (intensity) and `frequency` (sharpness: higher is shorter and
    // crisper), both 0..1 and clamped; returns whether it reached a device.
    bool PlayEmphasis(float amplitude, float frequency);

    // The pulses a preset is made of.
    [[nodiscard]] static std::span<const HapticPulse> PatternPulses(HapticPattern pattern);

private:
    bool Send(const HapticEffect& effect);

    std::shared_ptr<HapticsBackend> _backend;
    bool _enabled = true;
};

}  // namespace Engine
