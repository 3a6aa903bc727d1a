#pragma once
// The radar (a scene singleton on the screen-space HUD): while its target is outside the main
// camera's view, an indicator sits on the border of a screen rectangle inset by 5% on every side,
// where the line from the player's screen point towards the target leaves it, turned to point that
// way, with a fill sweeping once every 2 s. Hidden whenever the target projects inside the view
// (depth is not considered, so a target behind the camera can hide it too).
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/Geometry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/tools/Singleton.h"
#include "game/Common.h"

class RadarManager : public Singleton<RadarManager> {
public:
    // Share of the screen's width and height the border rectangle covers.
    static constexpr float BorderScale = 0.9f;
    // Sweeps of the fill per second of game time.
    static constexpr float SweepsPerSecond = 0.5f;

    // Editor fields, set by the scene wiring
    // The object to point at, and the player's transform.
    Ref<Transform> _target;
    Ref<Transform> _player;
    // Every image of the indicator; enabled and disabled together.
    std::vector<Ref<Engine::Image>> _images;
    // The tutorial progress bar (SetProgressBarForTutorialEnabled); may stay empty.
    Ref<SceneObject> _progressBarObject;
    // The indicator's root: placed on the border and turned.
    Ref<Engine::RectTransform> _radarParent;
    // The indicator's sweeping fill.
    Ref<Engine::Image> _progress;

    // Hides the indicator.
    void DisableRadars();
    // Shows the indicator at `radarCenter` (screen pixels) turned to point along `direction`.
    void EnableRadar(glm::vec2 radarCenter, glm::vec2 direction);
    // Activates or deactivates the tutorial progress bar. Nothing in the race calls it.
    void SetProgressBarForTutorialEnabled(bool enabled);

    // The border rectangle in screen pixels (z is unused).
    [[nodiscard]] const Engine::Bounds& ScreenBounds() const { return _screenBounds; }

protected:
    void OnCreate() override;
    void OnFrameTick() override;

private:
    // Where the indicator goes this frame; false: hidden.
    [[nodiscard]] bool Place(Engine::Camera& camera, glm::vec2& center, glm::vec2& direction);
    // Recomputes the border rectangle when the screen size changed (the window can be resized).
    void UpdateScreenBounds();
    // Where the ray from `origin` along `direction` leaves the border rectangle; false when it
    // never does (a zero direction, or a ray from outside that misses it).
    [[nodiscard]] bool FindBorderPoint(glm::vec2 origin, glm::vec2 direction, glm::vec2& point) const;

    Ref<Engine::Camera> _mainCamera;
    Engine::Bounds _screenBounds;
    int _boundsWidth = -1;
    int _boundsHeight = -1;
};
