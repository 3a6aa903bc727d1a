/*
 * Passes its two lifecycle hooks on to the serializable components of the same scene object,
 * looking them up afresh for each step.
 */
#include "framework/serialization/SerializationEventsCaller.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "framework/serialization/ISerializableComponent.h"

namespace OsprelGames::Serialization {

void SerializationEventsCaller::OnCreate() {
    CallEvent(Step::Awake);
}

void SerializationEventsCaller::OnFirstFrame() {
    CallEvent(Step::Start);
}

void SerializationEventsCaller::CallEvent(Step step) {
    const std::vector<ISerializableComponent*> components =
        GetSceneObject().GetComponents<ISerializableComponent>();
    for (ISerializableComponent* component : components) {
        if (step == Step::Awake) {
            // Ends this walk only: the first-frame walk still calls SerializationStart on the
            // components skipped here.
            if (!component->SerializationAwake()) return;
        } else {
            component->SerializationStart();
        }
    }
}

}  // namespace OsprelGames::Serialization
