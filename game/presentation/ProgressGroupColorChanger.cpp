/*
 * Pairs the bars found below this object with palette entries by index and colours each pair once,
 * at creation.
 */
#include "game/presentation/ProgressGroupColorChanger.h"

#include <string>

#include "engine/platform/Log.h"

void ProgressGroupColorChanger::OnCreate() {
    _progressColorChangers.clear();
    for (ProgressColorChanger* changer : GetSceneObject().GetComponentsInChildren<ProgressColorChanger>()) {
        _progressColorChangers.emplace_back(changer);
    }
    if (_colors.size() < _progressColorChangers.size()) {
        Engine::Log::Error("ProgressGroupColorChanger on \"" + GetSceneObject().GetName() +
                           "\": _colors has " + std::to_string(_colors.size()) + " entries for " +
                           std::to_string(_progressColorChangers.size()) +
                           " bars; the bars without an entry keep their colours");
    }
    // Both bounds matter: with 4 bars and 3 colours, bars 0 to 2 are coloured and bar 3 is left
    // alone. Bar 0 gets index 0, for which SetColor tints the fill alone.
    for (size_t i = 0; i < _progressColorChangers.size() && i < _colors.size(); ++i) {
        _progressColorChangers[i]->SetColor(static_cast<int>(i), _colors[i]);
    }
}
