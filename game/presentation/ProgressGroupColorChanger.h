#pragma once
// Gives every bar of the multi-racer panel its racer colour, once, on creation: the bars are the
// ProgressColorChangers on this object and its active descendants in hierarchy order, and bar i
// takes _colors[i].
#include <vector>

#include "engine/math/Color.h"
#include "game/Common.h"
#include "game/presentation/ProgressColorChanger.h"

class ProgressGroupColorChanger : public Component {
public:
    // Editor fields, set by the scene wiring
    // The racer colours by bar position; one entry per bar at least.
    std::vector<Engine::Color> _colors;

    // The bars found on creation, in hierarchy order.
    [[nodiscard]] const std::vector<Ref<ProgressColorChanger>>& ProgressColorChangers() const {
        return _progressColorChangers;
    }

protected:
    // A palette shorter than the panel is reported; the bars without a colour keep theirs.
    void OnCreate() override;

private:
    std::vector<Ref<ProgressColorChanger>> _progressColorChangers;
};
