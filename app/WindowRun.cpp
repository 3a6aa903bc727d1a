#include "app/WindowRun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "app/ExitCodes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/backend/SdlMixerAudio.h"
#include "engine/core/SceneSystem.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/render/backend/RenderSystem.h"
#include "engine/render/backend/SdlClipboard.h"
#include "engine/render/backend/SdlRumbleHaptics.h"
#include "engine/render/backend/Window.h"
#include "engine/render/backend/WindowLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/analytics/AnalyticsScene.h"
#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelManager.h"
#include "game/scene/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

struct MenuEntry {
    const char* key;
    const char* label;
};

constexpr std::array<MenuEntry, 9> MenuEntries{{
    {"1", "Load next level"},
    {"2", "Test complete event"},
    {"3", "Test fail event"},
    {"4", "Test progress event"},
    {"5", "Ad: interstitial shown"},
    {"6", "Ad: rewarded video"},
    {"7", "Ad: rewarded, no reward"},
    {"8", "Purchase"},
    {"9", "Purchase failed"},
}};

// The development menu: a panel of text lines on its own canvas above the HUD. It never takes the
// pointer, so the game plays on while it is open.
class DevMenu {
public:
    explicit DevMenu(Scene& scene) {
        Engine::ConstructionScope batch(scene);
        SceneObject& root = scene.CreateObject("Development Menu");
        Engine::RectTransform::Ensure(root);
        auto& canvas = root.AddComponent<Engine::Canvas>();
        canvas.SetReferenceResolution({1080, 1920});
        canvas.SetSortingOrder(1000);

        SceneObject& panel = scene.CreateObject("Panel", &root);
        auto& rect = Engine::RectTransform::Ensure(panel);
        rect.SetAnchors({0, 0.5f}, {0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({700, 820});
        rect.SetAnchoredPosition({40, -80});
        auto& shade = panel.AddComponent<Engine::Image>();
        shade.SetColor({0.05f, 0.05f, 0.1f, 0.8f});
        shade.SetRaycastTarget(false);

        SceneObject& textObject = scene.CreateObject("Lines", &panel);
        auto& textRect = Engine::RectTransform::Ensure(textObject);
        textRect.SetAnchors({0, 0}, {1, 1});
        textRect.SetSizeDelta({-60, -60});
        auto& text = textObject.AddComponent<Engine::Text>();
        text.SetFontSize(44);
        text.SetColor({1, 1, 1, 1});
        text.SetAlignment(Engine::TextAlignment::UpperLeft);
        text.SetRaycastTarget(false);
        _text = text;
        _root = root;
        Refresh();
        root.SetActive(false);
    }

    [[nodiscard]] bool IsOpen() const { return _root && _root->IsActiveInHierarchy(); }
    void Toggle() {
        if (_root) _root->SetActive(!IsOpen());
    }
    void Done(std::string_view what) {
        _last.assign(what);
        Refresh();
    }

private:
    void Refresh() {
        std::string lines = "Development menu (F1 / M)\n";
        for (const MenuEntry& entry : MenuEntries) {
            lines += entry.key;
            lines += "  ";
            lines += entry.label;
            lines += '\n';
        }
        if (!_last.empty()) lines += "\nDone: " + _last;
        if (Engine::Text* text = _text.Get()) text->SetText(lines);
    }

    Ref<SceneObject> _root;
    Ref<Engine::Text> _text;
    std::string _last;
};

// Marks the start of the frame's render phase: the lowest frame order runs its Render before the
// renderer's.
class RenderPhaseClock final : public Engine::SceneSystem {
public:
    using SceneSystem::SceneSystem;
    [[nodiscard]] int FrameOrder() const override { return std::numeric_limits<int>::min(); }
    void Render() override { _renderStart = Clock::now(); }
    [[nodiscard]] Clock::time_point RenderStart() const { return _renderStart; }

private:
    Clock::time_point _renderStart;
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

bool RunDevMenuKey(GameSession& session, std::string_view key) {
    const GameSceneRefs& refs = session.Refs();
    if (key == "1") {
        if (LevelManager* levels = refs.levelManager.Get()) levels->LoadNextLevel();
    } else if (key == "2" || key == "3" || key == "4") {
        LevelCompleteDetector* detector = refs.levelCompleteDetector.Get();
        if (!detector) return true;
        if (key == "2") detector->TestCompleteEvent();
        if (key == "3") detector->TestFailEvent();
        if (key == "4") detector->TestProgressEvent();
    } else {
        static constexpr std::array<std::pair<std::string_view, const char*>, 5> Commands{
            {{"5", "fs"}, {"6", "rv"}, {"7", "rv-noreward"}, {"8", "iap"}, {"9", "iap-fail"}}};
        const auto found = std::find_if(Commands.begin(), Commands.end(),
                                        [key](const auto& command) { return command.first == key; });
        if (found == Commands.end()) return false;
        OsprelGames::Analytics::RunDebugMonetizationCommand(session.Analytics(), found->second);
    }
    return true;
}

int RunWindowed(GameSession& session, const WindowRunOptions& options) {
    Scene& scene = session.GetScene();

    Engine::WindowOptions windowOptions;
    windowOptions.offscreenWithoutDisplay = options.offscreenWithoutDisplay;
    windowOptions.vsync = !options.unpaced;
    std::string error;
    std::unique_ptr<Engine::Window> window = Engine::Window::Open(windowOptions, &error);
    if (!window) {
        session.Quit();
        return Fail(ExitCode::RunFailed, "could not open the window: " + error);
    }
    window->UpdateScreen(scene);
    const Engine::RenderSystem& renderer = scene.GetSystem<Engine::RenderSystem>();
    // Only a measured run pays for the clock reads.
    const RenderPhaseClock* renderClock = options.afterFrame ? &scene.GetSystem<RenderPhaseClock>() : nullptr;
    auto rumble = std::make_shared<Engine::SdlRumbleHapticsBackend>();
    scene.GetSystem<Engine::Haptics>().SetBackend(rumble);
    scene.GetSystem<Engine::Clipboard>().SetBackend(std::make_shared<Engine::SdlClipboardBackend>());
    // Sound from the speakers; without a device the audio keeps its recorder (said once in the log).
    Engine::SpeakerScope speakers(scene.GetSystem<Engine::Audio>(), options.mute);

    DevMenu menu(scene);
    window->SetKeyHandler([&](std::string_view key) {
        if (key == "F1" || key == "M") {
            menu.Toggle();
        } else if (menu.IsOpen() && RunDevMenuKey(session, key)) {
            const auto entry = std::find_if(MenuEntries.begin(), MenuEntries.end(),
                                            [key](const MenuEntry& e) { return key == e.key; });
            menu.Done(entry->label);
        }
    });

    // The session's frame step, as in the headless run; here the frames follow the clock.
    Engine::WindowLoopOptions loopOptions;
    loopOptions.screenshotPath = options.screenshotPath;
    loopOptions.screenshotFrame = options.screenshotFrame;
    loopOptions.frames = options.frames;
    loopOptions.unpaced = options.unpaced;
    loopOptions.fixedStep = options.fixedStep;
    Engine::WindowLoopHooks hooks;
    hooks.beforeFrame = [&] {
        rumble->Update();
        return !options.beforeFrame || options.beforeFrame();
    };
    hooks.runFrame = [&](float deltaTime) { session.RunFrame(deltaTime); };
    if (renderClock) {
        hooks.afterFrame = [&](int frame, Clock::time_point frameStart) {
            const Clock::time_point presented = Clock::now();
            WindowFrameStats stats;
            stats.frame = frame;
            stats.frameMs = Milliseconds(presented - frameStart);
            stats.renderPresentMs = Milliseconds(presented - renderClock->RenderStart());
            stats.render = renderer.GetStats();
            options.afterFrame(stats);
        };
    }
    const Engine::WindowLoopResult result = Engine::RunWindowLoop(*window, scene, loopOptions, hooks);
    int exitCode = ExitCode::Ok;
    if (!result.screenshotError.empty()) exitCode = Fail(ExitCode::RunFailed, result.screenshotError);
    if (!session.Quit()) exitCode = Fail(ExitCode::RunFailed, "could not save the preferences");
    return exitCode;
}
