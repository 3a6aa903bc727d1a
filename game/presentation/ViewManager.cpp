/*
 * Recolours the shared ground material in place: the first frame saves its colour before the
 * random pick overwrites it, and destruction writes the saved colour back.
 */
#include "game/presentation/ViewManager.h"

#include "engine/platform/Log.h"

void ViewManager::OnFirstFrame() {
    if (_ground) {
        _initialColor = _ground->GetColor();
        _hasInitialColor = true;
    }
    SetColors();
}

void ViewManager::SetColors() {
    if (!_ground) {
        Engine::Log::Error("ViewManager on \"" + GetSceneObject().GetName() +
                           "\": _ground is not set; the ground keeps its colour");
        return;
    }
    if (_colors.empty()) {
        Engine::Log::Error("ViewManager on \"" + GetSceneObject().GetName() +
                           "\": _colors is empty; the ground keeps its colour");
        return;
    }
    // The empty check above guarantees at least one index to pick; with three entries the
    // candidates are 0, 1 and 2.
    const int pick = GetScene().GetRandom().Range(0, static_cast<int>(_colors.size()));
    _ground->SetColor(_colors[static_cast<size_t>(pick)].ground);
}

void ViewManager::OnDestroy() {
    if (_ground && _hasInitialColor) _ground->SetColor(_initialColor);
}
