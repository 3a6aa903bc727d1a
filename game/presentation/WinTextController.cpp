/*
 * Shows a random praise word and pulses its scale; creation must come first, because it seeds the
 * generator that ShowText draws from.
 */
#include "game/presentation/WinTextController.h"

#include "engine/platform/Log.h"
#include "engine/tween/TweenSystem.h"

namespace {

constexpr float PulseScale = 1.3f;
constexpr float PulseDuration = 0.5f;

}  // namespace

void WinTextController::OnCreate() {
    if (_winText) _winText->SetSortingOrder(_orderInLayer);
    // The same seed gives the same sequence of words.
    _random.SetSeed(_randomSeed);
}

void WinTextController::ShowText() {
    if (!_winText) return;
    if (_winTexts.empty()) {
        Engine::Log::Warning("WinTextController on \"" + GetSceneObject().GetName() +
                             "\" has no praise words");
        return;
    }
    const int pick = _random.Range(0, static_cast<int>(_winTexts.size()));
    _winText->SetText(_winTexts[static_cast<size_t>(pick)]);
    _winText->SetEnabled(true);

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    // A pulse still running ends first, so the new one starts from the resting scale.
    tweens.Kill(GetTransform(), true);
    // Two loops of 0.5 seconds, out to 1.3 and back, make one pulse of a second that ends at the
    // scale it began with.
    tweens.Scale(GetTransform(), PulseScale, PulseDuration).SetLoops(2, Engine::LoopType::Yoyo);
}

void WinTextController::HideText() {
    if (_winText) _winText->SetEnabled(false);
}
