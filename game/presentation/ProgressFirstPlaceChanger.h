#pragma once
// The leader marker of one racer's bar: the first-place look while this bar leads, the other-place
// look otherwise (from creation on).
#include "game/Common.h"

class ProgressFirstPlaceChanger : public Component {
public:
    // Editor fields, set by the scene wiring
    // Shown while this bar leads.
    Ref<Transform> _firstPlaceIndicator;
    // Shown otherwise.
    Ref<Transform> _otherPlaceIndicator;

    // Shows the first-place indicator and hides the other one, or the reverse.
    void SetFirstPlace(bool isFirstPlace);

protected:
    void OnCreate() override { SetFirstPlace(false); }
};
