// The sandbox played headless: a scripted run that drives the runner to a known place, every scene
// answering its controls, the switch keys, the pickups, and the keyboard's finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/ScriptedInput.h"
#include "engine/render/ScreenCapture.h"
#include "sandbox/SandboxSession.h"
#include "sandbox/SandboxSounds.h"
#include "support/MathTestUtil.h"
#include "support/TempDirectory.h"
#include "support/TestScene.h"

namespace {

using Engine::Key;
using Engine::Testing::VecNear;
using Sandbox::SandboxSession;

// Drives whole sandbox sessions through scripted input and checks what the player, scene switches,
// pickups, pointer, sounds and screenshots do in response. A test builds a session, by scene name
// or with the default scene, puts events on its script by frame number, runs frames and then reads
// the session's references or systems. Frame numbers count from 0, so an event has to be scripted
// before its frame is run. A scene switch replaces the player and arena, so references to them
// must be fetched again after one.
int SceneIndex(std::string_view name) {
    const auto scenes = Sandbox::Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no scene " << name;
    return 0;
}

// Without a player this gives (-999, -999, -999), far from the places the tests expect, so a
// comparison with a known place fails instead of reading through a null pointer.
glm::vec3 PlayerPosition(const SandboxSession& session) {
    const Engine::Transform* player = session.Refs().player.Get();
    return player ? player->GetPosition() : glm::vec3(-999);
}

TEST(SandboxSessionTest, AScriptedRunDrivesTheRunnerToAKnownPlace) {
    std::string error;
    auto script = Engine::ScriptedInput::Load(std::string(SANDBOX_TEST_DATA) + "/drive_runner.txt", error);
    ASSERT_TRUE(script) << error;
    std::vector<std::string> reports;
    for (int run = 0; run < 2; ++run) {
        SandboxSession session(SceneIndex("joystick"));
        // The loaded script is assigned before the first frame, so its frame numbers line up with
        // the session's. Both runs start from the same script in a fresh session, which lets their
        // reports be compared word for word.
        session.Script() = *script;
        session.RunFrames(200);
        // A second at 5 m/s up the screen (+z) from (0, 1, -4), then a second to the right (+x), each
        // a few frames short while the finger takes the stick.
        EXPECT_TRUE(VecNear(PlayerPosition(session), {4.8f, 1, 0.5f}, 0.2f));
        reports.push_back(session.Report());
    }
    EXPECT_EQ(reports[0], reports[1]) << "the same script, the same run";
}

TEST(SandboxSessionTest, EveryScenesPlayerAnswersItsControls) {
    struct Case {
        const char* scene;
        Key key;  // held for a second from frame 10
        // Gets the displacement over the held second, not a position, so the checks don't depend
        // on where a scene puts its player.
        std::function<void(const glm::vec3& moved)> check;
    };
    const Case cases[] = {
        {"joystick", Key::W, [](const glm::vec3& moved) { EXPECT_GT(moved.z, 4); }},
        {"joystick", Key::Up,
         [](const glm::vec3& moved) {
             EXPECT_TRUE(VecNear(moved, {0, 0, 0}, 1e-4f)) << "the box's key";
         }},
        {"third-person", Key::W, [](const glm::vec3& moved) { EXPECT_GT(moved.z, 4); }},
        {"third-person", Key::S, [](const glm::vec3& moved) { EXPECT_LT(moved.z, -4) << "backs up"; }},
        // The finger reaches 45% of the 540 px screen: 243 px, about 5.8 m on the slide's plane.
        {"slide", Key::D, [](const glm::vec3& moved) { EXPECT_NEAR(moved.x, 5.85f, 0.1f); }},
        {"slide", Key::W,
         [](const glm::vec3& moved) { EXPECT_NEAR(glm::length(moved), 0, 0.05f) << "across only"; }},
        {"snake", Key::D, [](const glm::vec3& moved) { EXPECT_GT(moved.x, 0.5f) << "turned right"; }},
        {"snake", Key::W, [](const glm::vec3& moved) { EXPECT_NEAR(moved.z, 6, 0.3f) << "twice its 3 m/s"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::string(Engine::KeyName(c.key)));
        SandboxSession session(SceneIndex(c.scene));
        // Frames 0 to 9 let the scene settle before the start is taken. The next 60 are frames 10
        // to 69, so the key is down throughout and its release at 70 falls just after the end
        // position is read.
        session.RunFrames(10);
        const glm::vec3 start = PlayerPosition(session);
        session.Script().KeyDown(10, c.key);
        session.Script().KeyUp(70, c.key);
        session.RunFrames(60);
        c.check(PlayerPosition(session) - start);
    }
}

TEST(SandboxSessionTest, TabCyclesTheScenesAndDigitsPickOne) {
    SandboxSession session;
    std::vector<std::string> seen;
    session.SceneChangedEvent.Subscribe(
        [&](const Sandbox::SceneEntry& entry) { seen.emplace_back(entry.name); });
    // One Tab per scene makes a full round, ending on the scene the session began with. With the
    // six scenes expected below that is six entries, and the first Digit3 adds the seventh; the
    // second adds none.
    const int count = static_cast<int>(Sandbox::Scenes().size());
    for (int i = 0; i < count; ++i) {
        session.Script().KeyTap(session.FrameCount(), Key::Tab);
        session.RunFrames(3);
    }
    session.Script().KeyTap(session.FrameCount(), Key::Digit3);
    session.RunFrames(3);
    session.Script().KeyTap(session.FrameCount(), Key::Digit3);  // already there: nothing
    session.RunFrames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"third-person", "slide", "snake", "presentation", "physics",
                                              "joystick", "slide"}));
    EXPECT_EQ(session.Current().name, "slide");
    // One arena, one player: the old scene's objects are gone.
    EXPECT_EQ(session.GetScene().FindObjectsOfType<Sandbox::PickupCounter>().size(), 1u);
    EXPECT_TRUE(session.Refs().player);
}

TEST(SandboxSessionTest, APickupCountsOnceAndComesBack) {
    SandboxSession session(SceneIndex("joystick"));
    session.RunFrames(2);
    const Sandbox::ArenaRefs& arena = session.Refs().arena;
    Sandbox::Pickup& pickup = *arena.pickups.front();
    Engine::Transform& runner = *session.Refs().player;
    // Puts the runner straight onto the pickup, so the test needs no steering and the frame of
    // contact is known.
    runner.SetPosition(pickup.GetTransform().GetPosition());
    session.RunFrames(5);
    EXPECT_EQ(arena.counter->Count(), 1);
    EXPECT_FALSE(pickup.IsAvailable());
    session.RunFrames(60);
    EXPECT_EQ(arena.counter->Count(), 1) << "standing on it counts once";
    // These frames come on top of the 65 already run since the runner was moved, so the respawn
    // time has passed with about a second to spare. The runner is not moved away, so the pickup
    // has to come back even with it there.
    session.RunFrames(static_cast<int>(Sandbox::Pickup::RespawnSeconds * 60));
    EXPECT_TRUE(pickup.IsAvailable());
}

TEST(SandboxSessionTest, TheKeyboardsFingerStandsBackWhileThePointerIsDown) {
    SandboxSession session(SceneIndex("joystick"));
    Engine::Input& input = session.GetScene().GetInput();
    // The press at frame 5 comes before the key at frame 8, so the real finger already holds the
    // pointer when D asks for it. D stays down across the release at frame 30, which is why the
    // keys can take over without a new press.
    session.Script().Press(5, {100, 100});
    session.Script().KeyDown(8, Key::D);
    session.RunFrames(30);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100, 100)) << "the real finger keeps the pointer";
    session.Script().Release(30);
    session.RunFrames(5);
    EXPECT_TRUE(input.GetPointer()) << "with the real finger up, the keys take it";
    // 270 is half of the 540 px width, so the finger held by D lies right of the centre.
    EXPECT_GT(input.PointerPosition().x, 270);
    session.Script().KeyUp(session.FrameCount(), Key::D);
    session.RunFrames(3);
    EXPECT_FALSE(input.GetPointer());
}

}  // namespace

TEST(SandboxSessionTest, SoundsFollowThePickupsAndTheSwitches) {
    using Command = Engine::RecordingAudioBackend::Command;
    SandboxSession session(SceneIndex("joystick"));
    const Sandbox::SandboxSounds& sounds = session.Sounds();
    // The same audio system is read before and after the switch, so its recorder has to span both
    // scenes for the totals below to add up.
    Engine::Audio& audio = session.GetScene().GetSystem<Engine::Audio>();
    ASSERT_TRUE(audio.IsLoaded(sounds.PickupSound()));
    ASSERT_TRUE(audio.IsMusicLoaded(sounds.Music()));
    // Lists the frames at which a command was recorded for one sound: the size tells how often it
    // played, the values tell when. The id must match too, since pickup and switch sounds share
    // the Play command.
    const auto plays = [&](Command command, int id) {
        std::vector<int> frames;
        for (const auto& record : audio.GetRecorder()->Records()) {
            if (record.command == command && record.id == id) frames.push_back(record.frame);
        }
        return frames;
    };

    session.RunFrames(2);
    EXPECT_EQ(plays(Command::PlayMusic, sounds.Music()), std::vector<int>{0});

    // A pickup in the first scene, a switch, then a pickup in the new scene: its counter is another
    // object, and the chime follows it there.
    const auto collectFirstPickup = [&] {
        // Looked up inside the lambda on purpose: the second call comes after a switch, when a
        // runner or pickup kept from the first scene would be gone.
        Engine::Transform& runner = *session.Refs().player;
        runner.SetPosition(session.Refs().arena.pickups.front()->GetTransform().GetPosition());
        session.RunFrames(5);
    };
    collectFirstPickup();
    session.Script().KeyTap(session.FrameCount(), Key::Tab);
    session.RunFrames(3);
    collectFirstPickup();
    EXPECT_EQ(plays(Command::Play, sounds.PickupSound()).size(), 2u);
    EXPECT_EQ(plays(Command::Play, sounds.SwitchSound()).size(), 1u);
    EXPECT_EQ(plays(Command::PlayMusic, sounds.Music()).size(), 1u) << "the music goes on across switches";
}

// Writes a stand-in file where it is asked to, as the window's backend writes the PNG.
struct RecordingCapture : Engine::ScreenCaptureBackend {
    std::vector<std::string> paths;
    // Notes the path and creates no file. It reports success only if the parent folder exists by
    // then, so the folder has to be made before the backend is called.
    bool CapturePng(const std::string& path, std::string*) override {
        paths.push_back(path);
        return std::filesystem::exists(std::filesystem::path(path).parent_path());
    }
};

TEST(SandboxSessionTest, PTakesAScreenshotNamedAfterTheSceneIntoTheDataDirectory) {
    // Declared before the session, so it is destroyed after it and the directory outlasts whatever
    // the session still does there.
    TestSupport::TempDirectory data;
    SandboxSession session(SceneIndex("presentation"));
    auto backend = std::make_shared<RecordingCapture>();
    auto& capture = session.GetScene().GetSystem<Engine::ScreenCapture>();
    capture.SetBackend(backend);
    capture.SetDirectory(data.String());
    session.RunFrames(3);
    // Three frames without a key show that a capture needs a press.
    EXPECT_TRUE(backend->paths.empty());

    // One per press, in the scene shown; the name follows a switch.
    session.Script().KeyTap(session.FrameCount(), Key::P);
    session.RunFrames(4);
    session.Script().KeyTap(session.FrameCount(), Key::Tab);
    session.RunFrames(3);
    session.Script().KeyTap(session.FrameCount(), Key::P);
    session.RunFrames(4);
    const std::filesystem::path shots = data.Path() / "ScreenShots";
    // The name is the scene's followed by the screen size. Tab leads from presentation to physics,
    // so the second shot carries the new scene's name, and the exact list also rules out a second
    // capture from one press.
    EXPECT_EQ(backend->paths, (std::vector<std::string>{(shots / "presentation_540x960.png").string(),
                                                        (shots / "physics_540x960.png").string()}));
    EXPECT_TRUE(std::filesystem::is_directory(shots));

    // Headless (no backend): said in the log, nothing written.
    TestSupport::CapturedLog log;
    // The test still shares ownership of the old backend, so its paths can be read after it is
    // detached; a count still at two shows that the third press did not reach it.
    capture.SetBackend(nullptr);
    session.Script().KeyTap(session.FrameCount(), Key::P);
    session.RunFrames(4);
    EXPECT_EQ(backend->paths.size(), 2u);
    EXPECT_TRUE(log.sink.Contains("no capture is possible without a window"));
}
