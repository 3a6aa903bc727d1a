/*
 * Keeps one marker on the leading bar. Creation gathers bars and markers into two parallel lists
 * matched by index. The late tick then picks a winner from the bars and, when it differs from the
 * current one, switches the old marker off and the new one on. The current index is what links one
 * tick to the next.
 */
#include "game/presentation/ProgressGroupFirstPlaceHandler.h"

#include <string>

#include "engine/platform/Log.h"

void ProgressGroupFirstPlaceHandler::OnCreate() {
    const SceneObject& panel = GetSceneObject();
    _progressControllers.clear();
    for (LevelProgressController* bar : panel.GetComponentsInChildren<LevelProgressController>()) {
        _progressControllers.emplace_back(bar);
    }
    _progressFirstPlaceChangers.clear();
    for (ProgressFirstPlaceChanger* changer : panel.GetComponentsInChildren<ProgressFirstPlaceChanger>()) {
        _progressFirstPlaceChangers.emplace_back(changer);
    }
    if (_progressControllers.size() != _progressFirstPlaceChangers.size()) {
        Engine::Log::Error("ProgressGroupFirstPlaceHandler on \"" + panel.GetName() +
                           "\": " + std::to_string(_progressControllers.size()) + " bars but " +
                           std::to_string(_progressFirstPlaceChangers.size()) +
                           " leader markers; each bar needs one");
    }
}

void ProgressGroupFirstPlaceHandler::OnLateFrameTick() {
    if (GetScene().GetTime().FrameCount() % FrameInterval != 0) return;

    // Strictly greater: among equal values the first bar in hierarchy order stays the winner.
    int winner = -1;
    float best = 0;
    for (size_t i = 0; i < _progressControllers.size(); ++i) {
        const LevelProgressController* bar = _progressControllers[i].Get();
        if (!bar) continue;
        const float value = bar->GetProgress();
        // The first live bar is accepted whatever its value, so the starting `best` of 0 never
        // competes. Values 0.3, 0.7, 0.7 give winner 1.
        if (winner < 0 || value > best) {
            winner = static_cast<int>(i);
            best = value;
        }
    }
    // Leaving here keeps the recorded leader, so its marker stays lit while all bars are low.
    if (winner < 0 || best <= MinLeaderProgress) return;
    if (winner == _currentFirstPlaceIndex) return;

    if (_currentFirstPlaceIndex != -1) SetFirstPlace(_currentFirstPlaceIndex, false);
    _currentFirstPlaceIndex = winner;
    SetFirstPlace(winner, true);
}

void ProgressGroupFirstPlaceHandler::SetFirstPlace(int index, bool isFirstPlace) {
    // Covers a marker list shorter than the bar list: the caller still records the leader, but no
    // marker lights up.
    if (index < 0 || index >= static_cast<int>(_progressFirstPlaceChangers.size())) return;
    if (ProgressFirstPlaceChanger* changer = _progressFirstPlaceChangers[static_cast<size_t>(index)].Get()) {
        changer->SetFirstPlace(isFirstPlace);
    }
}
