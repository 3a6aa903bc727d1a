#pragma once
// Moves the leader marker of the multi-racer panel to the bar that shows the most progress.
// Standings come from the displayed bars (which animate), not from the characters themselves.
//
// The bars are the LevelProgressControllers on this object and its active descendants, and the
// markers the ProgressFirstPlaceChangers found the same way; both in hierarchy order, marker k
// belonging to bar k. Every 5th frame (frame counter a multiple of 5), in the late frame tick, the
// bar with the highest displayed value takes the marker, the first in hierarchy order among equal
// values; a leader showing 0.05 or less does not. The marker is not reset between races: the last
// leader keeps it until a bar of the new race passes 0.05.
#include <vector>

#include "game/Common.h"
#include "game/presentation/LevelProgressController.h"
#include "game/presentation/ProgressFirstPlaceChanger.h"

class ProgressGroupFirstPlaceHandler : public Component {
public:
    // A leader must show more than this to take the marker.
    static constexpr float MinLeaderProgress = 0.05f;
    // The marker is reconsidered on frames whose counter is a multiple of this.
    static constexpr int FrameInterval = 5;

    // Position of the bar carrying the marker; -1 before any bar has taken it.
    [[nodiscard]] int CurrentFirstPlaceIndex() const { return _currentFirstPlaceIndex; }

protected:
    // Collects the bars and markers; a count that differs is reported (bars without a marker
    // can still lead, the marker just shows on none).
    void OnCreate() override;
    void OnLateFrameTick() override;

private:
    void SetFirstPlace(int index, bool isFirstPlace);

    std::vector<Ref<LevelProgressController>> _progressControllers;
    std::vector<Ref<ProgressFirstPlaceChanger>> _progressFirstPlaceChangers;
    int _currentFirstPlaceIndex = -1;
};
