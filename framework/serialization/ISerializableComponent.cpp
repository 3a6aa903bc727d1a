/*
 * Pairs each load and save with a done flag and an event, where _isStartCalled decides between
 * raising now and leaving it to SerializationStart.
 */
#include "framework/serialization/ISerializableComponent.h"

#include "framework/serialization/Serializer.h"

namespace OsprelGames::Serialization {

bool ISerializableComponent::Load() {
    if (!Serializer::Load(*this)) return false;
    _isLoaded = true;
    if (_isStartCalled) LoadEvent.Raise();
    return true;
}

void ISerializableComponent::Save(bool updateStorage) {
    Serializer::Save(*this, updateStorage);
    _isSaved = true;
    if (_isStartCalled) SaveEvent.Raise();
}

bool ISerializableComponent::SerializationAwake() {
    return !_serializationSettings.LoadOnAwake() || Load();
}

void ISerializableComponent::SerializationStart() {
    if (_isLoaded) LoadEvent.Raise();
    if (_isSaved) SaveEvent.Raise();
    // Set after the raises, so a save made by a LoadEvent handler is announced once, by the check
    // above.
    _isStartCalled = true;
}

}  // namespace OsprelGames::Serialization
