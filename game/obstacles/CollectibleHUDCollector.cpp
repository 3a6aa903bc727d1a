/*
 * Flies a collected pickup to its score counter and announces the arrival. The collector looks up
 * the projector and the score labels on its first frame, then works out one target in the camera's
 * local space and tweens to it. Both the flight and the shortcut without one end in the event
 * followed by destruction.
 */
#include "game/obstacles/CollectibleHUDCollector.h"

#include "engine/physics/Collider.h"
#include "engine/tween/TweenSystem.h"
#include "game/obstacles/CameraProjector.h"
#include "game/presentation/ScoreGroupUIController.h"

void CollectibleHUDCollector::OnFirstFrame() {
    _cameraProjector = CameraProjector::Instance(GetScene());
    _scoreGroupUIController = ScoreGroupUIController::Instance(GetScene());
}

// The flag is set before anything else, so a repeated call can neither start a second flight nor
// raise the event twice.
void CollectibleHUDCollector::Collect() {
    if (_collected) return;
    _collected = true;
    if (Engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);

    CameraProjector* projector = _cameraProjector.Get();
    const ScoreGroupUIController* scores = _scoreGroupUIController.Get();
    const Transform* icon = scores ? scores->GetScoreTransform(type) : nullptr;
    if (!projector || !projector->camera || !icon) {
        // Nowhere to fly (no projector camera, or no counter of this kind): it arrives at once.
        CollectedFinishedEvent.Raise();
        GetScene().Destroy(GetSceneObject());
        return;
    }

    Transform& pickup = GetTransform();
    // As a child of the camera the pickup keeps a fixed local target, so camera movement during
    // the flight does not throw it off.
    pickup.SetParent(&projector->CameraTransform(), true);
    // The icon sits on a screen-space canvas, so its position is in screen pixels.
    const glm::vec3 iconPosition = icon->GetPosition();
    const glm::vec3 target =
        projector->ConvertMousePositionToCameraSpace({iconPosition.x, iconPosition.y}, FlightDepth);

    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    Engine::Sequence flight = tweens.CreateSequence();
    flight.Append(tweens.LocalMove(pickup, target, FlightDuration).SetEase(Engine::Ease::OutCubic));
    flight.Join(tweens.Scale(pickup, _newScale, FlightDuration).SetEase(Engine::Ease::OutCubic));
    // The callback uses `this`, so the sequence is linked to the pickup: if that is destroyed
    // early, the callback does not run.
    flight.SetLink(GetSceneObject()).OnComplete([this] {
        CollectedFinishedEvent.Raise();
        GetScene().Destroy(GetSceneObject());
    });
}
