// The browser build's page address as its command line: which parameters are taken, how values are
// decoded, and that what comes out is read by the real command line as meant.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/WebQuery.h"

namespace {

using Strings = std::vector<std::string>;

TEST(WebQueryTest, TakesThePlayOptionsAndPassesOverTheRest) {
    struct Case {
        const char* query;
        Strings arguments;
        Strings ignored;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"?", {}, {}},
        {"?autoplay=1&seed=1", {"--autoplay", "--seed=1"}, {}},
        {"autoplay&mute=true&fixed-step=on", {"--autoplay", "--mute", "--fixed-step"}, {}},
        // Off and unreadable flag values: off is left out, an unreadable one is reported.
        {"?autoplay=0&mute=no&verbose=maybe", {}, {"verbose=maybe"}},
        {"?races=3&frames=600&log-level=info", {"--races=3", "--frames=600", "--log-level=info"}, {}},
        // Percent escapes and '+' decode; a broken escape stays as written.
        {"?monetize=200%3Afs%2C400%3Aiap", {"--monetize=200:fs,400:iap"}, {}},
        {"?log-level=in+fo&seed=%4", {"--log-level=in fo", "--seed=%4"}, {}},
        // Empty pairs are skipped; a repeated option is passed twice for the command line to judge.
        {"?&&seed=2&&seed=3&", {"--seed=2", "--seed=3"}, {}},
        // Paths and unknown parameters never reach the command line.
        {"?data-dir=/tmp&assets-dir=/x&input=/etc/passwd&screenshot=a.png&utm_source=mail",
         {},
         {"data-dir", "assets-dir", "input", "screenshot", "utm_source"}},
        {"?%64ata-dir=/tmp", {}, {"data-dir"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const WebArguments result = ArgumentsFromQuery(c.query);
        EXPECT_EQ(result.arguments, c.arguments);
        EXPECT_EQ(result.ignored, c.ignored);
    }
}

// What ParseCommandLine makes of a query, run headless so no display is needed.
std::optional<int> ParseQuery(const char* query, CommandLine& command) {
    std::vector<std::string> words{"kunai-race", "--headless"};
    for (std::string& argument : ArgumentsFromQuery(query).arguments) words.push_back(std::move(argument));
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    testing::internal::CaptureStderr();
    const std::optional<int> exitCode = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), command);
    testing::internal::GetCapturedStderr();
    return exitCode;
}

TEST(WebQueryTest, TheCommandLineReadsWhatTheQueryMeant) {
    CommandLine command;
    EXPECT_EQ(ParseQuery("?autoplay=1&seed=7&races=2&mute", command), std::nullopt);
    EXPECT_TRUE(command.autoplay);
    EXPECT_TRUE(command.mute);
    EXPECT_EQ(command.seed, 7u);
    EXPECT_EQ(command.races, 2);
}

TEST(WebQueryTest, AValueThatLooksLikeAnOptionStaysAValue) {
    CommandLine command;
    EXPECT_EQ(ParseQuery("?races=1&seed=--data-dir&monetize=/tmp", command), ExitCode::BadArguments);
    EXPECT_TRUE(command.dataDir.empty());
    CommandLine another;
    EXPECT_EQ(ParseQuery("?races=1&log-level=--data-dir=/tmp", another), ExitCode::BadArguments);
    EXPECT_TRUE(another.dataDir.empty());
}

}  // namespace
