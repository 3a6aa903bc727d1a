#pragma once
// The player's component that reports its progress along the track to the completion detector
// on every eighth frame, from a level load until the player's finish.
#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

class LevelCompleteDetector;
class LevelManager;

class PlayerProgressUpdater : public Component, public IPlayerComponent {
public:
    // Frames between two progress reports.
    static constexpr int ReportInterval = 8;

    // Starts the reports and animates the HUD's progress bar back to 0.
    void OnLevelLoaded() override;
    // Stops the reports; the bar keeps the last reported value.
    void OnEnterFinish(int place) override;

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    Ref<LevelCompleteDetector> _levelCompleteDetector;
    Ref<LevelManager> _levelManager;
    bool _isLevelLoaded = false;
};
