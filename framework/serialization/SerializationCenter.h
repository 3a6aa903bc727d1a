#pragma once
// Loads or saves every serializable component of the scene at once (editor buttons and the development
// menu; no game code calls it). It survives scene content loads; a later copy destroys its own object.
#include <vector>

#include "engine/core/Event.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames::Serialization {

class ISerializableComponent;

class SerializationCenter : public Singleton<SerializationCenter> {
public:
    // Raised after LoadAll / SaveAll; held back until the center's first frame like the components' own.
    Engine::Event<> LoadAllEvent;
    Engine::Event<> SaveAllEvent;

    // LoadAll has run to the end.
    [[nodiscard]] bool IsLoadedAll() const { return _isLoadedAll; }
    // SaveAll has run.
    [[nodiscard]] bool IsSavedAll() const { return _isSavedAll; }

    // Loads every serializable component in scene order. A component whose stored text does not read ends
    // the walk there (it is logged): the rest stay as they are, IsLoadedAll is unchanged and false is
    // returned.
    bool LoadAll();
    // Saves every serializable component (inactive ones too) without flushing, then flushes once when
    // `updateStorage`.
    void SaveAll(bool updateStorage = true);
    // Every serializable component of the scene, on active and inactive objects, in scene order.
    [[nodiscard]] std::vector<ISerializableComponent*> GetAllSerializableComponents() const;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    bool _isLoadedAll = false;
    bool _isSavedAll = false;
    bool _isStartCalled = false;
};

}  // namespace OsprelGames::Serialization
