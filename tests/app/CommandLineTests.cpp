// The executable's command line: what it accepts, and the exit code and message of what it refuses,
// for the window run as for the headless one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"

namespace {

// What one parse left behind. An empty exitCode means that the arguments were accepted and the
// program would go on to run; a value means that it would end with that code.
struct Parsed {
    std::optional<int> exitCode;
    std::string errors;
    CommandLine command;
};

// Parses a command line given without the program's name and keeps what was written to stderr, so
// that a test can look for the reason of a refusal.
Parsed Parse(std::vector<const char*> arguments) {
    // By convention the first argument is the program's own name, so one is put in front of the
    // test's list.
    arguments.insert(arguments.begin(), "kunai-race");
    Parsed parsed;
    testing::internal::CaptureStderr();
    // Standard output is captured only to keep the help and version texts out of the test log; its
    // content is dropped below.
    testing::internal::CaptureStdout();
    parsed.exitCode = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), parsed.command);
    testing::internal::GetCapturedStdout();
    parsed.errors = testing::internal::GetCapturedStderr();
    return parsed;
}

// Each message is a fragment to be found in the error output. Some rows give only the option's
// name, which proves that the right option was blamed and leaves the rest of the wording free.
TEST(CommandLineTest, RefusesBadArgumentsWithExitTwoAndTheReason) {
    struct Case {
        std::vector<const char*> arguments;
        const char* message;
    };
    const Case cases[] = {
        // An unknown ad or purchase command is refused before anything runs, in either run.
        {{"--headless", "--frames", "10", "--monetize", "20:bogus"}, "unknown command 'bogus'"},
        {{"--frames", "10", "--monetize", "20:fs,30:bogus"}, "unknown command 'bogus'"},
        {{"--headless", "--frames", "10", "--monetize", "fs"}, "'fs' is not FRAME:COMMAND"},
        {{"--headless"}, "--headless needs --frames N or --races N"},
        {{"--headless", "--frames", "0"}, "--frames"},
        {{"--headless", "--races", "2", "--bogus"}, "--bogus"},
        {{"--headless", "--races", "2", "--input", "/nonexistent/input.txt"}, "--input"},
        {{"--window-size", "800"}, "--window-size: '800' is not WIDTHxHEIGHT"},
        {{"--window-size", "20x20"}, "--window-size: '20x20' has a side outside 160 to 16384"},
        {{"--window-size"}, "--window-size"},
        {{"--headless", "--frames", "5", "--log-level", "loud"}, "--log-level: 'loud' is not info"},
        {{"--headless", "--frames", "5", "-v", "-q"}, "excludes"},
        {{"--headless", "--frames", "5", "--assets-dir", "/nonexistent/assets"},
         "/nonexistent/assets (--assets-dir: does not exist)"},
        // An empty directory would silently mean the default one.
        {{"--headless", "--races", "2", "--data-dir", ""}, "--data-dir: the directory is empty"},
        // Nothing is drawn without the window: a screenshot there would silently not be taken.
        {{"--headless", "--frames", "10", "--screenshot", "shot.png"}, "--screenshot needs the window"},
        {{"--headless", "--frames", "10", "--at-frame", "5"}, "--at-frame needs the window"},
        {{"--balance", "--fingers", "skilled,lucky"}, "--fingers: no finger is called 'lucky'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Parsed parsed = Parse(c.arguments);
        // An empty optional never equals a value, so a command line that is wrongly accepted fails
        // here too.
        EXPECT_EQ(parsed.exitCode, ExitCode::BadArguments);
        EXPECT_NE(parsed.errors.find(c.message), std::string::npos) << parsed.errors;
    }
}

TEST(CommandLineTest, HelpAndVersionEndTheProgramWithExitZero) {
    // Ok is a value and not an empty result: the program is to end here with 0, where an accepted
    // run would leave exitCode empty.
    EXPECT_EQ(Parse({"--help"}).exitCode, ExitCode::Ok);
    EXPECT_EQ(Parse({"--version"}).exitCode, ExitCode::Ok);
}

TEST(CommandLineTest, WindowLogAndLevelCheckOptions) {
    struct Case {
        std::vector<const char*> arguments;
        Engine::LogLevel level;
    };
    // The first row checks the default; the others check a short flag, a long flag and a level
    // given by name in capitals.
    const Case cases[] = {
        {{"--headless", "--frames", "5"}, Engine::LogLevel::Warning},  // no information lines by default
        {{"--headless", "--frames", "5", "-v"}, Engine::LogLevel::Info},
        {{"--headless", "--frames", "5", "--quiet"}, Engine::LogLevel::Error},
        {{"--headless", "--frames", "5", "--log-level", "EXCEPTION"}, Engine::LogLevel::Exception},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.arguments);
        // Asserted before the command is read, so that a refusal shows its message and not a
        // puzzling wrong level.
        ASSERT_EQ(parsed.exitCode, std::nullopt) << parsed.errors;
        EXPECT_EQ(parsed.command.logLevel, c.level);
    }
    // The window options are accepted together with --headless, unlike --screenshot and
    // --at-frame, which are refused there.
    const Parsed window = Parse({"--headless", "--window-size", "720x1280", "--fullscreen", "--frames", "3"});
    ASSERT_EQ(window.exitCode, std::nullopt) << window.errors;
    EXPECT_EQ(window.command.windowSize, (WindowSize{720, 1280}));
    EXPECT_TRUE(window.command.fullscreen);
    // Without the option the size stays empty, so the program can tell a size that was not asked
    // for from one that was.
    EXPECT_EQ(Parse({"--frames", "3"}).command.windowSize, std::nullopt);

    // The level check needs neither a display nor a stop condition.
    const Parsed check = Parse({"--check-levels", "somewhere"});
    // Neither --headless nor --frames is given here, yet the line is accepted.
    ASSERT_EQ(check.exitCode, std::nullopt) << check.errors;
    EXPECT_EQ(check.command.checkLevelsDir, "somewhere");
    // Nor does the balance report, which plays only the fingers named.
    const Parsed balance = Parse({"--balance", "--seeds", "4", "--fingers", "start-only,skilled"});
    ASSERT_EQ(balance.exitCode, std::nullopt) << balance.errors;
    EXPECT_TRUE(balance.command.balance);
    EXPECT_EQ(balance.command.balanceReport.seeds, 4);
    // The fingers are kept in the order they were named.
    EXPECT_EQ(balance.command.balanceReport.fingers,
              (std::vector<BalanceFinger>{BalanceFinger::StartOnly, BalanceFinger::Skilled}));
    // A given assets folder is the one used.
    const Parsed assets = Parse({"--headless", "--frames", "5", "--assets-dir", KUNAI_ASSETS_DIR});
    ASSERT_EQ(assets.exitCode, std::nullopt) << assets.errors;
    // The levels folder is not an option of its own here; it follows from the assets folder with
    // "/levels" added.
    EXPECT_EQ(assets.command.levelsDir, std::string(KUNAI_ASSETS_DIR) + "/levels");
}

TEST(CommandLineTest, AcceptedArgumentsFillTheCommand) {
    // The two monetize steps are given out of order on purpose, frame 40 before frame 20, to show
    // that they are sorted.
    const Parsed parsed = Parse({"--headless", "--autoplay", "--races", "3", "--seed", "9", "--monetize",
                                 "40:iap,20:fs", "--data-dir", "/tmp/somewhere", "--print-analytics"});
    ASSERT_EQ(parsed.exitCode, std::nullopt) << parsed.errors;
    const CommandLine& command = parsed.command;
    EXPECT_TRUE(command.headless);
    EXPECT_TRUE(command.autoplay);
    EXPECT_EQ(command.races, 3);
    // --races is a stop condition by itself, so frames keeps its 0 for "not given".
    EXPECT_EQ(command.frames, 0);
    EXPECT_EQ(command.seed, 9u);
    EXPECT_EQ(command.dataDir, "/tmp/somewhere");
    EXPECT_TRUE(command.printAnalytics);
    ASSERT_EQ(command.monetization.Steps().size(), 2u);
    // The step for frame 20 was written second and comes first, and its command has moved with it.
    EXPECT_EQ(command.monetization.Steps()[0].frame, 20);
    EXPECT_EQ(command.monetization.Steps()[0].command, "fs");
    // No --assets-dir was given, so this is the default folder.
    EXPECT_EQ(command.levelsDir, std::string(KUNAI_ASSETS_DIR) + "/levels");
}

}  // namespace
