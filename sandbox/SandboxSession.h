#pragma once
// One run of the sandbox: the scene with the chosen sandbox scene in it, its frame loop, a scripted
// input, the virtual finger of the keyboard and the stick, the switch between scenes (Tab for the
// next one, 1-9 for one by number, in a window or from an input file), and P for a screenshot
// (OldScreenCapturer: "ScreenShots/<scene>_<width>x<height>.png" in the capture directory, which
// the executable sets to its data directory). The executable's headless and window runs and the
// tests drive it through RunFrame.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptedInput.h"
#include "sandbox/AxisFinger.h"
#include "sandbox/SandboxScenes.h"
#include "sandbox/SandboxSounds.h"

namespace Sandbox {

class SandboxSession {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    // Starts with the scene at `sceneIndex` (into Scenes()).
    explicit SandboxSession(int sceneIndex = 0, std::uint32_t seed = 1);
    ~SandboxSession();
    SandboxSession(const SandboxSession&) = delete;
    SandboxSession& operator=(const SandboxSession&) = delete;

    [[nodiscard]] Engine::Scene& GetScene() const { return *_scene; }
    [[nodiscard]] Engine::ScriptedInput& Script() { return _script; }
    // The loop that runs the frames (a profiler may watch its phases).
    [[nodiscard]] Engine::FrameLoop& Loop() const { return *_loop; }
    // The scene shown now, and what its builder made.
    [[nodiscard]] const SceneEntry& Current() const { return Scenes()[static_cast<size_t>(_current)]; }
    [[nodiscard]] int CurrentIndex() const { return _current; }
    [[nodiscard]] const SceneRefs& Refs() const { return _refs; }
    // The engine frame counter: the number of the next frame to run.
    [[nodiscard]] int FrameCount() const { return _scene->GetTime().FrameCount(); }
    // The pickup chime, the switch click and the music (they live across scene switches).
    [[nodiscard]] const SandboxSounds& Sounds() const { return *_sounds.Get(); }

    // One frame: the script's steps for it, the virtual finger, the frame itself; a switch key
    // seen in the frame brings the other scene in at its end.
    void RunFrame(float deltaTime = FrameTime);
    void RunFrames(int count);
    // Replaces the content with another scene at the end of the next frame.
    void SwitchTo(int sceneIndex);

    // Raised once another scene has been built in (not for the first one).
    Engine::Event<const SceneEntry&> SceneChangedEvent;

    // "frame N: scene NAME, player at (x, y, z), pickups P".
    [[nodiscard]] std::string Report() const;

private:
    friend class SceneSwitcher;
    void Build(int sceneIndex);

    std::unique_ptr<Engine::Scene> _scene;
    std::unique_ptr<Engine::FrameLoop> _loop;
    Engine::ScriptedInput _script;
    AxisFinger _finger;
    SceneRefs _refs;
    Engine::Ref<SandboxSounds> _sounds;
    int _current = 0;
};

}  // namespace Sandbox
