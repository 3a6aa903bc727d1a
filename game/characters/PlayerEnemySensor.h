#pragma once
// The player's rival sphere: highlights the bots within reach. Bots are highlighted as they enter
// and lose it as they leave; a bot further away horizontally than the sphere's radius is dropped
// on the next physics tick even when no trigger exit comes.
#include "engine/core/Memory.h"
#include "game/Common.h"

namespace Engine {
class Collider;
class SphereCollider;
}  // namespace Engine
class Bot;

class PlayerEnemySensor : public Component {
public:
    // More rivals than a level ever has, so a rival coming into reach mid-race grows no list.
    static constexpr int ExpectedBots = 8;
    PlayerEnemySensor();

    // Editor fields, set by the scene wiring
    Ref<Transform> _playerTransform;
    Ref<Engine::SphereCollider> _sensor;

    // Highlights the bot and lists it; a bot already listed is ignored.
    void AddBot(Bot& bot);
    // Unhighlights the bot and drops it; a bot not listed is ignored.
    void RemoveBot(Bot& bot);

    // The highlighted bots.
    [[nodiscard]] const Engine::PoolVector<Ref<Bot>>& Bots() const { return _bots; }
    [[nodiscard]] bool Contains(const Bot& bot) const;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

protected:
    void OnPhysicsTick() override;

private:
    void RemoveAt(size_t index);

    Engine::PoolVector<Ref<Bot>> _bots;
};
