/*
 * Plays haptic effects as two-motor rumble on the first connected controller that supports it.
 * Play loads an effect into the schedule and fires the pulses already due; Update, run each frame,
 * fires the rest as their delays pass and follows controllers coming and going. Both read the same
 * SDL clock, so delays count from the Play call.
 */
#include "engine/render/backend/SdlRumbleHaptics.h"

#include <algorithm>
#include <cstdint>

#include <SDL2/SDL.h>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

double Now() {
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

std::uint16_t Motor(float strength) {
    // Adding 0.5 rounds to nearest: 0.5 gives 32768, and 1.0 gives 65535.5, cut to 65535, so it
    // still fits 16 bits.
    return static_cast<std::uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

}  // namespace

void PulseSchedule::Start(std::span<const HapticPulse> pulses, double now) {
    _count = static_cast<int>(std::min<std::size_t>(pulses.size(), MaxPulses));
    std::copy_n(pulses.begin(), _count, _pulses.begin());
    // Release stops at the first pulse not yet due, so delays must ascend; equal delays keep the
    // effect's order.
    std::stable_sort(_pulses.begin(), _pulses.begin() + _count,
                     [](const HapticPulse& a, const HapticPulse& b) { return a.delay < b.delay; });
    _next = 0;
    _start = now;
}

SdlRumbleHapticsBackend::SdlRumbleHapticsBackend() {
    _initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_initialised) Log::Warning(std::string("Haptics: no game controller support: ") + SDL_GetError());
    // The count starts at -1, so this first call looks for a controller already plugged in.
    Update();
}

SdlRumbleHapticsBackend::~SdlRumbleHapticsBackend() {
    CloseController();
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleHapticsBackend::OpenController() {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller)) {
            _controller = controller;
            const char* name = SDL_GameControllerName(controller);
            _name = name ? name : "game controller";
            Log::Info("Haptics: rumble on " + _name);
            return;
        }
        SDL_GameControllerClose(controller);
    }
}

void SdlRumbleHapticsBackend::CloseController() {
    if (!_controller) return;
    SDL_GameControllerClose(_controller);
    _controller = nullptr;
    _name.clear();
    // Drops pending pulses, which would otherwise fire on the next controller opened.
    _schedule.Clear();
}

void SdlRumbleHapticsBackend::Update() {
    if (!_initialised) return;
    if (_controller && !SDL_GameControllerGetAttached(_controller)) CloseController();
    // Joystick events need the event loop; the window pumps it. Look again only when the count moves.
    const int count = SDL_NumJoysticks();
    if (count != _joystickCount) {
        _joystickCount = count;
        if (!_controller) OpenController();
    }
    if (_controller) _schedule.Release(Now(), [this](const HapticPulse& pulse) { Rumble(pulse); });
}

void SdlRumbleHapticsBackend::Play(const HapticEffect& effect) {
    if (!_controller) return;
    _frequency = std::clamp(effect.frequency, 0.0f, 1.0f);
    _schedule.Start(effect.pulses, Now());
    _schedule.Release(Now(), [this](const HapticPulse& pulse) { Rumble(pulse); });
}

void SdlRumbleHapticsBackend::Rumble(const HapticPulse& pulse) {
    // Sharper effects lean on the small (high-frequency) motor.
    const float low = pulse.strength * (1.0f - 0.5f * _frequency);
    // Strength 0.8 gives low 0.8 and high 0.4 at frequency 0, and the reverse at 1.
    const float high = pulse.strength * (0.5f + 0.5f * _frequency);
    const auto milliseconds = static_cast<std::uint32_t>(std::max(pulse.seconds, 0.0f) * 1000.0f + 0.5f);
    // A new rumble replaces the running one, so of several pulses released together the last is
    // felt.
    SDL_GameControllerRumble(_controller, Motor(low), Motor(high), std::max<std::uint32_t>(milliseconds, 1));
}

}  // namespace Engine
