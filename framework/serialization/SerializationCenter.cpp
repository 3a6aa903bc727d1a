/*
 * Walks the scene's serializable components to load or save them in bulk, and keeps one registered
 * instance alive across scene loads. OnCreate settles which copy stays before it does anything
 * else. The bulk calls set their flag and raise their event, or leave the raise to OnFirstFrame
 * when that has not run yet.
 */
#include "framework/serialization/SerializationCenter.h"

#include "engine/prefs/PrefsStore.h"
#include "framework/serialization/ISerializableComponent.h"

namespace OsprelGames::Serialization {

void SerializationCenter::OnCreate() {
    Engine::Scene& scene = GetScene();
    // The registered copy wins, also against one created in the same batch: counting the copies instead
    // would make two centers placed together both destroy themselves.
    Engine::Component* registered = scene.SingletonSlot(typeid(SerializationCenter)).Get();
    if (registered && registered != this) {
        scene.Destroy(GetSceneObject());
        return;
    }
    Singleton::OnCreate();
    scene.DontDestroyOnLoad(GetSceneObject());
}

void SerializationCenter::OnFirstFrame() {
    if (_isLoadedAll) LoadAllEvent.Raise();
    if (_isSavedAll) SaveAllEvent.Raise();
    _isStartCalled = true;
}

bool SerializationCenter::LoadAll() {
    for (ISerializableComponent* component : GetAllSerializableComponents()) {
        // Components before the failing one keep what they loaded; the shared flag and
        // LoadAllEvent are skipped.
        if (!component->Load()) return false;
    }
    _isLoadedAll = true;
    if (_isStartCalled) LoadAllEvent.Raise();
    return true;
}

void SerializationCenter::SaveAll(bool updateStorage) {
    for (ISerializableComponent* component : GetAllSerializableComponents()) component->Save(false);
    if (updateStorage) GetScene().GetPrefs().Save();
    _isSavedAll = true;
    if (_isStartCalled) SaveAllEvent.Raise();
}

std::vector<ISerializableComponent*> SerializationCenter::GetAllSerializableComponents() const {
    return GetScene().FindObjectsOfType<ISerializableComponent>(true);
}

}  // namespace OsprelGames::Serialization
