#pragma once
// The balance report: every level of a catalogue played headless by built-in fingers, as the first
// race after a launch and mid-session, summed up per level and finger (win rate, race time,
// pulls, misses and fevers per race).
//
//   BalanceOptions options;
//   options.catalogue = LoadLevelCatalogue(dir, Tuning::BotLimits, report);
//   std::string error;
//   if (auto report = RunBalance(options, error)) std::cout << FormatBalanceTable(*report);
//
// Each seed plays a session per finger: level 1, level 1 again (the replay a loss offers), then every
// later level in order whatever the result, so each level's mid-session race follows another race
// of the same run, as it does for a person (the bots' throw clocks carry over). A first race is a
// fresh launch with the level's index stored. Each race's draws (the game's and a fresh finger's)
// are seeded from its seed, level and start, so a level's figures do not shift when another level
// changes. Sessions run in worker processes; the report depends only on the catalogue and the
// seeds, never on the number of workers.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"

enum class BalanceFinger {
    // The autoplayer as it plays by default.
    Casual,
    // The autoplayer with fast reactions that chains its throws.
    Skilled,
    // Taps the middle of the screen once a second.
    CentreTapper,
    // Taps to start the race, then never again.
    StartOnly,
};
inline constexpr BalanceFinger AllBalanceFingers[] = {BalanceFinger::Skilled, BalanceFinger::Casual,
                                                      BalanceFinger::CentreTapper, BalanceFinger::StartOnly};
[[nodiscard]] const char* BalanceFingerName(BalanceFinger finger);
// The finger of that name ("skilled", "casual", "centre-tapper", "start-only"), if any.
[[nodiscard]] std::optional<BalanceFinger> BalanceFingerNamed(std::string_view name);

enum class BalanceStart { MidSession, FirstRace };
[[nodiscard]] const char* BalanceStartName(BalanceStart start);

// One race of the player's character.
struct BalanceRace {
    BalanceFinger finger = BalanceFinger::Casual;
    BalanceStart start = BalanceStart::MidSession;
    std::uint32_t seed = 1;
    // 1-based, as shown to the player.
    int levelNumber = 1;
    // The player's place; 0 when the race did not end within the time limit (counted as lost).
    int place = 0;
    double seconds = 0;
    int pulls = 0;
    int misses = 0;
    int fevers = 0;
};

// The races of one level, finger and start, summed up.
struct BalanceRow {
    BalanceStart start = BalanceStart::MidSession;
    int levelNumber = 1;
    std::string levelName;
    BalanceFinger finger = BalanceFinger::Casual;
    int races = 0;
    int wins = 0;
    int unfinished = 0;
    // Race time, seconds.
    double timeMedian = 0;
    double timeMin = 0;
    double timeMax = 0;
    // Means per race.
    double pulls = 0;
    double misses = 0;
    double fevers = 0;
    // Races with at least one fever.
    int feverRaces = 0;

    [[nodiscard]] double WinRate() const { return races > 0 ? static_cast<double>(wins) / races : 0; }
    [[nodiscard]] double FeverRaceRate() const {
        return races > 0 ? static_cast<double>(feverRaces) / races : 0;
    }
};

struct BalanceReport {
    int seeds = 0;
    // Mid-session rows first, then the first races; each by level, then finger in AllBalanceFingers order.
    std::vector<BalanceRow> rows;

    [[nodiscard]] const BalanceRow* Find(BalanceStart start, int levelNumber, BalanceFinger finger) const;
};

struct BalanceOptions {
    LevelCatalogueDescription catalogue;
    Tuning tuning;
    // Seeds 1 to N.
    int seeds = 30;
    // The fingers played, each with its rows; the others are left out (a quicker report while tuning).
    std::vector<BalanceFinger> fingers{std::begin(AllBalanceFingers), std::end(AllBalanceFingers)};
    // Worker processes; 0: one per core; 1: in this process.
    int workers = 0;
    // Game time after which a race that has not ended is given up.
    double raceTimeLimit = 300;
    // Progress ("balance: 120/840 races (14%)") goes here, rewritten in place on a terminal;
    // nullptr: quiet.
    std::ostream* progress = nullptr;
    bool progressInPlace = false;
};

// Plays every race of the report. nullopt with the reason in `error` when a worker failed.
std::optional<BalanceReport> RunBalance(const BalanceOptions& options, std::string& error);
// Sums races up into the report's rows (the levels' names from the catalogue).
BalanceReport SummariseBalance(const std::vector<BalanceRace>& races,
                               const LevelCatalogueDescription& catalogue, int seeds);
// The report as one text table, and as JSON for tools.
std::string FormatBalanceTable(const BalanceReport& report);
std::string FormatBalanceJson(const BalanceReport& report);

// The executable's --balance: reads the catalogue in `levelsDir`, plays the report with progress on
// stderr and prints it to stdout (as JSON with `json`).
struct BalanceCommand {
    std::string levelsDir;
    int seeds = 30;
    int workers = 0;
    // Empty: every finger.
    std::vector<BalanceFinger> fingers;
    bool json = false;
};
enum class BalanceOutcome { Printed, BadContent, Failed };
// `message` says what went wrong when the outcome is not Printed.
BalanceOutcome RunBalanceCommand(const BalanceCommand& command, std::string& message);
