#pragma once
// Pauses the race when the application loses focus or is minimised, as players expect on a
// desktop: time stops (the time scale goes to 0) and the "paused" overlay shows until a press,
// which resumes the game and is itself taken from it (it neither throws nor starts a race). The
// application's pause and focus notifications still reach every other component as before.
#include "game/Common.h"

class PauseController : public Component {
public:
    // Editor fields, set by the scene wiring
    // The overlay shown while paused.
    Ref<SceneObject> _overlay;

    [[nodiscard]] bool IsPaused() const { return _paused; }
    void Pause();
    void Resume();

    // Before every other frame tick, so the resuming press is taken before the game reads it.
    [[nodiscard]] int ExecutionOrder() const override { return -8000; }

protected:
    void OnCreate() override;
    void OnFrameTick() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    bool _paused = false;
    float _resumeTimeScale = 1;
};
