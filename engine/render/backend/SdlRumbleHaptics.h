#pragma once
// Haptics on a desktop: the pulses of Engine::Haptics become rumble on a connected game controller
// (SDL). Without a controller the backend reports no device and nothing happens.
//
//   auto rumble = std::make_shared<Engine::SdlRumbleHapticsBackend>();
//   scene.GetSystem<Engine::Haptics>().SetBackend(rumble);
//   ... every frame: rumble->Update();
#include <array>
#include <memory>
#include <span>
#include <string>

#include "engine/platform/Haptics.h"

struct _SDL_GameController;

namespace Engine {

// The pulses of the effect playing now, handed out when their delays have passed.
class PulseSchedule {
public:
    static constexpr int MaxPulses = 16;

    // Replaces what is playing; pulses past MaxPulses are dropped.
    void Start(std::span<const HapticPulse> pulses, double now);
    // Calls emit(pulse) for every pulse due by `now`, in order of delay, each once.
    template <class Emit>
    void Release(double now, Emit&& emit) {
        while (_next < _count && _start + _pulses[_next].delay <= now) emit(_pulses[_next++]);
    }
    [[nodiscard]] bool IsDone() const { return _next >= _count; }
    void Clear() { _count = _next = 0; }

private:
    std::array<HapticPulse, MaxPulses> _pulses{};
    int _count = 0;
    int _next = 0;
    double _start = 0;
};

class SdlRumbleHapticsBackend final : public HapticsBackend {
public:
    // Starts SDL's game-controller support (harmless when there is none).
    SdlRumbleHapticsBackend();
    ~SdlRumbleHapticsBackend() override;
    SdlRumbleHapticsBackend(const SdlRumbleHapticsBackend&) = delete;
    SdlRumbleHapticsBackend& operator=(const SdlRumbleHapticsBackend&) = delete;

    // A controller that can rumble is connected.
    [[nodiscard]] bool IsAvailable() const override { return _controller != nullptr; }
    void Play(const HapticEffect& effect) override;
    // Picks up a controller plugged in, lets go of one pulled out, and starts the pulses that are
    // due. Call once per frame.
    void Update();
    // The connected controller's name, or "" without one.
    [[nodiscard]] const std::string& GetControllerName() const { return _name; }

private:
    void OpenController();
    void CloseController();
    void Rumble(const HapticPulse& pulse);

    bool _initialised = false;
    _SDL_GameController* _controller = nullptr;
    std::string _name;
    int _joystickCount = -1;
    float _frequency = 0.5f;
    PulseSchedule _schedule;
};

}  // namespace Engine
