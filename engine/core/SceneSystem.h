#pragma once
// A scene-wide service that the frame loop drives (tweens, routines, physics, rendering).
// Each system says where it runs inside the physics tick and inside the frame; lower
// orders run first. The fixed orders are in docs/architecture.md.
namespace Engine {

class Component;
class Scene;

class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : _scene(scene) {}
    virtual ~SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    // Position inside each physics tick, after the components' physics ticks.
    [[nodiscard]] virtual int PhysicsOrder() const { return 0; }
    // Position after the components' frame ticks, before their late frame ticks.
    [[nodiscard]] virtual int FrameOrder() const { return 0; }

    virtual void PhysicsTick() {}
    virtual void FrameUpdate() {}
    virtual void Render() {}
    // After rendering, before destroyed objects are removed.
    virtual void EndOfFrame() {}
    // The component's object left the active hierarchy (or is being destroyed).
    virtual void ComponentDeactivated(Component& component) {}
    // The component is about to be freed.
    virtual void ComponentDestroyed(Component& component) {}

    [[nodiscard]] Scene& GetScene() const { return _scene; }

private:
    Scene& _scene;
};

// Documented orders of the engine's own systems.
namespace SystemOrder {
inline constexpr int PhysicsTweens = 100;
inline constexpr int PhysicsRoutines = 200;
inline constexpr int PhysicsWorld = 300;
inline constexpr int FrameUI = 50;
inline constexpr int FrameRoutines = 100;
inline constexpr int FrameTweens = 200;
}  // namespace SystemOrder

}  // namespace Engine
