#pragma once
// A scene component that keeps its state in the preferences store, as one text under the key of its
// settings. Mixed into the component beside its engine base:
//
//   class SessionDataProvider : public Singleton<SessionDataProvider>, public ISerializableComponent { ... };
//
// The implementer writes GetSerializableStates and SetSerializableStates; loading, saving and the
// notifications are shared. A SerializationEventsCaller on the same scene object drives them: it loads
// at creation (when the settings ask for it) and raises what happened before the first frame then.
#include <utility>

#include "engine/core/Event.h"
#include "framework/serialization/SerializationSettings.h"
#include "framework/serialization/StatesDictionary.h"

namespace OsprelGames::Serialization {

class ISerializableComponent {
public:
    virtual ~ISerializableComponent() = default;

    // Raised after a load; a load before the component's first frame is raised once, in that frame.
    Engine::Event<> LoadEvent;
    // Raised after a save, by the same rule; after LoadEvent when both are held back.
    Engine::Event<> SaveEvent;

    [[nodiscard]] const SerializationSettings& GetSerializationSettings() const {
        return _serializationSettings;
    }
    // Scene wiring only: gameplay code never changes where a component is stored.
    void SetSerializationSettings(SerializationSettings settings) {
        _serializationSettings = std::move(settings);
    }

    // A load has been carried out (also when nothing was stored). Never goes back to false.
    [[nodiscard]] bool IsLoaded() const { return _isLoaded; }
    // A save has been carried out. Never goes back to false.
    [[nodiscard]] bool IsSaved() const { return _isSaved; }

    // Reads the stored text into the fields. Nothing stored leaves the fields as they are. A stored text
    // that does not read is logged with its key and returns false: IsLoaded is unchanged and no event
    // is raised (fields before a value that failed to parse keep the values already assigned).
    bool Load();
    // Writes the fields' text under the key; `updateStorage` also flushes the store to disk now.
    void Save(bool updateStorage = true);

    // One entry per saved field, field name to value text, always in the same order.
    [[nodiscard]] virtual StatesDictionary GetSerializableStates() const = 0;
    // Assigns each saved field whose name is in `states`; other fields keep their values, unknown names
    // are ignored. May throw SerializationException when a value text does not parse.
    virtual void SetSerializableStates(const StatesDictionary& states) = 0;
    // Called before every load and save.
    virtual void ValidateSerializationSettings() {}

    // The creation step: loads when the settings ask for it. False when that load failed.
    bool SerializationAwake();
    // The first-frame step: raises the held-back LoadEvent, then SaveEvent; from now on they are
    // raised at once.
    void SerializationStart();

protected:
    ISerializableComponent() = default;
    ISerializableComponent(const ISerializableComponent&) = delete;
    ISerializableComponent& operator=(const ISerializableComponent&) = delete;

private:
    SerializationSettings _serializationSettings;
    bool _isLoaded = false;
    bool _isSaved = false;
    bool _isStartCalled = false;
};

}  // namespace OsprelGames::Serialization
