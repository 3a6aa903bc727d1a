/*
 * Keeps the list of rivals within reach and their highlight in step: a bot is lit when it joins
 * and unlit when it leaves. Trigger events add and remove bots, and each physics tick also drops
 * those too far away or destroyed.
 */
#include "game/characters/PlayerEnemySensor.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/characters/Bot.h"

namespace {

Bot* BotOf(Engine::Collider& collider) {
    // The tag is tested first; a tagged object without a Bot component also yields null and is
    // ignored by both trigger handlers.
    if (!collider.CompareTag(Tags::Bot)) return nullptr;
    return collider.GetSceneObject().GetComponent<Bot>();
}

}  // namespace

PlayerEnemySensor::PlayerEnemySensor() {
    _bots.reserve(ExpectedBots);
}

void PlayerEnemySensor::OnTriggerEnter(Engine::Collider& other) {
    if (Bot* bot = BotOf(other)) AddBot(*bot);
}

void PlayerEnemySensor::OnTriggerExit(Engine::Collider& other) {
    if (Bot* bot = BotOf(other)) RemoveBot(*bot);
}

bool PlayerEnemySensor::Contains(const Bot& bot) const {
    return std::any_of(_bots.begin(), _bots.end(),
                       [&](const Ref<Bot>& entry) { return entry.Get() == &bot; });
}

void PlayerEnemySensor::AddBot(Bot& bot) {
    // Keeps entries unique, which lets RemoveBot stop at the first match.
    if (Contains(bot)) return;
    bot.Highlight(true);
    _bots.emplace_back(bot);
}

void PlayerEnemySensor::RemoveBot(Bot& bot) {
    for (size_t i = 0; i < _bots.size(); ++i) {
        if (_bots[i].Get() != &bot) continue;
        bot.Highlight(false);
        RemoveAt(i);
        return;
    }
}

void PlayerEnemySensor::RemoveAt(size_t index) {
    _bots.erase(_bots.begin() + static_cast<std::ptrdiff_t>(index));
}

void PlayerEnemySensor::OnPhysicsTick() {
    const Engine::SphereCollider* sensor = _sensor.Get();
    const Transform* player = _playerTransform.Get();
    if (!sensor || !player || _bots.empty()) return;
    const glm::vec3 scale = sensor->GetTransform().GetLossyScale();
    // Takes the largest axis scale: radius 5 at scale (1, 2, 1) reaches 10.
    const float radius =
        sensor->GetRadius() * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const glm::vec3 centre = player->GetPosition();
    // Backwards, so removing an entry does not skip the next one.
    for (size_t i = _bots.size(); i-- > 0;) {
        Bot* bot = _bots[i].Get();
        if (!bot) {
            // The bot is gone, so there is no highlight to switch off.
            RemoveAt(i);
            continue;
        }
        const glm::vec3 offset = bot->GetTransform().GetPosition() - centre;
        // Compares squares and ignores height: an offset of 6 in x and 9 in z gives 117, beyond
        // 100 for radius 10.
        if (offset.x * offset.x + offset.z * offset.z > radius * radius) RemoveBot(*bot);
    }
}
