/*
 * Plays every level of a catalogue headless with scripted fingers and sums the races up into a
 * report, as text or JSON. RunBalance splits the work into jobs, one game session each, and plays
 * them in this process or in forked workers that share a job counter and send races back through
 * pipes as text lines. RunJob drives one session frame by frame and emits a race as it finishes.
 * SummariseBalance then groups and sorts the races, so the order in which they arrive does not
 * reach the report. RunBalanceCommand ties loading, playing and printing together.
 */
#include "app/Balance.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/GameManager.h"
#include "game/presentation/UIController.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"

namespace {

// The centre tapper's point, and the start-only finger's: low on the screen the ground shows behind
// the player's character, so that tap starts the race and aims at nothing.
constexpr glm::vec2 CentreShare{0.5f, 0.5f};
constexpr glm::vec2 StartOnlyShare{0.5f, 0.04f};
// The centre tapper taps once a second.
constexpr double TapInterval = 1.0;

// A finger of the report: looks at the game the way the executable's fingers do, once before each frame.
class BalancePlayer {
public:
    // Players are destroyed through a unique_ptr to this base, so the destructor has to be
    // virtual.
    virtual ~BalancePlayer() = default;
    virtual void Update() = 0;
};

class AutoplayerPlayer final : public BalancePlayer {
public:
    AutoplayerPlayer(GameSession& session, const Autoplayer::Settings& settings)
        : _player(session, settings) {}
    void Update() override { _player.Update(); }

private:
    Autoplayer _player;
};

// Taps one screen point: to start a race and, every `interval` seconds while it runs (0: never).
class SteadyTapper final : public BalancePlayer {
public:
    SteadyTapper(GameSession& session, glm::vec2 share, double interval)
        : _session(session), _share(share), _interval(interval) {}

    void Update() override {
        const int frame = _session.FrameCount();
        // Leaves at least one frame without a tap between two taps: after a tap on frame 100,
        // frame 101 is skipped and 102 is the first that may tap. The initial -10 lets frame 0
        // through.
        if (frame <= _lastTapFrame + 1) return;
        const UIController& ui = *_session.Refs().ui;
        const double now = _session.GetScene().GetTime().TimeSinceStart();
        // While the tutorial is up a tap starts the race, so the interval does not apply here.
        // This is the only branch in which a tapper with interval 0 ever taps.
        if (ui.IsTutorialShown()) {
            if (frame > GameManager::StartFrameThreshold) Tap(frame, now);
            return;
        }
        if (_interval <= 0 || ui.IsLevelUpShown() || ui.IsGameOverShown()) return;
        // The small tolerance absorbs rounding in the clock: with an interval of 1, an elapsed
        // 0.9999999 s still counts as a full second instead of slipping to the next frame.
        if (now - _lastTapTime >= _interval - 1e-6) Tap(frame, now);
    }

private:
    void Tap(int frame, double now) {
        const Engine::Screen& screen = _session.GetScene().GetScreen();
        // The share is a fraction of the screen, so on a screen 1000 wide and 2000 high a share of
        // (0.5, 0.04) lands on (500, 80).
        _session.Finger().Tap(frame, {static_cast<float>(screen.width) * _share.x,
                                      static_cast<float>(screen.height) * _share.y});
        _lastTapFrame = frame;
        _lastTapTime = now;
    }

    GameSession& _session;
    glm::vec2 _share;
    double _interval;
    int _lastTapFrame = -10;
    double _lastTapTime = 0;
};

// The seed matters to the two autoplayers only; the tappers draw nothing at random.
std::unique_ptr<BalancePlayer> MakePlayer(BalanceFinger finger, GameSession& session, std::uint32_t seed) {
    switch (finger) {
        case BalanceFinger::Casual:
            return std::make_unique<AutoplayerPlayer>(session, Autoplayer::Settings{.seed = seed});
        case BalanceFinger::Skilled:
            return std::make_unique<AutoplayerPlayer>(session, Autoplayer::Skilled(seed));
        case BalanceFinger::CentreTapper:
            return std::make_unique<SteadyTapper>(session, CentreShare, TapInterval);
        case BalanceFinger::StartOnly:
            return std::make_unique<SteadyTapper>(session, StartOnlyShare, 0.0);
    }
    // Reached only for a value outside the enum. RunJob uses the player without a null check, so a
    // new finger needs its own case above.
    return nullptr;
}

// One session: a launch at `firstIndex`, then `races` races. A mid-session run replays its first
// race and then goes on to the next level after every race, won or lost.
struct Job {
    BalanceFinger finger = BalanceFinger::Casual;
    std::uint32_t seed = 1;
    int firstIndex = 0;
    int races = 1;
    bool midSession = false;

    // Race 0 and race 1 of a mid-session run both play index 0, and from then on the index trails
    // the race by one: races 0, 1, 2, 3 play levels 0, 0, 1, 2. Any other job stays on its first
    // index.
    [[nodiscard]] int LevelIndexOf(int race) const { return midSession ? std::max(race - 1, 0) : firstIndex; }
    [[nodiscard]] BalanceStart StartOf(int race) const {
        // The opening race of a mid-session run follows a launch, so it is reported as a first
        // race. That is how level 1 gets its first-race figures.
        return midSession && race > 0 ? BalanceStart::MidSession : BalanceStart::FirstRace;
    }
};

bool Plays(const std::vector<BalanceFinger>& fingers, BalanceFinger finger) {
    return std::find(fingers.begin(), fingers.end(), finger) != fingers.end();
}

// Together the jobs give each seed and finger one race per level and start. With 3 levels the long
// session plays 4 races (level 1 as first race, then levels 1 to 3 mid-session) and two short
// sessions add the first races of levels 2 and 3: 6 races, twice the level count.
std::vector<Job> MakeJobs(int levelCount, int seeds, const std::vector<BalanceFinger>& fingers) {
    std::vector<Job> jobs;
    // The long sessions first, so the workers end together.
    for (int seed = 1; seed <= seeds; ++seed) {
        for (BalanceFinger finger : AllBalanceFingers) {
            if (!Plays(fingers, finger)) continue;
            jobs.push_back({finger, static_cast<std::uint32_t>(seed), 0, levelCount + 1, true});
        }
    }
    for (int seed = 1; seed <= seeds; ++seed) {
        for (BalanceFinger finger : AllBalanceFingers) {
            if (!Plays(fingers, finger)) continue;
            // Starts at 1 because the long session already plays the first race of index 0.
            // Starting at 0 would count that race twice for each seed.
            for (int index = 1; index < levelCount; ++index) {
                jobs.push_back({finger, static_cast<std::uint32_t>(seed), index, 1, false});
            }
        }
    }
    return jobs;
}

// A race's draws, the game's and the finger's, come from its seed, level and start: a level's figures
// then depend on its own content and on what the race before it left behind (the bots' throw
// clocks), not on where earlier races happened to leave the random stream.
std::uint32_t RaceSeed(std::uint32_t seed, int levelIndex, BalanceStart start, std::uint32_t stream) {
    // Unsigned 64-bit arithmetic, so overflow wraps and is harmless. The last factor keeps start
    // and stream apart: mid-session gives 1 and 2 for streams 0 and 1, a first race gives 3 and 4.
    // The shifts and the multiplication below then mix the high bits into the 32 that are
    // returned.
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull +
                      static_cast<std::uint64_t>(levelIndex + 1) * 0xBF58476D1CE4E5B9ull +
                      (static_cast<std::uint64_t>(start) * 2 + stream + 1) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    return static_cast<std::uint32_t>(x);
}

// Emits exactly job.races races, finished or given up; RunBalance relies on that when it compares
// the count with the total. The emit callback runs inside the session's event, in the middle of a
// frame.
void RunJob(const Job& job, const BalanceOptions& options,
            const std::function<void(const BalanceRace&)>& emit) {
    // A store of its own for each job, so nothing one session saves reaches another. The session
    // gets a raw pointer to it, hence the declaration before the session: locals are destroyed in
    // reverse order.
    std::unique_ptr<Engine::PrefsStore> prefs = Engine::PrefsStore::CreateInMemory();
    // The level index the game stores and reads at launch.
    if (job.firstIndex > 0) prefs->SetInt("CurrentLevel", job.firstIndex);
    GameSession::Options sessionOptions;
    sessionOptions.seed = job.seed;
    sessionOptions.prefs = prefs.get();
    sessionOptions.catalogue = options.catalogue;
    sessionOptions.tuning = options.tuning;
    GameSession session(std::move(sessionOptions));
    // Declared after the session because the player refers to it and has to be destroyed first.
    std::unique_ptr<BalancePlayer> player;
    // Called before each race's level loads.
    const auto newRace = [&](int index) {
        const int level = job.LevelIndexOf(index);
        // Stream 0 feeds the game and stream 1 the finger, so the two do not share a sequence of
        // draws. The finger is also built anew, so no timers or tap history carry over from the
        // race before.
        session.GetScene().GetRandom().SetSeed(RaceSeed(job.seed, level, job.StartOf(index), 0));
        player = MakePlayer(job.finger, session, RaceSeed(job.seed, level, job.StartOf(index), 1));
    };
    newRace(0);

    // One record reused for all races of the session. The subscriptions below count into it while
    // a race runs, and the finish handler fills in the rest before emitting it.
    BalanceRace race;
    race.finger = job.finger;
    race.seed = job.seed;
    const GameSceneRefs& refs = session.Refs();
    // Zeroes the counts at each level start, so pulls, misses and fevers belong to a single race.
    refs.gameManager->LevelStartEvent.Subscribe([&race](int) { race.pulls = race.misses = race.fevers = 0; });
    refs.playerParts.thrower->HitStartEvent.Subscribe([&race] { ++race.pulls; });
    refs.playerParts.thrower->MissShootEvent.Subscribe([&race] { ++race.misses; });
    refs.playerParts.fever->FeverStartEvent.Subscribe([&race] { ++race.fevers; });

    int done = 0;
    bool awaitingPopup = false;
    session.RaceFinishedEvent.Subscribe([&](const RaceResult& result) {
        // Here `done` is still the index of the race that just ended; it moves on only after the
        // emit.
        race.start = job.StartOf(done);
        race.levelNumber = result.levelNumber;
        race.place = result.place;
        race.seconds = result.seconds;
        emit(race);
        ++done;
        awaitingPopup = true;
    });

    // Turns the limit in game seconds into a number of frames, so the cut-off falls on the same
    // frame however fast the machine is.
    const long long frameLimit = static_cast<long long>(options.raceTimeLimit / Tuning::FrameTime);
    long long raceFrames = 0;
    UIController& ui = *refs.ui;
    while (done < job.races) {
        // The finish event comes before its popup, so frames keep running until one of the two
        // popups is up. The flag makes sure each finish presses a button once. After the last race
        // the loop ends without waiting.
        if (awaitingPopup && (ui.IsLevelUpShown() || ui.IsGameOverShown())) {
            awaitingPopup = false;
            raceFrames = 0;
            // Seeds before the button is pressed, so draws made while the next level is set up
            // already come from the new race's seed.
            newRace(done);
            // After the first race of a mid-session run the replay handler is called even if the
            // race was won, and after later ones the next-level handler even if it was lost. This
            // keeps the session in step with LevelIndexOf.
            if (job.midSession && done == 1) {
                ui.OnReplayBtnClick();
            } else {
                ui.OnNextLevelBtnClick();
            }
        }
        // The count restarts only when a popup is answered, so frames spent waiting for a popup
        // use up the same budget.
        if (++raceFrames > frameLimit) {
            // A race that never ends: it and the rest of the session count as lost.
            for (; done < job.races; ++done) {
                BalanceRace lost = race;
                lost.start = job.StartOf(done);
                // No result exists for a race given up, so the level comes from the job's own
                // plan, turned from a 0-based index into a 1-based number.
                lost.levelNumber = job.LevelIndexOf(done) + 1;
                lost.place = 0;
                lost.seconds = options.raceTimeLimit;
                emit(lost);
            }
            break;
        }
        // The finger acts before the frame runs, so its tap is there for that same frame.
        player->Update();
        session.RunFrame();
    }
}

int TotalRaces(const std::vector<Job>& jobs) {
    int total = 0;
    for (const Job& job : jobs) total += job.races;
    return total;
}

// "finger start seed level place seconds pulls misses fevers", one race a line.
std::string EncodeRace(const BalanceRace& race) {
    char line[160];
    std::snprintf(line, sizeof(line), "%d %d %u %d %d %.17g %d %d %d\n", static_cast<int>(race.finger),
                  static_cast<int>(race.start), race.seed, race.levelNumber, race.place, race.seconds,
                  race.pulls, race.misses, race.fevers);
    return line;
}

// Field order must match EncodeRace. On false the race may be partly filled, so the caller has to
// drop it.
bool DecodeRace(const std::string& line, BalanceRace& race) {
    int finger = 0, start = 0;
    unsigned seed = 0;
    const int read =
        std::sscanf(line.c_str(), "%d %d %u %d %d %lg %d %d %d", &finger, &start, &seed, &race.levelNumber,
                    &race.place, &race.seconds, &race.pulls, &race.misses, &race.fevers);
    race.finger = static_cast<BalanceFinger>(finger);
    race.start = static_cast<BalanceStart>(start);
    race.seed = seed;
    return read == 9;
}

// "balance: 120/840 races (14%)": rewritten in place on a terminal, else a line every tenth.
class Progress {
public:
    Progress(std::ostream* out, bool inPlace, int total) : _out(out), _inPlace(inPlace), _total(total) {}
    ~Progress() {
        // Ends the line that was being rewritten, so later terminal output starts on a fresh one.
        // Nothing is written if no progress was shown.
        if (_out && _inPlace && _shownPercent >= 0) *_out << "\n" << std::flush;
    }
    void Add(int races) {
        _done += races;
        if (!_out) return;
        const int percent = _total > 0 ? _done * 100 / _total : 100;
        const int step = _inPlace ? 1 : 10;
        // Prints only when the percentage enters a new step. With lines per tenth, 120 of 840 is
        // 14% and falls in step 1, so after a line at 11% nothing more appears until 20%. The
        // first call prints whatever the value.
        if (_shownPercent >= 0 && percent / step == _shownPercent / step) return;
        _shownPercent = percent;
        *_out << (_inPlace ? "\r" : "") << "balance: " << _done << "/" << _total << " races (" << percent
              << "%)" << (_inPlace ? "" : "\n") << std::flush;
    }

private:
    std::ostream* _out;
    bool _inPlace;
    int _total;
    int _done = 0;
    int _shownPercent = -1;
};

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        // A pipe may take only part of the text, so the loop goes on from what was written, and a
        // call interrupted by a signal is tried again.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Runs the jobs in `workers` child processes that take the next job from a shared counter and send
// each race back as a line.
bool RunInWorkers(const std::vector<Job>& jobs, const BalanceOptions& options, int workers,
                  std::vector<BalanceRace>& races, Progress& progress, std::string& error) {
    // Shared anonymous memory, mapped before the forks, is one counter for all the children. An
    // ordinary variable would be copied into each child, and every worker would then play every
    // job.
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        error = std::string("cannot share the job counter: ") + std::strerror(errno);
        return false;
    }
    auto* next = new (shared) std::atomic<int>(0);

    // The parent's view of a child: `fd` is the read end of its pipe and turns -1 once closed, and
    // `pending` holds bytes of a line whose newline has not arrived yet.
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending;
    };
    std::vector<Worker> running;
    // Empties the stdio buffers before forking; otherwise a child would inherit unwritten text and
    // could print it a second time.
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            // A failure here stops further starts but not the workers already running. They are
            // still read and waited for below, and the error set here makes the function return
            // false.
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherits the read ends of workers started earlier. Closing them leaves the
            // parent as the only reader, so a write to a pipe the parent has closed fails instead
            // of blocking.
            for (const Worker& other : running) ::close(other.fd);
            Engine::Log::SetTerminalEnabled(false);
            bool ok = true;
            try {
                // Each fetch_add hands out an index once, so no two workers play the same job, and
                // a slow job holds up only its own worker. After a failed write or an exception
                // the worker takes no more jobs.
                for (int j = next->fetch_add(1); ok && j < static_cast<int>(jobs.size());
                     j = next->fetch_add(1)) {
                    RunJob(jobs[static_cast<size_t>(j)], options,
                           [&](const BalanceRace& race) { ok = ok && WriteAll(fds[1], EncodeRace(race)); });
                }
            } catch (...) {
                ok = false;
            }
            ::close(fds[1]);
            ::_exit(ok ? 0 : 1);
        }
        ::close(fds[1]);
        // The parent has just closed its write end, before the next fork. Were it still open here
        // or in a later child, the end of this worker's output would never show up as end of file.
        running.push_back({pid, fds[0], {}});
    }

    std::vector<pollfd> polls;
    bool decoded = true;
    for (;;) {
        polls.clear();
        for (const Worker& worker : running) {
            if (worker.fd >= 0) polls.push_back({worker.fd, POLLIN, 0});
        }
        if (polls.empty()) break;
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("waiting for the workers failed: ") + std::strerror(errno);
            break;
        }
        for (Worker& worker : running) {
            if (worker.fd < 0) continue;
            // Matched by descriptor, since finished workers are left out of the poll list and
            // positions in the two lists differ.
            const auto it =
                std::find_if(polls.begin(), polls.end(), [&](const pollfd& p) { return p.fd == worker.fd; });
            if (it == polls.end() || it->revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(worker.fd, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR) continue;
            // End of file means the worker is done or gone; its exit status, read further down,
            // tells which. A read error closes the pipe as well.
            if (n <= 0) {
                ::close(worker.fd);
                worker.fd = -1;
                continue;
            }
            worker.pending.append(buffer, static_cast<size_t>(n));
            int received = 0;
            // One read can hold several lines or stop in the middle of one. Complete lines are
            // taken off the front, and the rest waits for the next read.
            for (size_t end; (end = worker.pending.find('\n')) != std::string::npos;) {
                BalanceRace race;
                if (DecodeRace(worker.pending.substr(0, end), race)) {
                    races.push_back(race);
                    ++received;
                } else {
                    decoded = false;
                }
                worker.pending.erase(0, end + 1);
            }
            progress.Add(received);
        }
    }
    bool workersOk = true;
    for (const Worker& worker : running) {
        // Still open only if polling failed. Closing it before the wait matters: a worker blocked
        // on a full pipe would otherwise never exit, and waitpid would hang.
        if (worker.fd >= 0) ::close(worker.fd);
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            workersOk = false;
            // The first error is kept, so a failed start or poll is not hidden by the worker
            // failures that follow from it.
            if (error.empty()) {
                error = WIFSIGNALED(status) ? "a worker stopped on signal " + std::to_string(WTERMSIG(status))
                                            : "a worker failed";
            }
        }
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    if (!decoded && error.empty()) error = "a worker sent a malformed race";
    return workersOk && decoded && error.empty();
}

// Takes a copy so that sorting leaves the caller's order alone. An even count averages the middle
// pair: 1, 2, 3, 4 gives 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) * 0.5;
}

// The position in AllBalanceFingers, which differs from the enum value: Skilled comes out as 0 and
// Casual as 1. SummariseBalance uses it to index that array, so every finger has to be listed
// there.
int FingerOrder(BalanceFinger finger) {
    const auto* it = std::find(std::begin(AllBalanceFingers), std::end(AllBalanceFingers), finger);
    return static_cast<int>(it - std::begin(AllBalanceFingers));
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// With `right` the fill goes in front, so Pad("7", 2, true) gives " 7". Text that is too long is
// returned whole, never cut.
std::string Pad(std::string text, size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

double Rounded(double value) {
    return std::round(value * 1000) / 1000;
}

}  // namespace

const char* BalanceFingerName(BalanceFinger finger) {
    switch (finger) {
        case BalanceFinger::Casual:
            return "casual";
        case BalanceFinger::Skilled:
            return "skilled";
        case BalanceFinger::CentreTapper:
            return "centre-tapper";
        case BalanceFinger::StartOnly:
            return "start-only";
    }
    return "?";
}

// Compares with the names BalanceFingerName gives, so both directions share one spelling. The
// match is exact, case included.
std::optional<BalanceFinger> BalanceFingerNamed(std::string_view name) {
    for (BalanceFinger finger : AllBalanceFingers) {
        if (name == BalanceFingerName(finger)) return finger;
    }
    return std::nullopt;
}

const char* BalanceStartName(BalanceStart start) {
    return start == BalanceStart::MidSession ? "mid-session" : "first-race";
}

const BalanceRow* BalanceReport::Find(BalanceStart start, int levelNumber, BalanceFinger finger) const {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const BalanceRow& row) {
        return row.start == start && row.levelNumber == levelNumber && row.finger == finger;
    });
    // Points into `rows`, so the result is valid only while the report lives and its rows are not
    // changed.
    return it == rows.end() ? nullptr : &*it;
}

std::optional<BalanceReport> RunBalance(const BalanceOptions& options, std::string& error) {
    const int levelCount = static_cast<int>(options.catalogue.levels.size());
    if (levelCount == 0) {
        error = "the catalogue has no level";
        return std::nullopt;
    }
    if (options.fingers.empty()) {
        error = "no finger to play";
        return std::nullopt;
    }
    const std::vector<Job> jobs = MakeJobs(levelCount, options.seeds, options.fingers);
    int workers =
        options.workers > 0 ? options.workers : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which becomes one worker here. More workers than jobs
    // would sit idle, so 8 workers for 3 jobs become 3. The inner max keeps the upper bound at 1
    // when there are no jobs, as clamp needs bounds in order.
    workers = std::clamp(workers, 1, std::max(1, static_cast<int>(jobs.size())));

    std::vector<BalanceRace> races;
    Progress progress(options.progress, options.progressInPlace, TotalRaces(jobs));
    // A single worker needs no fork, so the races are played here and go straight into the list.
    if (workers == 1) {
        for (const Job& job : jobs) {
            RunJob(job, options, [&](const BalanceRace& race) {
                races.push_back(race);
                progress.Add(1);
            });
        }
    } else if (!RunInWorkers(jobs, options, workers, races, progress, error)) {
        return std::nullopt;
    }
    if (static_cast<int>(races.size()) != TotalRaces(jobs)) {
        error = "the workers played " + std::to_string(races.size()) + " of " +
                std::to_string(TotalRaces(jobs)) + " races";
        return std::nullopt;
    }
    BalanceReport report = SummariseBalance(races, options.catalogue, options.seeds);
    // The summary has rows for every finger, played or not. Without this step a finger left out
    // would show up as one that won no races.
    std::erase_if(report.rows, [&](const BalanceRow& row) { return !Plays(options.fingers, row.finger); });
    return report;
}

BalanceReport SummariseBalance(const std::vector<BalanceRace>& races,
                               const LevelCatalogueDescription& catalogue, int seeds) {
    // Keyed so the rows come out in report order whatever order the races arrived in.
    using Key = std::tuple<int, int, int>;
    std::map<Key, std::vector<const BalanceRace*>> groups;
    const int levelCount = static_cast<int>(catalogue.levels.size());
    for (BalanceStart start : {BalanceStart::MidSession, BalanceStart::FirstRace}) {
        for (int level = 1; level <= levelCount; ++level) {
            for (BalanceFinger finger : AllBalanceFingers) {
                // Indexing creates the empty group, so a combination without races still gets its
                // row. The key sorts by start, then level, then finger, which is the report's
                // order.
                groups[{static_cast<int>(start), level, FingerOrder(finger)}];
            }
        }
    }
    for (const BalanceRace& race : races) {
        groups[{static_cast<int>(race.start), race.levelNumber, FingerOrder(race.finger)}].push_back(&race);
    }

    BalanceReport report;
    report.seeds = seeds;
    for (auto& [key, group] : groups) {
        // Seed order, so sums come out the same whatever order the workers finished in.
        std::sort(group.begin(), group.end(),
                  [](const BalanceRace* a, const BalanceRace* b) { return a->seed < b->seed; });
        BalanceRow row;
        row.start = static_cast<BalanceStart>(std::get<0>(key));
        row.levelNumber = std::get<1>(key);
        row.finger = AllBalanceFingers[std::get<2>(key)];
        if (row.levelNumber >= 1 && row.levelNumber <= levelCount)
            row.levelName = catalogue.levels[static_cast<size_t>(row.levelNumber - 1)].name;
        row.races = static_cast<int>(group.size());
        std::vector<double> times;
        for (const BalanceRace* race : group) {
            if (race->place == 1) ++row.wins;
            if (race->place == 0) ++row.unfinished;
            if (race->fevers > 0) ++row.feverRaces;
            row.pulls += race->pulls;
            row.misses += race->misses;
            row.fevers += race->fevers;
            times.push_back(race->seconds);
        }
        // An empty group keeps its zeros; it has no minimum to take and its race count of 0 cannot
        // be a divisor. Up to here pulls, misses and fevers are sums, and the divisions below turn
        // them into means.
        if (!times.empty()) {
            row.timeMedian = Median(times);
            row.timeMin = *std::min_element(times.begin(), times.end());
            row.timeMax = *std::max_element(times.begin(), times.end());
            row.pulls /= row.races;
            row.misses /= row.races;
            row.fevers /= row.races;
        }
        report.rows.push_back(std::move(row));
    }
    return report;
}

std::string FormatBalanceTable(const BalanceReport& report) {
    std::string text = "Balance over seeds 1-" + std::to_string(report.seeds) +
                       ": win rate, race time (s), pulls, misses and fevers per race, races with a fever\n";
    size_t nameWidth = 5;
    // The extra 4 covers a two-digit level number, the space after it and one space before the
    // next column: a name of 10 characters gives a width of 14.
    for (const BalanceRow& row : report.rows) nameWidth = std::max(nameWidth, row.levelName.size() + 4);
    const std::string header = Pad("level", nameWidth, false) + Pad("finger", 15, false) +
                               Pad("wins", 6, true) + Pad("median", 8, true) + Pad("min", 7, true) +
                               Pad("max", 7, true) + Pad("pulls", 7, true) + Pad("misses", 8, true) +
                               Pad("fevers", 8, true) + Pad("fever", 7, true) + "\n";
    std::optional<BalanceStart> shown;
    for (const BalanceRow& row : report.rows) {
        // `shown` starts empty and so differs from any start, which makes the first row print a
        // heading too. One heading per start relies on the rows being grouped by start.
        if (shown != row.start) {
            shown = row.start;
            text += "\n";
            text += row.start == BalanceStart::MidSession ? "Mid-session (each race follows another)\n"
                                                          : "First race after a launch\n";
            text += header;
        }
        std::string line =
            Pad(Pad(std::to_string(row.levelNumber), 2, true) + " " + row.levelName, nameWidth, false);
        line += Pad(BalanceFingerName(row.finger), 15, false);
        line += Pad(Fixed(row.WinRate() * 100, 0) + "%", 6, true);
        line += Pad(Fixed(row.timeMedian, 1), 8, true) + Pad(Fixed(row.timeMin, 1), 7, true) +
                Pad(Fixed(row.timeMax, 1), 7, true);
        line += Pad(Fixed(row.pulls, 1), 7, true) + Pad(Fixed(row.misses, 1), 8, true) +
                Pad(Fixed(row.fevers, 2), 8, true);
        line += Pad(Fixed(row.FeverRaceRate() * 100, 0) + "%", 7, true);
        if (row.unfinished > 0) line += "  (" + std::to_string(row.unfinished) + " unfinished)";
        text += line + "\n";
    }
    return text;
}

std::string FormatBalanceJson(const BalanceReport& report) {
    // The ordered variant keeps keys in the order they are added, so the output has a stable
    // layout.
    nlohmann::ordered_json json;
    json["seeds"] = report.seeds;
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const BalanceRow& row : report.rows) {
        nlohmann::ordered_json entry;
        entry["start"] = BalanceStartName(row.start);
        entry["level"] = row.levelNumber;
        entry["name"] = row.levelName;
        entry["finger"] = BalanceFingerName(row.finger);
        entry["races"] = row.races;
        entry["wins"] = row.wins;
        entry["winRate"] = Rounded(row.WinRate());
        entry["unfinished"] = row.unfinished;
        entry["time"] = {{"median", Rounded(row.timeMedian)},
                         {"min", Rounded(row.timeMin)},
                         {"max", Rounded(row.timeMax)}};
        entry["pulls"] = Rounded(row.pulls);
        entry["misses"] = Rounded(row.misses);
        entry["fevers"] = Rounded(row.fevers);
        entry["feverRaces"] = row.feverRaces;
        rows.push_back(std::move(entry));
    }
    json["rows"] = std::move(rows);
    return json.dump(2) + "\n";
}

BalanceOutcome RunBalanceCommand(const BalanceCommand& command, std::string& message) {
    ContentReport content;
    BalanceOptions options;
    options.catalogue = LoadLevelCatalogue(command.levelsDir, Tuning::BotLimits, content);
    if (!content.Ok()) {
        message = "the level content in '" + command.levelsDir + "' has " +
                  std::to_string(content.errors.size()) + " error(s), listed above";
        return BalanceOutcome::BadContent;
    }
    options.seeds = command.seeds;
    options.workers = command.workers;
    if (!command.fingers.empty()) options.fingers = command.fingers;
    // Progress goes to stderr, so redirecting stdout captures the report without progress lines.
    // When stderr is not a terminal, separate lines replace the rewriting in place.
    options.progress = &std::cerr;
    options.progressInPlace = ::isatty(STDERR_FILENO) != 0;
    const std::optional<BalanceReport> report = RunBalance(options, message);
    if (!report) {
        message = "--balance: " + message;
        return BalanceOutcome::Failed;
    }
    std::cout << (command.json ? FormatBalanceJson(*report) : FormatBalanceTable(*report)) << std::flush;
    return BalanceOutcome::Printed;
}
