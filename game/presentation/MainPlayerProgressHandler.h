#pragma once
// The player's progress bar, picked on creation from two layouts: the single bar when its object
// is active, otherwise the player's bar in the multi-racer panel.
#include "game/Common.h"
#include "game/presentation/IProgressBar.h"
#include "game/presentation/LevelProgressController.h"

class MainPlayerProgressHandler : public Component, public IProgressBar {
public:
    // Editor fields, set by the scene wiring
    Ref<LevelProgressController> _defaultProgressController;
    Ref<LevelProgressController> _multiplayerProgressController;

    // The bar in use.
    [[nodiscard]] LevelProgressController* CurrentProgressController() const {
        return _currentProgressController.Get();
    }

    void Reset() override;
    [[nodiscard]] float GetProgress() const override;
    void SetProgress(float progress, bool isWithAnimation) override;

protected:
    void OnCreate() override;

private:
    Ref<LevelProgressController> _currentProgressController;
};
