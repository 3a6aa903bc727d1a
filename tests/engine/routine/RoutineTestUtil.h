#pragma once
// A scene whose frame phases write themselves into a trace, so a test can see where in the
// frame a routine ran.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/routine/RoutineSystem.h"
#include "support/TestScene.h"

namespace Engine::RoutineTesting {

// Lines such as "frame 3": what happened, and the frame counter at the time.
struct Trace {
    Scene* scene = nullptr;
    std::vector<std::string> lines;

    void Add(const std::string& what) {
        lines.push_back(what + " " + std::to_string(scene->GetTime().FrameCount()));
    }
    [[nodiscard]] int IndexOf(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    [[nodiscard]] bool Has(const std::string& line) const { return IndexOf(line) >= 0; }
    // The first line that starts with `what`, or "".
    [[nodiscard]] std::string Find(const std::string& what) const {
        for (const std::string& line : lines) {
            if (line.rfind(what + " ", 0) == 0) return line;
        }
        return "";
    }
};

// Logs the component phases; runs `onFrameTick` once, from inside its next frame tick.
class TraceHost : public Component {
public:
    Trace* trace = nullptr;
    std::function<void(TraceHost&)> onFrameTick;

protected:
    void OnPhysicsTick() override { trace->Add("physics"); }
    void OnFrameTick() override {
        trace->Add("frame");
        if (onFrameTick) std::exchange(onFrameTick, nullptr)(*this);
    }
    void OnLateFrameTick() override { trace->Add("late"); }
};

// Stands where the physics world and the frame tweens run, and after the end-of-frame routines.
class TraceSystem : public SceneSystem {
public:
    using SceneSystem::SceneSystem;
    Trace* trace = nullptr;
    [[nodiscard]] int PhysicsOrder() const override { return SystemOrder::PhysicsWorld; }
    [[nodiscard]] int FrameOrder() const override { return SystemOrder::FrameTweens; }
    void PhysicsTick() override { trace->Add("world"); }
    void FrameUpdate() override { trace->Add("tweens"); }
    void EndOfFrame() override { trace->Add("eof"); }
};

// A plain owner for routines.
class Worker : public Component {};

// Counts its own destruction: shows that a stopped routine's locals are destroyed.
struct Guard {
    explicit Guard(int* destroyed) : _destroyed(destroyed) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++*_destroyed; }

private:
    int* _destroyed;
};

// A scene with a traced host object; one physics tick per frame by default.
struct Stage {
    static constexpr float Step = 0.02f;

    Stage() {
        trace.scene = &world.scene;
        world.scene.GetSystem<TraceSystem>().trace = &trace;
        host = &world.scene.CreateObject("Host").AddComponent<TraceHost>();
        host->trace = &trace;
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void RunFrames(int frames, float step = Step) { world.RunFrames(frames, step); }
    [[nodiscard]] Scene& GetScene() { return world.scene; }
    [[nodiscard]] int FrameCount() { return world.scene.GetTime().FrameCount(); }
    [[nodiscard]] int Running() { return world.scene.GetSystem<RoutineSystem>().RunningCount(); }

    TestSupport::TestScene world;
    Trace trace;
    TraceHost* host = nullptr;
};

class RoutineFixture : public testing::Test, public Stage {};

}  // namespace Engine::RoutineTesting
