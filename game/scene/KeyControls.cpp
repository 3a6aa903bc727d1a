/*
 * Turns keys and controller buttons into a finger on the screen: a press is fed to the input at
 * the aim marker's screen point, and a release follows when the button goes up. Each tick first
 * settles who owns the marker, then the two toggles, then the release, and last a new press, which
 * a pop-up button may take instead. `_pressing` marks a hold that began here, so a key does not
 * release a mouse or touch hold.
 */
#include "game/scene/KeyControls.h"

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/characters/AimMarker.h"
#include "game/levels/GameManager.h"

namespace {

using Engine::ControllerButton;
using Engine::Key;

// Each button reports its own down, so Enter struck while Space is held counts again; the
// `_pressing` check in OnFrameTick drops it.
bool PressWentDown(const Engine::Input& input) {
    return input.GetKeyDown(Key::Space) || input.GetKeyDown(Key::Enter) ||
           input.GetButtonDown(ControllerButton::A);
}

bool PressHeld(const Engine::Input& input) {
    return input.GetKey(Key::Space) || input.GetKey(Key::Enter) || input.GetButton(ControllerButton::A);
}

bool Aiming(const Engine::Input& input) {
    return input.GetAxis(Engine::Input::HorizontalAxis) != 0 ||
           input.GetAxis(Engine::Input::VerticalAxis) != 0;
}

}  // namespace

bool KeyControls::PressPopupButton() {
    for (const Ref<Engine::Button>& button : {_nextLevelButton, _replayButton}) {
        if (Engine::Button* shown = button.Get(); shown && shown->CanBeClicked()) {
            shown->Click();
            return true;
        }
    }
    return false;
}

bool KeyControls::MarkerOnScreen(glm::vec2& point) const {
    const Engine::Camera* camera = Engine::Camera::Main(GetScene());
    const AimMarker* aim = _aim.Get();
    if (!camera || !aim) return false;
    const glm::vec3 screen = camera->WorldToScreenPoint(aim->WorldPoint());
    if (screen.z <= 0) return false;  // behind the camera
    point = {screen.x, screen.y};
    return true;
}

void KeyControls::OnFrameTick() {
    Engine::Input& input = GetScene().GetInput();
    AimMarker* aim = _aim.Get();
    const bool pressed = PressWentDown(input);

    // Whoever pressed last is the player's hand: the marker belongs to the keys and the controller.
    if (aim) {
        if (pressed || Aiming(input)) {
            aim->Show(true);
        } else if (input.GetPointerDown() && !_pressing) {
            // A press fed below can come back as a pointer down; `_pressing` keeps it from hiding
            // the marker.
            aim->Show(false);
        }
    }

    if (input.GetKeyDown(Key::H) || input.GetButtonDown(ControllerButton::X)) {
        if (Engine::Toggle* toggle = _hapticToggle.Get()) toggle->Click();
    }
    if (input.GetKeyDown(Key::O) || input.GetButtonDown(ControllerButton::Y)) {
        if (Engine::Toggle* toggle = _soundToggle.Get()) toggle->Click();
    }

    glm::vec2 point{0, 0};
    if (_pressing && !PressHeld(input)) {
        _pressing = false;
        // Without a marker point the release lands at the pointer's position, so the hold still
        // ends.
        if (input.IsRawHeld()) input.FeedRelease(MarkerOnScreen(point) ? point : input.PointerPosition());
    }
    if (!pressed || _pressing) return;
    if (PressPopupButton()) return;
    // The finger counts while the game waits for the first touch or the race runs; the mouse or a
    // touch already holding it keeps it.
    const GameManager* game = _gameManager.Get();
    const bool listening = game && (game->IsGameStarted() || game->IsEnabled());
    // MarkerOnScreen comes last because it fills `point` for the press.
    if (!listening || input.IsRawHeld() || !MarkerOnScreen(point)) return;
    input.FeedPress(point);
    _pressing = true;
}
