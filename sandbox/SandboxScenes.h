#pragma once
// The sandbox's scenes: each is one builder that puts the arena and its kit pieces into a scene.
// To add a scene, write its builder and append an entry to the table in SandboxScenes.cpp; the
// session, the command line (--scene), the switch keys and the smoke test pick it up from there.
#include <functional>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "sandbox/SandboxArena.h"

namespace Sandbox {

// Where the keyboard's WASD keys and the stick put the virtual finger (AxisFinger): it presses at
// `anchor` and moves up to `reach` from it (screen pixels); a zero reach component ignores that axis.
struct FingerRig {
    glm::vec2 anchor{0, 0};
    glm::vec2 reach{0, 0};
};

// What a scene builder made.
struct SceneRefs {
    // The body the player drives.
    Engine::Ref<Engine::Transform> player;
    ArenaRefs arena;
    // The virtual finger's rig for the current screen; empty in scenes without one.
    std::function<FingerRig(const Engine::Screen&)> finger;
};

struct SceneEntry {
    // The --scene name.
    std::string_view name;
    // The title shown at the top.
    std::string_view title;
    // The controls, shown at the bottom of the screen (the switch keys' line is added below them).
    std::string_view help;
    SceneRefs (*build)(Engine::Scene&);
};

// Every scene, in the order the switch keys count them (1, 2, ...).
[[nodiscard]] std::span<const SceneEntry> Scenes();
// The scene of that name, or nullptr.
[[nodiscard]] const SceneEntry* FindScene(std::string_view name);
// "joystick|third-person|...", for help texts.
[[nodiscard]] std::string SceneNames(std::string_view separator = "|");

// The builders.
SceneRefs BuildJoystickScene(Engine::Scene& scene);
SceneRefs BuildThirdPersonScene(Engine::Scene& scene);
SceneRefs BuildSlideScene(Engine::Scene& scene);
SceneRefs BuildSnakeScene(Engine::Scene& scene);
SceneRefs BuildPresentationScene(Engine::Scene& scene);
SceneRefs BuildPhysicsToolsScene(Engine::Scene& scene);

}  // namespace Sandbox
