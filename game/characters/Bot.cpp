/*
 * Reports how far the bot has come to its slot of the progress display and swaps materials for its
 * highlight. Reports run only between OnLevelLoaded and OnEnterFinish, which share one flag. The
 * managers are looked up once, and each use checks them again, so a missing one skips the report
 * or counts as no fever.
 */
#include "game/characters/Bot.h"

#include <cassert>

#include "engine/render/Renderer.h"
#include "game/characters/PlayersManager.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/presentation/BotProgressGroupValueSetter.h"

void Bot::OnCreate() {
    _botProgressGroupValueSetter = BotProgressGroupValueSetter::Instance(GetScene());
    _levelManager = LevelManager::Instance(GetScene());
}

void Bot::OnFirstFrame() {
    _playersManager = PlayersManager::Instance(GetScene());
}

void Bot::OnLevelLoaded() {
    _isLevelLoaded = true;
    if (auto* progress = _botProgressGroupValueSetter.Get()) progress->SetProgress(index, 0, false);
}

void Bot::OnFrameTick() {
    if (!_isLevelLoaded || GetScene().GetTime().FrameCount() % ReportInterval != 0) return;
    auto* progress = _botProgressGroupValueSetter.Get();
    const LevelManager* levels = _levelManager.Get();
    const LevelEnvironment* level = levels ? levels->CurrentLevelEnvironment() : nullptr;
    if (!progress || !level) return;
    progress->SetProgress(index, level->GetProgress(GetTransform().GetPosition()), true);
}

void Bot::Highlight(bool shouldHighlight) {
    // Fever is read only at this moment, so a highlight already showing keeps its look until the
    // next call.
    const PlayersManager* players = _playersManager.Get();
    const bool inFever = players && players->InFeverMode();
    const auto& materials =
        shouldHighlight ? (inFever ? _highlightFeverMaterials : _highlightMaterials) : _normalMaterials;
    for (size_t i = 0; i < _highlightedRenderers.size(); ++i) {
        Engine::Renderer* renderer = _highlightedRenderers[i].Get();
        // A short material list stops a build with asserts on; without them the renderer keeps the
        // material it has.
        assert(i < materials.size() && "a highlighted renderer needs a material in every list");
        if (renderer && i < materials.size()) renderer->SetSharedMaterial(materials[i]);
    }

    SceneObject* outline = _highlightObject.Get();
    if (!outline) return;
    outline->SetActive(shouldHighlight);
    if (auto* outlineRenderer = outline->GetComponent<Engine::Renderer>()) {
        outlineRenderer->SetSharedMaterial(inFever ? _blackOutlineFever : _blackOutline);
    }
}
