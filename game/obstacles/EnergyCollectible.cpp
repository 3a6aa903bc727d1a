#include "game/obstacles/EnergyCollectible.h"

#include "engine/tween/TweenSystem.h"
#include "game/presentation/SimpleCameraFollower.h"

void EnergyCollectible::Collect() {
    _cameraFollower = SimpleCameraFollower::Instance(GetScene());
    _dest = _cameraFollower ? _cameraFollower->EnergyCollectTransform() : nullptr;
    Transform* destination = _dest.Get();
    if (!destination) {
        GetScene().Destroy(GetSceneObject());
        return;
    }

    // Riding on the destination, the orb's move is in its local space: it ends on the point
    // however the camera moves meanwhile.
    Transform& orb = GetTransform();
    orb.SetParent(destination, true);
    Engine::TweenSystem& tweens = GetScene().GetSystem<Engine::TweenSystem>();
    tweens.LocalMove(orb, glm::vec3(0), FlightDuration).SetEase(Engine::Ease::InQuad).OnComplete([this] {
        GetScene().Destroy(GetSceneObject());
    });
    tweens.Scale(orb, orb.GetLocalScale() * 0.5f, FlightDuration).SetEase(Engine::Ease::InQuad);
}
