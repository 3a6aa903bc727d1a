/*
 * Owns one engine scene and its frame loop, and swaps the sandbox scenes in and out of it. A
 * keeper object that survives loading holds the switch keys, the screenshot key and the sounds.
 * Build fills the scene and stores its refs, which RunFrame and Report then read. SwitchTo runs
 * Build again through LoadContent. Each RunFrame prepares the input first and then runs the loop.
 */
#include "sandbox/SandboxSession.h"

#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "kit/tools/OldScreenCapturer.h"

namespace Sandbox {

// Lives across scene switches and turns the switch keys into switches.
class SceneSwitcher : public Engine::Component {
public:
    SandboxSession* session = nullptr;

protected:
    void OnFrameTick() override {
        const Engine::Input& input = GetScene().GetInput();
        const int count = static_cast<int>(Scenes().size());
        if (input.GetKeyDown(Engine::Key::Tab)) {
            session->SwitchTo((session->CurrentIndex() + 1) % count);
            // Ends the tick here so that Tab and a digit pressed in the same frame do not both
            // switch.
            return;
        }
        // Relies on the digit keys having consecutive codes, and stops at nine because a tenth
        // scene has no single digit. The shown scene's own key does nothing.
        for (int i = 0; i < count && i < 9; ++i) {
            const auto key = static_cast<Engine::Key>(static_cast<int>(Engine::Key::Digit1) + i);
            if (input.GetKeyDown(key) && i != session->CurrentIndex()) session->SwitchTo(i);
        }
    }
};

// Lives across scene switches: P asks the capturer for a screenshot named after the scene shown.
class ScreenshotKey : public Engine::Component {
public:
    SandboxSession* session = nullptr;
    Engine::Ref<OldScreenCapturer> capturer;

protected:
    void OnFrameTick() override {
        OldScreenCapturer* shooter = capturer.Get();
        if (!shooter || !GetScene().GetInput().GetKeyDown(Engine::Key::P)) return;
        shooter->prefix = std::string(session->Current().name);
        shooter->shoot = true;
    }
};

SandboxSession::SandboxSession(int sceneIndex, std::uint32_t seed)
    : _scene(std::make_unique<Engine::Scene>(seed)), _loop(std::make_unique<Engine::FrameLoop>(*_scene)) {
    Engine::SceneObject& keeper = _scene->CreateObject("Scene switcher");
    _scene->DontDestroyOnLoad(keeper);
    keeper.AddComponent<SceneSwitcher>().session = this;
    _sounds = keeper.AddComponent<SandboxSounds>();
    auto& screenshots = keeper.AddComponent<ScreenshotKey>();
    screenshots.session = this;
    screenshots.capturer = keeper.AddComponent<OldScreenCapturer>();
    // Comes last because Build connects the new counter to _sounds, which must exist by then.
    Build(sceneIndex);
}

SandboxSession::~SandboxSession() = default;

void SandboxSession::Build(int sceneIndex) {
    _current = sceneIndex;
    _refs = Current().build(*_scene);
    PickupCounter* counter = _refs.arena.counter.Get();
    // Every build makes a new counter, so the sounds have to be connected again each time.
    if (counter && _sounds) _sounds->Listen(*counter);
}

void SandboxSession::SwitchTo(int sceneIndex) {
    if (sceneIndex < 0 || sceneIndex >= static_cast<int>(Scenes().size())) return;
    // Lifted before the load, so a press held in the old scene does not carry over into the new
    // one.
    _finger.Lift(_scene->GetInput());
    _scene->LoadContent([this, sceneIndex](Engine::Scene&) {
        Build(sceneIndex);
        if (_sounds) _sounds->OnSceneChanged();
        SceneChangedEvent.Raise(Current());
    });
}

void SandboxSession::RunFrame(float deltaTime) {
    Engine::Input& input = _scene->GetInput();
    // The script goes first, so input it feeds is there for the finger in the same frame, and both
    // are in place before the loop runs the components.
    _script.Feed(input, FrameCount());
    if (_refs.finger) {
        _finger.Update(input, _refs.finger(_scene->GetScreen()));
    } else {
        _finger.Lift(input);
    }
    _loop->RunFrame(deltaTime);
}

void SandboxSession::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

std::string SandboxSession::Report() const {
    const Engine::Transform* player = _refs.player.Get();
    const glm::vec3 at = player ? player->GetPosition() : glm::vec3(0, 0, 0);
    const PickupCounter* counter = _refs.arena.counter.Get();
    char line[160];
    // The name is a string_view with no promised terminator, so its length is passed along.
    // Without a player or counter the line shows the origin and 0.
    std::snprintf(line, sizeof line, "frame %d: scene %.*s, player at (%.2f, %.2f, %.2f), pickups %d",
                  FrameCount(), static_cast<int>(Current().name.size()), Current().name.data(), at.x, at.y,
                  at.z, counter ? counter->Count() : 0);
    return line;
}

}  // namespace Sandbox
