/*
 * Drives the indicator for a target outside the view. Each tick asks Place for a position, and the
 * answer decides between EnableRadar and DisableRadars. Place projects the player and a point one
 * unit towards the target onto the screen, and FindBorderPoint follows that direction to the edge
 * of a cached rectangle, which is rebuilt when the screen size changes.
 */
#include "game/presentation/RadarManager.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/MathUtil.h"

namespace {

// Lengths below this count as zero.
constexpr float ZeroLength = 0.00001f;

// Returns an exact zero for a tiny vector instead of dividing by its length; FindBorderPoint
// relies on this when it compares the direction with (0, 0).
glm::vec2 UnitOrZero(glm::vec2 v) {
    const float length = glm::length(v);
    return length < ZeroLength ? glm::vec2(0, 0) : v / length;
}

glm::vec3 UnitOrZero(glm::vec3 v) {
    const float length = glm::length(v);
    return length < ZeroLength ? glm::vec3(0, 0, 0) : v / length;
}

}  // namespace

void RadarManager::OnCreate() {
    Singleton<RadarManager>::OnCreate();
    _mainCamera = Engine::Camera::Main(GetScene());
    UpdateScreenBounds();
    DisableRadars();
}

void RadarManager::UpdateScreenBounds() {
    const Engine::Screen& screen = GetScene().GetScreen();
    // The stored size starts at -1, so the first call gets past this check and computes the
    // rectangle.
    if (screen.width == _boundsWidth && screen.height == _boundsHeight) return;
    _boundsWidth = screen.width;
    _boundsHeight = screen.height;
    const auto w = static_cast<float>(screen.width);
    const auto h = static_cast<float>(screen.height);
    // Centre and full size: a 1000 x 500 screen gives 900 x 450 around (500, 250), so x runs from
    // 50 to 950 and y from 25 to 475.
    _screenBounds = Engine::Bounds({w * 0.5f, h * 0.5f, 0}, {w * BorderScale, h * BorderScale, BorderScale});
}

void RadarManager::DisableRadars() {
    for (const Ref<Engine::Image>& image : _images) {
        if (image) image->SetEnabled(false);
    }
}

void RadarManager::EnableRadar(glm::vec2 radarCenter, glm::vec2 direction) {
    for (const Ref<Engine::Image>& image : _images) {
        if (image) image->SetEnabled(true);
    }
    if (_radarParent) {
        Transform& transform = _radarParent->GetTransform();
        transform.SetPosition({radarCenter.x, radarCenter.y, 0});
        // Direction (1, 0) gives 0 degrees and (0, 1) gives 90, so the artwork has to point right
        // when unturned.
        transform.SetEulerAngles({0, 0, std::atan2(direction.y, direction.x) * Engine::Rad2Deg});
    }
    if (_progress) _progress->GetTransform().SetEulerAngles({0, 0, 180});
}

void RadarManager::SetProgressBarForTutorialEnabled(bool enabled) {
    if (_progressBarObject) _progressBarObject->SetActive(enabled);
}

void RadarManager::OnFrameTick() {
    // Looks the camera up again for as long as the reference is empty.
    if (!_mainCamera) _mainCamera = Engine::Camera::Main(GetScene());
    Engine::Camera* camera = _mainCamera.Get();
    // Unset until Place fills them, and read only after it returns true. Place comes last in the
    // condition because it dereferences the target and the player.
    glm::vec2 center, direction;
    // The images change state only when the indicator shows or hides, not twice every frame.
    if (camera && _target && _player && Place(*camera, center, direction)) {
        EnableRadar(center, direction);
    } else {
        DisableRadars();
    }
}

bool RadarManager::Place(Engine::Camera& camera, glm::vec2& center, glm::vec2& direction) {
    const glm::vec3 target = _target->GetPosition();
    const glm::vec3 viewport = camera.WorldToViewportPoint(target);
    if (viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1) return false;

    if (_progress) {
        const double sweeps = GetScene().GetTime().TimeSinceStart() * SweepsPerSecond;
        // The fractional part makes the fill grow and jump back: at 3 s, 1.5 sweeps leave a fill
        // of 0.5.
        _progress->SetFillAmount(static_cast<float>(sweeps - std::floor(sweeps)));
    }

    UpdateScreenBounds();
    const glm::vec3 player = _player->GetPosition();
    const glm::vec3 towardsTarget = UnitOrZero(target - player);
    const glm::vec3 from = camera.WorldToScreenPoint(player);
    // The step is one unit whatever the target's distance; its screen length is normalised away
    // below, leaving just the heading.
    const glm::vec3 to = camera.WorldToScreenPoint(player + towardsTarget);
    direction = UnitOrZero(glm::vec2(to.x - from.x, to.y - from.y));
    return FindBorderPoint({from.x, from.y}, direction, center);
}

bool RadarManager::FindBorderPoint(glm::vec2 origin, glm::vec2 direction, glm::vec2& point) const {
    if (direction == glm::vec2(0, 0)) return false;
    const glm::vec3 min = _screenBounds.Min(), max = _screenBounds.Max();
    float enter = -Engine::Infinity, leave = Engine::Infinity;
    // On each axis `a` and `b` are the distances along the ray to the two borders; the latest
    // entry and the earliest exit bound the stretch inside. From (500, 250) along (1, 0), with x
    // from 50 to 950, `leave` is 450 and the point is (950, 250).
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this axis's borders cannot cross them, so it must already lie between
        // them. Skipping the axis also avoids dividing by almost zero.
        if (std::fabs(direction[axis]) < ZeroLength) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis]) return false;
            continue;
        }
        float a = (min[axis] - origin[axis]) / direction[axis];
        float b = (max[axis] - origin[axis]) / direction[axis];
        // A negative direction reaches the max border first, so the pair is put in order.
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    // From inside the ray leaves where it first meets the border; from outside, where it crosses
    // the rectangle's far side.
    if (leave < std::max(enter, 0.0f)) return false;
    point = origin + direction * leave;
    return true;
}
