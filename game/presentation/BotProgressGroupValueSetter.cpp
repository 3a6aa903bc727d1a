/*
 * Collects the progress bars below this object once on creation and passes bot progress to them by
 * index. Bars are held as Refs and tested before use, so one that is gone is skipped.
 */
#include "game/presentation/BotProgressGroupValueSetter.h"

void BotProgressGroupValueSetter::OnCreate() {
    Singleton<BotProgressGroupValueSetter>::OnCreate();
    const std::vector<LevelProgressController*> found =
        GetSceneObject().GetComponentsInChildren<LevelProgressController>();
    _botProgressControllers.clear();
    // Starts at 1 to leave out the player's bar: of four bars found, bot 0 gets found[1] and bot 2
    // gets found[3]. With none or one found the list stays empty.
    for (size_t i = 1; i < found.size(); ++i) _botProgressControllers.emplace_back(found[i]);
}

void BotProgressGroupValueSetter::SetProgress(int botIndex, float value, bool isWithAnimation) {
    if (botIndex < 0 || botIndex >= static_cast<int>(_botProgressControllers.size())) return;
    if (LevelProgressController* bar = _botProgressControllers[static_cast<size_t>(botIndex)].Get()) {
        bar->SetProgress(value, isWithAnimation);
    }
}

void BotProgressGroupValueSetter::Reset() {
    for (const Ref<LevelProgressController>& bar : _botProgressControllers) {
        if (bar) bar->Reset();
    }
}
