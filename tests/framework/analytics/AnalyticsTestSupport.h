#pragma once
// Shared pieces of the analytics tests: a service client that notes every call as one line, and a harness
// that runs the analytics object in a scene at a fixed 0.1 s frame over a preferences store that outlives
// the scene, so a second "app process" can be started on the same stored data.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Json.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/ads/DebugAdsManager.h"
#include "framework/ads/DebugIAPManager.h"
#include "framework/analytics/AnalyticsScene.h"
#include "framework/analytics/LevelEventsSource.h"

namespace AnalyticsTests {

// Notes each call: "initialize", "progression start Level_0", "event Level_Start {...}",
// "user CurrentLevel 2".
class RecordingAnalyticsService final : public Engine::AnalyticsService {
public:
    void Initialize() override {
        if (_initialized) return;
        _initialized = true;
        lines.push_back("initialize");
    }
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    void ProgressionEvent(Engine::ProgressionStatus status, std::string_view levelId) override {
        lines.push_back("progression " + std::string(Engine::ProgressionStatusName(status)) + " " +
                        std::string(levelId));
    }
    void DesignEvent(std::string_view name, const Engine::PoolJson& parameters) override {
        lines.push_back("event " + std::string(name) + " " + std::string(Engine::ToJsonText(parameters)));
    }
    void UserProperty(std::string_view key, const Engine::PoolJson& value) override {
        lines.push_back("user " + std::string(key) + " " + std::string(Engine::ToJsonText(value)));
    }

    // A new app process starts a new client.
    void Restart() { _initialized = false; }

    // The lines noted since the last call.
    std::vector<std::string> TakeLines() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    std::vector<std::string> lines;

private:
    bool _initialized = false;
};

// 2024-03-07 10:00:00 UTC plus `offset`.
inline std::chrono::system_clock::time_point UtcAt(std::chrono::system_clock::duration offset = {}) {
    using namespace std::chrono;
    return sys_days{year{2024} / March / 7} + hours{10} + offset;
}

class AnalyticsHarness {
public:
    static constexpr float FrameTime = 0.1f;

    AnalyticsHarness() : prefs(Engine::PrefsStore::CreateInMemory()) {}
    ~AnalyticsHarness() { StopProcess(); }

    // Starts an "app process": a new scene with the analytics object over the same store.
    void StartProcess() {
        StopProcess();
        service.Restart();
        scene = std::make_unique<Engine::Scene>();
        scene->SetPrefs(prefs.get());
        loop = std::make_unique<Engine::FrameLoop>(*scene);
        OsprelGames::Analytics::AnalyticsOptions options;
        options.service = &service;
        options.utcClock = [this] { return utcNow; };
        refs = OsprelGames::Analytics::BuildAnalytics(*scene, nullptr, options);
    }
    void StopProcess() {
        loop.reset();
        scene.reset();
    }

    void RunFrames(int count, float frameTime = FrameTime) { loop->RunFrames(count, frameTime); }
    // Frames of FrameTime until `seconds` have passed.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / FrameTime + 0.5)); }

    // The game's level flow, in the order the game raises it.
    void StartLevel(int index) {
        Raise([&] { refs.levelEvents->LevelStartEvent.Raise(index); });
    }
    void WinLevel(int index) {
        Raise([&] {
            refs.levelEvents->LevelUpEvent.Raise(index + 1);
            refs.levelEvents->LevelCompletedEvent.Raise(index);
        });
    }
    void LoseLevel(int index) {
        Raise([&] {
            refs.levelEvents->LevelFailedEvent.Raise();
            refs.levelEvents->LevelFailEvent.Raise(index);
        });
    }
    void RestartLevel(int index) {
        Raise([&] { refs.levelEvents->LevelRestartEvent.Raise(index); });
    }
    void Monetize(std::string_view command) {
        Raise([&] { OsprelGames::Analytics::RunDebugMonetizationCommand(refs, command); });
    }
    // The app in the background for `seconds` of real time, through the engine's notifications.
    void Background(float seconds) {
        scene->NotifyApplicationPause(true);
        scene->NotifyApplicationFocus(false);
        loop->RunFrame(seconds);
        scene->NotifyApplicationFocus(true);
        scene->NotifyApplicationPause(false);
    }
    void Quit() { scene->NotifyApplicationQuit(); }

    std::unique_ptr<Engine::PrefsStore> prefs;
    RecordingAnalyticsService service;
    std::chrono::system_clock::time_point utcNow = UtcAt();
    std::unique_ptr<Engine::Scene> scene;
    std::unique_ptr<Engine::FrameLoop> loop;
    OsprelGames::Analytics::AnalyticsRefs refs;

private:
    // What game code raises runs with its scene active, as inside a frame.
    template <class F>
    void Raise(F&& raise) {
        Engine::ActiveSceneScope active(*scene);
        raise();
    }
};

}  // namespace AnalyticsTests
