#pragma once
// Writes a checkpoint's snapshot into the preferences store at its creation step, which comes before
// the creation of every component of the default order, so components that read the store on creation
// see the snapshot. With `alwaysLoadOnAwake` off the snapshot is applied on the first start only.
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"

namespace OsprelGames::GameStateCheckpoint {

class GameStateCheckpointLoader : public Engine::Component {
public:
    // 1 once a snapshot has been applied on this installation; absent before.
    static constexpr std::string_view CheckpointLoadedOnceKey = "QVCheckpointLoadedOnce";
    static constexpr int CreationOrder = -9000;

    [[nodiscard]] int ExecutionOrder() const override { return CreationOrder; }

    // Scene wiring: the checkpoint asset to apply.
    void SetCheckpoint(std::shared_ptr<const GameStateCheckpoint> checkpoint) {
        _checkpointSO = std::move(checkpoint);
    }
    [[nodiscard]] const GameStateCheckpoint* GetCheckpoint() const { return _checkpointSO.get(); }
    // A snapshot has been applied on this installation (as read at the last LoadFromCheckpoint).
    [[nodiscard]] bool IsLoadedOnce() const { return _loadedOnce; }

    // Applies the snapshot when the checkpoint is active and (on a later start) always applied: writes
    // the items in order, sets the loaded-once entry and flushes the store. An Int or Float item whose
    // value does not parse is logged and ends the loading there: the items before it stay written, the
    // flag is not set, nothing is flushed, and false is returned.
    bool LoadFromCheckpoint();

protected:
    void OnCreate() override;

private:
    bool DeserializeSinglePref(const PrefItem& prefItem);

    std::shared_ptr<const GameStateCheckpoint> _checkpointSO;
    bool _loadedOnce = false;
};

}  // namespace OsprelGames::GameStateCheckpoint
