#pragma once
// A pickup that belongs to one of the HUD's score counters: collected, it switches its collider
// off, rides on the projector camera 1 m in front of it and flies under the counter's icon over
// 0.5 s, then raises CollectedFinishedEvent and is destroyed.
#include <glm/vec3.hpp>

#include "game/Common.h"
#include "game/presentation/ScoreType.h"

namespace Engine {
class Collider;
}
class CameraProjector;
class ScoreGroupUIController;

class CollectibleHUDCollector : public Component {
public:
    // Seconds of the flight to the counter.
    static constexpr float FlightDuration = 0.5f;
    // Distance in front of the camera the pickup flies at, metres.
    static constexpr float FlightDepth = 1;

    // The pickup reached the HUD; raised just before it is destroyed.
    Event<> CollectedFinishedEvent;

    // Editor fields, set by the scene wiring
    // Which score counter the pickup belongs to.
    ScoreType type = ScoreType::Coin;
    Ref<Engine::Collider> _collider;
    // The pickup's local scale on arrival.
    glm::vec3 _newScale{0.3f, 0.3f, 0.3f};

    // Starts the flight into the HUD; a second call does nothing.
    void Collect();

    [[nodiscard]] bool IsCollected() const { return _collected; }

protected:
    // Takes the projector and the HUD's score labels.
    void OnFirstFrame() override;

private:
    Ref<CameraProjector> _cameraProjector;
    Ref<ScoreGroupUIController> _scoreGroupUIController;
    bool _collected = false;
};
