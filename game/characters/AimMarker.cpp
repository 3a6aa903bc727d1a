/*
 * Moves an aim offset with the input axes and turns it into a point on the track where the ring is
 * drawn. The offset is relative to a resting place ahead of the player's character, so the aim
 * travels along with it. The frame tick changes the offset; the late tick places the ring and
 * tests for a target there. The offset is clamped when stored and again when read, because the
 * character may have moved in between.
 */
#include "game/characters/AimMarker.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/PlayerControl.h"
#include "game/levels/FinishLine.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"

void AimMarker::OnCreate() {
    if (Engine::SpriteRenderer* marker = _marker.Get()) marker->SetEnabled(_shown);
    if (LevelManager* levels = _levelManager.Get()) {
        levels->LevelLoadedEvent.Subscribe(*this, [this](LevelEnvironment& level) { OnLevelLoaded(level); });
    }
}

void AimMarker::OnLevelLoaded(LevelEnvironment& level) {
    ResetAim();
    _idleSeconds = 0;
    const FinishLine* finish = level._finishLine.Get();
    const auto* span = finish ? finish->GetSceneObject().GetComponent<Engine::BoxCollider>() : nullptr;
    if (span) _halfWidth = span->GetSize().x * 0.5f;
}

void AimMarker::Show(bool shown) {
    _shown = shown;
    if (Engine::SpriteRenderer* marker = _marker.Get()) marker->SetEnabled(shown);
}

glm::vec2 AimMarker::ClampOffset(glm::vec2 offset) const {
    const PlayerControl* control = _playerControl.Get();
    if (!control) return offset;
    const glm::vec3 position = control->GetTransform().GetPosition();
    const float margin = 0.5f;
    // The floor of 0 keeps the lower bound of the clamp below from exceeding its upper one on a
    // very narrow track.
    const float side = std::max(_halfWidth - margin, 0.0f);
    // Clamped as a world x, then turned back into an offset: with _halfWidth 6 and the character
    // at x 4, an offset of 3 would reach 7, is cut to 5.5 and returns as 1.5.
    offset.x = std::clamp(position.x + offset.x, -side, side) - position.x;
    const float reach = std::max(control->ThrowDistance(), _minDistance);
    offset.y = std::clamp(_restDistance + offset.y, _minDistance, reach) - _restDistance;
    return offset;
}

glm::vec3 AimMarker::WorldPoint() const {
    const PlayerControl* control = _playerControl.Get();
    if (!control) return GetTransform().GetPosition();
    const glm::vec3 position = control->GetTransform().GetPosition();
    const glm::vec2 offset = ClampOffset(_offset);
    return {position.x + offset.x, 0, position.z + _restDistance + offset.y};
}

void AimMarker::OnFrameTick() {
    const Engine::Input& input = GetScene().GetInput();
    const glm::vec2 axes{input.GetAxis(Engine::Input::HorizontalAxis),
                         input.GetAxis(Engine::Input::VerticalAxis)};
    const float deltaTime = GetScene().GetTime().DeltaTime();
    if (axes.x != 0 || axes.y != 0) {
        _idleSeconds = 0;
        _offset = ClampOffset(_offset + axes * _speed * deltaTime);
        return;
    }
    _idleSeconds += deltaTime;
    // Exponential decay makes the glide independent of the frame rate: at rate 4, a quarter second
    // leaves about 37% of the offset.
    if (_idleSeconds >= _returnDelay) _offset *= std::exp(-_returnRate * deltaTime);
    _offset = ClampOffset(_offset);
}

void AimMarker::OnLateFrameTick() {
    // After the characters and the camera moved this frame, so the ring sits where the player sees it.
    const glm::vec3 point = WorldPoint();
    GetTransform().SetPosition({point.x, _height, point.z});
    const PlayerControl* control = _playerControl.Get();
    _hasTarget = _shown && control && control->HasTargetToward(point);
    if (Engine::SpriteRenderer* marker = _marker.Get())
        marker->SetColor(_hasTarget ? _targetColor : _idleColor);
}
