#pragma once
// Drives the serializable components of its own scene object: on creation each one gets
// SerializationAwake (its load, when its settings ask for it), on the first frame SerializationStart
// (the held-back notifications), in the object's component order.
//
// NOTE: build the object in one Scene::Instantiate batch so every serializable component is attached
// before this component's creation step runs.
#include "engine/core/Component.h"

namespace OsprelGames::Serialization {

class SerializationEventsCaller final : public Engine::Component {
protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    enum class Step { Awake, Start };
    // A load that fails ends the creation walk: the components after it get no SerializationAwake.
    void CallEvent(Step step);
};

}  // namespace OsprelGames::Serialization
