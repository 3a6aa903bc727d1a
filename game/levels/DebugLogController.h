#pragma once
// A scene component kept for the scene's layout; its creation step does nothing.
#include "game/Common.h"

class DebugLogController : public Component {
protected:
    void OnCreate() override {}
};
