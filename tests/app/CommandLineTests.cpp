// The executable's command line: what it accepts, and the exit code and message of what it refuses,
// for the window run as for the headless one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"

namespace {

struct Parsed {
    std::optional<int> exitCode;
    std::string errors;
    CommandLine command;
};

Parsed Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kunai-race");
    Parsed parsed;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    parsed.exitCode = ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), parsed.command);
    testing::internal::GetCapturedStdout();
    parsed.errors = testing::internal::GetCapturedStderr();
    return parsed;
}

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Parsed parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.exitCode, ExitCode::BadArguments);
        EXPECT_NE(parsed.errors.find(c.message), std::string::npos) << parsed.errors;
    }
}

TEST(CommandLineTest, HelpEndsTheProgramWithExitZero) {
    EXPECT_EQ(Parse({"--help"}).exitCode, ExitCode::Ok);
}

TEST(CommandLineTest, AcceptedArgumentsFillTheCommand) {
    const Parsed parsed = Parse({"--headless", "--autoplay", "--races", "3", "--seed", "9", "--monetize",
                                 "40:iap,20:fs", "--data-dir", "/tmp/somewhere", "--print-analytics"});
    ASSERT_EQ(parsed.exitCode, std::nullopt) << parsed.errors;
    const CommandLine& command = parsed.command;
    EXPECT_TRUE(command.headless);
    EXPECT_TRUE(command.autoplay);
    EXPECT_EQ(command.races, 3);
    EXPECT_EQ(command.frames, 0);
    EXPECT_EQ(command.seed, 9u);
    EXPECT_EQ(command.dataDir, "/tmp/somewhere");
    EXPECT_TRUE(command.printAnalytics);
    ASSERT_EQ(command.monetization.Steps().size(), 2u);
    EXPECT_EQ(command.monetization.Steps()[0].frame, 20);
    EXPECT_EQ(command.monetization.Steps()[0].command, "fs");
    EXPECT_EQ(command.levelsDir, std::string(KUNAI_ASSETS_DIR) + "/levels");
}

}  // namespace
