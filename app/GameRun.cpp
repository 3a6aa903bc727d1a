/*
 * Builds and plays one run of the game. Build claims the data directory, loads what the command
 * names and only then creates the session, which uses preferences and analytics owned by the run.
 * Headless and windowed play share BeforeFrame for scripted steps and the autoplayer, and
 * RacesLeft for the race limit. A signal only raises a flag that is read between frames, so an
 * interrupted run still goes through its normal ending.
 */
#include "app/GameRun.h"

#include <stdlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "app/ExitCodes.h"
#include "app/WindowRun.h"
#include "engine/core/ScriptedInput.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Files.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ScreenCapture.h"
#include "framework/serialization/checkpoint/GameStateCheckpoint.h"
#include "game/levels/LevelFile.h"
#include "game/scene/GameSession.h"
#include "game/scene/Tuning.h"
#include "kit/tools/Profile.h"

namespace {

// A race must end within this much game time (characters that never reach the line).
constexpr int FramesPerRaceLimit = 60 * 60 * 5;

// A volatile sig_atomic_t is a type that a signal handler may portably write while the main code
// reads it.
volatile std::sig_atomic_t g_stopRequested = 0;
// Does nothing but set the flag: printing or saving inside a signal handler could interrupt the
// same work half done.
void RequestStop(int) {
    g_stopRequested = 1;
}

}  // namespace

GameRun::GameRun(CommandLine command) : _command(std::move(command)) {}

// On success the returned lock covers whatever `dataDir` names at that point, which may no longer
// be the directory passed in.
std::optional<Engine::DirectoryLock> GameRun::ClaimDataDirectory(std::string& dataDir, bool headless,
                                                                 int& exitCode) {
    long holder = 0;
    std::string error;
    // TryAcquire has three outcomes here: a lock, an error text, or neither, which is read as
    // "held by another run".
    if (auto lock = Engine::DirectoryLock::TryAcquire(dataDir, holder, error)) return lock;
    if (!error.empty()) {
        exitCode = Fail(ExitCode::BadArguments, "cannot use --data-dir '" + dataDir + "': " + error);
        return std::nullopt;
    }
    const std::string inUse = "the data directory '" + dataDir + "' is in use by another kunai-race" +
                              (holder > 0 ? " (process " + std::to_string(holder) + ")" : "");
    if (!headless) {
        exitCode =
            Fail(ExitCode::BadArguments, inUse + "; close it first, or give this one another --data-dir");
        return std::nullopt;
    }
    // Headless: a copy of the preferences in a directory of this run's own.
    std::error_code noTemp;
    std::filesystem::path base = std::filesystem::temp_directory_path(noTemp);
    if (noTemp) base = "/tmp";
    std::string copy = (base / "kunai-race-copy-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so `copy` holds the real, newly created
    // directory name afterwards.
    if (!::mkdtemp(copy.data())) {
        exitCode = Fail(ExitCode::RunFailed,
                        inUse + ", and no directory for a copy can be made: " + std::strerror(errno));
        return std::nullopt;
    }
    const std::string name(Engine::PrefsStore::DefaultFileName);
    if (!Engine::PrefsStore::CopyFile((std::filesystem::path(dataDir) / name).string(),
                                      (std::filesystem::path(copy) / name).string(),
                                      Engine::PrefsStore::QuitLockWait, error)) {
        exitCode = Fail(ExitCode::RunFailed, inUse + ", and its preferences cannot be copied: " + error);
        return std::nullopt;
    }
    // Fail is used only to print its prefixed line; the returned code is dropped and the run goes
    // on.
    Fail(ExitCode::Ok, inUse + "; this headless run plays on its own copy of the preferences in '" + copy +
                           "' and leaves '" + dataDir + "' alone");
    // Changes the caller's variable, so the preferences, analytics log and screenshots all follow
    // to the copy. It comes after the message, which still names the original directory.
    dataDir = copy;
    auto lock = Engine::DirectoryLock::TryAcquire(dataDir, holder, error);
    if (!lock) exitCode = Fail(ExitCode::RunFailed, "cannot use the copy '" + dataDir + "': " + error);
    return lock;
}

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// destroying those needs the full types.
GameRun::~GameRun() = default;

// Every failure returns nullptr with `exitCode` set, and members already built are released by
// their destructors.
std::unique_ptr<GameRun> GameRun::Build(CommandLine command, int& exitCode) {
    auto fail = [&exitCode](int code, const std::string& message) {
        exitCode = Fail(code, message);
        return nullptr;
    };
    // A local copy, because ClaimDataDirectory may point it elsewhere.
    std::string dataDir = command.dataDir;
    if (dataDir.empty()) {
        dataDir = Engine::DefaultDataDirectory();
        if (dataDir.empty())
            return fail(ExitCode::RunFailed, "no data directory; give one with --data-dir DIR");
    } else if (!Engine::EnsureDirectory(dataDir)) {
        return fail(ExitCode::BadArguments, "cannot use --data-dir '" + dataDir + "'");
    }
    // The claim precedes opening the preferences, so two runs never work on one file.
    std::optional<Engine::DirectoryLock> lock = ClaimDataDirectory(dataDir, command.headless, exitCode);
    if (!lock) return nullptr;

    ContentReport report;
    // Problems are collected in `report`, and a single error is enough to refuse the run.
    LevelCatalogueDescription catalogue = LoadLevelCatalogue(command.levelsDir, Tuning::BotLimits, report);
    if (!report.Ok()) {
        return fail(ExitCode::BadContent, "the level content in '" + command.levelsDir + "' has " +
                                              std::to_string(report.errors.size()) +
                                              " error(s), listed above");
    }

    GameSession::Options options;
    if (!command.checkpointPath.empty()) {
        using OsprelGames::GameStateCheckpoint::GameStateCheckpoint;
        std::string error;
        std::optional<GameStateCheckpoint> checkpoint =
            GameStateCheckpoint::LoadFromFile(command.checkpointPath, &error);
        if (!checkpoint) return fail(ExitCode::BadContent, error);
        options.checkpoint = std::make_shared<const GameStateCheckpoint>(std::move(*checkpoint));
    }
    options.seed = command.seed;
    options.mute = command.mute;
    options.catalogue = std::move(catalogue);
    // The autoplayer presses the pop-ups' buttons itself.
    options.autoContinue = command.races > 0 && !command.autoplay;
    // Read now so a bad input file ends the run early, but handed over only once the session
    // exists.
    std::optional<Engine::ScriptedInput> finger;
    if (!command.inputPath.empty()) {
        std::string error;
        finger = Engine::ScriptedInput::Load(command.inputPath, error);
        if (!finger) return fail(ExitCode::BadArguments, error);
    }

    // The constructor is private, which rules out make_unique. `command` is moved from here on;
    // use run->_command instead.
    std::unique_ptr<GameRun> run(new GameRun(std::move(command)));
    run->_dataDirLock = std::move(lock);
    run->_prefsPath = (std::filesystem::path(dataDir) / Engine::PrefsStore::DefaultFileName).string();
    run->_prefs = Engine::PrefsStore::OpenFile(run->_prefsPath);
    if (!run->_prefs->IsLoaded()) {
        // Its values could not be read, so this run would start from level 1 and save nothing.
        const std::string held =
            "the preferences file '" + run->_prefsPath + "' is locked by another program";
        // A window run refuses, while a headless one only warns and continues with the unloaded
        // store.
        if (!run->_command.headless) {
            return fail(ExitCode::BadArguments,
                        held + "; close it and start again, or give another --data-dir");
        }
        Fail(ExitCode::RunFailed, held + "; this headless run starts from the defaults and saves nothing");
    }
    // A plain pointer: the run owns the store, and member order destroys the session before it.
    options.prefs = run->_prefs.get();
    run->_analyticsService = std::make_unique<Engine::JsonLinesAnalyticsService>(
        (std::filesystem::path(dataDir) / Engine::JsonLinesAnalyticsService::DefaultFileName).string());
    options.analytics.service = run->_analyticsService.get();
    if (run->_command.printAnalytics) options.analytics.printTo = &std::cout;

    // Until this point an interrupt keeps its previous effect, so loading can still be broken off
    // at once.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    run->_session = std::make_unique<GameSession>(std::move(options));
    GameSession& session = *run->_session;
    // Screenshots taken by game code land in the data directory, never the current one.
    session.GetScene().GetSystem<Engine::ScreenCapture>().SetDirectory(dataDir);
    if (finger) session.Finger() = std::move(*finger);
    if (run->_command.autoplay)
        run->_player.emplace(session, Autoplayer::Settings{.seed = run->_command.seed});
    // Capturing by reference works because the session owns the event. The flush lets a program
    // reading a pipe see each race as it ends.
    session.RaceFinishedEvent.Subscribe([&session](const RaceResult& race) {
        std::printf("race %zu: level %d, place %d, %.2f s, frame %d\n", session.Races().size(),
                    race.levelNumber, race.place, race.seconds, race.frame);
        std::fflush(stdout);
    });
    return run;
}

// With --races 3 this holds at 0, 1 and 2 finished races and turns false at 3; 0 means no limit.
bool GameRun::RacesLeft() const {
    return _command.races == 0 || static_cast<int>(_session->Races().size()) < _command.races;
}

void GameRun::BeforeFrame() {
    _command.monetization.Run(_session->Analytics(), _session->FrameCount());
    if (_player) _player->Update();
}

WindowRunOptions GameRun::WindowOptions() {
    WindowRunOptions window;
    window.screenshotPath = _command.screenshotPath;
    window.screenshotFrame = _command.screenshotFrame;
    window.fixedStep = _command.fixedStep;
    window.frames = _command.frames;
    window.mute = _command.mute;
    window.size = _command.windowSize;
    window.fullscreen = _command.fullscreen;
    // Captures `this`, so the options must not outlive the run. Returning false asks the window to
    // stop, after the scripted steps have already run.
    window.beforeFrame = [this] {
        BeforeFrame();
        return !g_stopRequested && RacesLeft();
    };
    return window;
}

int GameRun::Play() {
    if (!_command.profile) return _command.headless ? PlayHeadless() : PlayWindowed();
    Profile::Reset();
    // _profiler is destroyed before the session, so the observer is detached again once play
    // returns.
    _session->Loop().SetPhaseObserver(&_profiler);
    const int exitCode = _command.headless ? PlayHeadless() : PlayWindowed();
    _session->Loop().SetPhaseObserver(nullptr);
    std::printf("%s\n", Profile::Results().c_str());
    return exitCode;
}

int GameRun::PlayWindowed() {
    return RunWindowed(*_session, WindowOptions());
}

bool GameRun::OpenWindow(int& exitCode) {
    _window = WindowedGame::Open(*_session, WindowOptions(), exitCode);
    return _window != nullptr;
}

bool GameRun::RunWindowFrame() {
    return _window && _window->RunFrame();
}

int GameRun::CloseWindow() {
    // Also the answer to a second call, since the window is released below.
    if (!_window) return ExitCode::RunFailed;
    const int exitCode = _window->Close();
    _window.reset();
    return exitCode;
}

int GameRun::PlayHeadless() {
    GameSession& session = *_session;
    const int races = _command.races;
    // An explicit --frames wins. Otherwise --races 3 allows 3 × 18000 = 54000 frames, 15 minutes
    // of game time.
    const long long frameLimit =
        _command.frames > 0 ? _command.frames : static_cast<long long>(races) * FramesPerRaceLimit;
    while (!g_stopRequested && session.FrameCount() < frameLimit && RacesLeft()) {
        BeforeFrame();
        session.RunFrame();
    }
    int exitCode = ExitCode::Ok;
    // Only the derived limit counts as failure: reaching --frames with races unfinished, or being
    // stopped by a signal, still exits with 0.
    if (races > 0 && _command.frames == 0 && RacesLeft() && !g_stopRequested) {
        exitCode = Fail(ExitCode::RunFailed, "stopped after " + std::to_string(session.FrameCount()) +
                                                 " frames with " + std::to_string(session.Races().size()) +
                                                 " of " + std::to_string(races) + " races finished");
    }
    // Flushed on every way out, so a stopped run keeps what it stored.
    if (!session.Quit()) {
        // Replaces an earlier code, though both failures use RunFailed.
        exitCode = Fail(ExitCode::RunFailed, "could not save the preferences to '" + _prefsPath + "'");
    }
    return exitCode;
}
