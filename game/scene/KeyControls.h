#pragma once
// The keyboard and a game controller as the finger, so the race plays and wins without a mouse:
//   Space, Enter or the controller's A   press the finger where the aim marker lies (held while held):
//                                        it starts the race and throws, as a touch there would; while
//                                        a pop-up shows, it presses the pop-up's button instead
//   arrows, WASD, the d-pad, left stick   move the aim marker (AimMarker)
//   H or the controller's X               the haptics toggle
//   O or the controller's Y               the sound toggle
// The marker shows from the first key or controller input and hides when the mouse or a touch
// presses. The press goes through Engine::Input's pointer (fed for the next frame), so every part of
// the game that answers a touch answers the keys alike.
#include <glm/vec2.hpp>

#include "game/Common.h"

namespace Engine {
class Button;
class Camera;
class Toggle;
}  // namespace Engine
class AimMarker;
class GameManager;

class KeyControls : public Component {
public:
    // Editor fields, set by the scene wiring
    Ref<AimMarker> _aim;
    Ref<GameManager> _gameManager;
    // The pop-ups' buttons and the HUD's toggles; each optional.
    Ref<Engine::Button> _nextLevelButton;
    Ref<Engine::Button> _replayButton;
    Ref<Engine::Toggle> _hapticToggle;
    Ref<Engine::Toggle> _soundToggle;

    // The finger is down because of a key or button.
    [[nodiscard]] bool IsPressing() const { return _pressing; }

protected:
    void OnFrameTick() override;

private:
    // Presses the pop-up's button that shows; false when none does.
    bool PressPopupButton();
    // Where the aim marker lies on screen; false when no camera sees it.
    [[nodiscard]] bool MarkerOnScreen(glm::vec2& point) const;

    bool _pressing = false;
};
