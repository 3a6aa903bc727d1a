/*
 * Finds score labels by kind in a stored list. Setting a text and fetching an icon both go through
 * Find, so they agree on which label stands for a kind.
 */
#include "game/presentation/ScoreGroupUIController.h"

void ScoreGroupUIController::CollectScoreUIs() {
    _scoreUIControllers.clear();
    for (ScoreUIController* label : GetSceneObject().GetComponentsInChildren<ScoreUIController>()) {
        _scoreUIControllers.emplace_back(label);
    }
}

// Skips references that no longer resolve; of two live labels of one kind, the earlier in the list
// wins.
ScoreUIController* ScoreGroupUIController::Find(ScoreType scoreType) const {
    for (const Ref<ScoreUIController>& entry : _scoreUIControllers) {
        ScoreUIController* label = entry.Get();
        if (label && label->type == scoreType) return label;
    }
    return nullptr;
}

void ScoreGroupUIController::SetScoreText(ScoreType scoreType, std::string_view scoreText) {
    if (ScoreUIController* label = Find(scoreType)) label->SetText(scoreText);
}

Transform* ScoreGroupUIController::GetScoreTransform(ScoreType scoreType) const {
    ScoreUIController* label = Find(scoreType);
    // Null can mean no label of this kind, or a label whose icon is unset.
    return label ? label->ImageTransform() : nullptr;
}
