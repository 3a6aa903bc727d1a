#pragma once
// Gives the ground a colour picked at random from a palette when the scene starts (once, not per
// level), and puts the ground material's own colour back when it is destroyed.
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "game/Common.h"
#include "game/presentation/LevelColors.h"

class ViewManager : public Component {
public:
    // Editor fields, set by the scene wiring
    // The ground's shared material.
    std::shared_ptr<Engine::Material> _ground;
    // The palette; each entry's ground colour is a candidate. (The level files' colour record.)
    std::vector<LevelColors> _colors;

    // Sets the ground material's colour to the ground colour of a palette entry picked uniformly at
    // random. Also an editor button. An empty palette or a missing material is reported.
    void SetColors();

protected:
    // Remembers the ground material's colour, then picks one.
    void OnFirstFrame() override;
    // Restores the remembered colour (nothing was changed before the first frame).
    void OnDestroy() override;

private:
    Engine::Color _initialColor;
    bool _hasInitialColor = false;
};
