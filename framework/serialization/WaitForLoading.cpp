/*
 * Polls load flags through references taken at construction; listed components, if there are any,
 * replace the center as the condition.
 */
#include "framework/serialization/WaitForLoading.h"

#include "framework/serialization/ISerializableComponent.h"
#include "framework/serialization/SerializationCenter.h"

namespace OsprelGames::Serialization {

WaitForLoading::WaitForLoading(const std::vector<ISerializableComponent*>& waitForThem)
    : _serializationCenter(SerializationCenter::Instance()) {
    // A missing center matters only with an empty list, as listed components are polled directly.
    if (waitForThem.empty() && !_serializationCenter) {
        throw MissingComponentException("Serialization Center Was Not Found");
    }
    _waitForThem.reserve(waitForThem.size());
    for (ISerializableComponent* component : waitForThem) _waitForThem.emplace_back(component);
}

bool WaitForLoading::KeepWaiting() const {
    // Entries are never removed, so empty means none were listed, not that all were destroyed.
    if (_waitForThem.empty()) {
        const SerializationCenter* center = _serializationCenter.Get();
        return center && !center->IsLoadedAll();
    }
    for (const Engine::Ref<ISerializableComponent>& component : _waitForThem) {
        if (const ISerializableComponent* alive = component.Get(); alive && !alive->IsLoaded()) return true;
    }
    return false;
}

}  // namespace OsprelGames::Serialization
