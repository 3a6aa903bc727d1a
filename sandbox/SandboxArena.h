#pragma once
// The sandbox's arena, shared by every scene: a walled 40 x 40 m ground with crates, pillars and two
// ramps, bobbing pickups the player's body collects, the sky and the sun, and a HUD with the
// scene's title, its controls and the pickup count.
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace Sandbox {

// The last line of every scene's help.
inline constexpr std::string_view SwitchHelp = "Tab or 1-6: other scenes. Esc: quit";

// Half the ground's side, metres.
inline constexpr float ArenaHalfSize = 20;

// Counts the pickups collected and shows the count.
class PickupCounter : public Engine::Component {
public:
    void Collect();
    [[nodiscard]] int Count() const { return _count; }
    Engine::Ref<Engine::Text> _label;
    // Raised with the new count after each pickup.
    Engine::Event<int> CollectedEvent;

private:
    int _count = 0;
};

// A pickup: touched by a body (a trigger), it hides, counts, and comes back a few seconds later.
class Pickup : public Engine::Component {
public:
    static constexpr float RespawnSeconds = 4;
    Engine::Ref<PickupCounter> _counter;
    // The visible gem (a child, bobbing), hidden while collected.
    Engine::Ref<Engine::SceneObject> _gem;

    void OnTriggerEnter(Engine::Collider& other) override;
    [[nodiscard]] bool IsAvailable() const;
};

struct ArenaRefs {
    Engine::Ref<PickupCounter> counter;
    std::vector<Engine::Ref<Pickup>> pickups;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> help;
    // The HUD's canvas, for scenes that add their own controls.
    Engine::Ref<Engine::SceneObject> canvas;
};

// A lit, coloured mesh object (a built-in mesh scaled to `size`) with a matching static box
// collider when `solid`.
Engine::SceneObject& AddBlock(Engine::Scene& scene, const char* name, const glm::vec3& position,
                              const glm::vec3& size, Engine::Color color, bool solid = true,
                              Engine::SceneObject* parent = nullptr);

// Builds the arena; the title and help texts are the scene's.
ArenaRefs BuildArena(Engine::Scene& scene, std::string_view title, std::string_view help);

// A scene's status line under the pickup count, for what its keys last did.
Engine::Text& AddStatusLine(Engine::Scene& scene, const ArenaRefs& arena);

}  // namespace Sandbox
