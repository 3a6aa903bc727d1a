#pragma once
// One run of the executable: the preferences file and the analytics log in the data directory, the
// game session on them, the autoplayer and the scripted ads and purchases, played headless at a
// fixed 1/60 s frame or in the window.
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/WindowRun.h"
#include "engine/platform/Files.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/ScriptedMonetization.h"
#include "kit/tools/FramePhaseProfiler.h"

namespace Engine {
class JsonLinesAnalyticsService;
class PrefsStore;
}  // namespace Engine
class GameSession;

class GameRun {
public:
    // Builds the run `command` asks for: the data directory, the level content, the checkpoint and
    // the input file are read here. Returns nullptr with `exitCode` set (the reason on stderr) when
    // one of them cannot be used. A data directory another run holds: the window refuses, a headless
    // run plays on its own copy of the preferences in a temporary directory (said on stderr), so
    // neither overwrites the other's progress.
    static std::unique_ptr<GameRun> Build(CommandLine command, int& exitCode);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Plays until the frame or race limit, the player quitting the window, or SIGINT / SIGTERM;
    // flushes the preferences on every way out. Returns the exit code.
    int Play();

    // The window run one frame at a time, for a host that owns the loop (the browser's frame
    // callback): OpenWindow (false with `exitCode` set when it cannot), RunWindowFrame until it says
    // the run is over, then CloseWindow for the exit code.
    bool OpenWindow(int& exitCode);
    bool RunWindowFrame();
    int CloseWindow();
    [[nodiscard]] GameSession& Session() const { return *_session; }
    [[nodiscard]] Engine::PrefsStore& Prefs() const { return *_prefs; }

private:
    explicit GameRun(CommandLine command);
    // Claims `dataDir` for this run; for a headless run on a directory another run holds, points
    // `dataDir` at a copy. nullopt with `exitCode` set when the run cannot go on.
    static std::optional<Engine::DirectoryLock> ClaimDataDirectory(std::string& dataDir, bool headless,
                                                                   int& exitCode);
    int PlayHeadless();
    int PlayWindowed();
    [[nodiscard]] WindowRunOptions WindowOptions();
    // What runs before every frame, in the window as headless: the ads and purchases due, then the
    // autoplayer.
    void BeforeFrame();
    // False once --races N races have finished.
    [[nodiscard]] bool RacesLeft() const;

    CommandLine _command;
    // This run's claim on its data directory, held for the run's life.
    std::optional<Engine::DirectoryLock> _dataDirLock;
    std::string _prefsPath;
    // Declared before the session, which uses them until it is gone.
    std::unique_ptr<Engine::PrefsStore> _prefs;
    std::unique_ptr<Engine::JsonLinesAnalyticsService> _analyticsService;
    std::unique_ptr<GameSession> _session;
    std::optional<Autoplayer> _player;
    FramePhaseProfiler _profiler;
    // Declared after the session, which it plays.
    std::unique_ptr<WindowedGame> _window;
};
