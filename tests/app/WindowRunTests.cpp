// The window run drives the game through the session's own frame step: with every frame 1/60 s
// long (unpaced), a race in the window, pop-up continuation included, is the race the headless run
// plays for the same seed and finger; and the window going away pauses the race under the "paused"
// overlay. Rendered through SDL's offscreen driver when there is no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The implementation comes with the render backend.
#include <stb/stb_image.h>

#include "app/WindowRun.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ScreenCapture.h"
#include "game/levels/PlayableCharacter.h"
#include "game/scene/GameSession.h"
#include "support/TempDirectory.h"
#include "support/TestScene.h"

namespace {

constexpr int Frames = 800;

GameSession::Options RaceOptions() {
    LevelDescription level;
    level.name = "Short";
    level.file = "short.json";
    level.botCount = 1;
    level.finishZ = 25;
    LevelWallEntry wall;
    wall.size = {4, 3, 0.6f};
    wall.position = {0, 0, 12};
    level.walls.push_back(wall);

    GameSession::Options options;
    options.seed = 7;
    options.catalogue.levels = {level};
    options.catalogue.fixedLevelIndex = 0;
    options.autoContinue = true;
    return options;
}

// A finger held from the first frame a race may start: it aims and throws, and starts every race
// again once the pop-up has been answered.
void HoldFinger(GameSession& session) {
    session.Finger().Press(31, {270, 420});
}

struct Outcome {
    std::vector<RaceResult> races;
    glm::vec3 player{0};
};

Outcome Headless() {
    GameSession session(RaceOptions());
    HoldFinger(session);
    session.RunFrames(Frames);
    return {session.Races(), session.Refs().player->GetTransform().GetPosition()};
}

TEST(WindowRunTest, TheWindowPlaysTheHeadlessRaceFrameForFramePopupContinuationIncluded) {
    TestSupport::CapturedLog log;
    const Outcome headless = Headless();
    ASSERT_GE(headless.races.size(), 2u) << "the scene must finish a race and continue after its pop-up";

    // Two software-GL threads are plenty for a 540 x 960 frame on a shared machine.
    setenv("LP_NUM_THREADS", "2", 0);
    GameSession session(RaceOptions());
    HoldFinger(session);
    WindowRunOptions options;
    options.frames = Frames;
    options.unpaced = true;
    options.offscreenWithoutDisplay = true;
    const int exitCode = RunWindowed(session, options);
    if (exitCode != 0 && session.FrameCount() == 0) GTEST_SKIP() << "no window could be opened here";
    ASSERT_EQ(exitCode, 0);

    ASSERT_EQ(session.Races().size(), headless.races.size());
    for (size_t i = 0; i < headless.races.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(session.Races()[i].levelNumber, headless.races[i].levelNumber);
        EXPECT_EQ(session.Races()[i].place, headless.races[i].place);
        EXPECT_EQ(session.Races()[i].seconds, headless.races[i].seconds);
    }
    EXPECT_EQ(session.Refs().player->GetTransform().GetPosition(), headless.player);
}

// Game code's screenshots (the scene's ScreenCapture) read the window's frames while the window run
// lasts, also when its frames are run one at a time as the browser does, and no longer once it ends.
TEST(WindowRunTest, GameCodeCapturesTheWindowsFramesUntilTheRunEnds) {
    TestSupport::CapturedLog log;
    setenv("LP_NUM_THREADS", "2", 0);
    TestSupport::TempDirectory directory("kunai-capture");
    GameSession session(RaceOptions());
    Engine::ScreenCapture& capture = session.GetScene().GetSystem<Engine::ScreenCapture>();
    capture.SetDirectory(directory.String());
    WindowRunOptions options;
    options.unpaced = true;
    options.offscreenWithoutDisplay = true;
    int exitCode = 0;
    std::unique_ptr<WindowedGame> game = WindowedGame::Open(session, options, exitCode);
    if (!game) GTEST_SKIP() << "no window could be opened here";
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(game->RunFrame());
    ASSERT_TRUE(capture.CanCapture());
    const std::string written = capture.Capture("shots/frame.png");
    ASSERT_FALSE(written.empty()) << (log.sink.Lines().empty() ? "" : log.sink.Lines().back().message);
    std::ifstream png(written, std::ios::binary);
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");

    EXPECT_EQ(game->Close(), 0);
    game.reset();
    EXPECT_FALSE(capture.CanCapture());
}

TEST(WindowSizeTest, ParsesWidthByHeightAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<WindowSize> size;
        const char* reason;
    };
    const Case cases[] = {
        {"540x960", WindowSize{540, 960}, ""},
        {"1920X1080", WindowSize{1920, 1080}, ""},
        {"160x16384", WindowSize{160, 16384}, ""},
        {"540", std::nullopt, "is not WIDTHxHEIGHT"},
        {"x960", std::nullopt, "is not WIDTHxHEIGHT"},
        {"540x", std::nullopt, "is not WIDTHxHEIGHT"},
        {"540x960x2", std::nullopt, "is not WIDTHxHEIGHT"},
        {" 540x960", std::nullopt, "is not WIDTHxHEIGHT"},
        {"+540x960", std::nullopt, "is not WIDTHxHEIGHT"},
        {"-540x960", std::nullopt, "is not WIDTHxHEIGHT"},
        {"540.5x960", std::nullopt, "is not WIDTHxHEIGHT"},
        {"wide x tall", std::nullopt, "is not WIDTHxHEIGHT"},
        {"0x960", std::nullopt, "has a side outside 160 to 16384"},
        {"159x960", std::nullopt, "has a side outside"},
        {"540x16385", std::nullopt, "has a side outside"},
        {"99999999999x960", std::nullopt, "has a side outside"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParseWindowSize(c.text, &error), c.size) << c.text;
        if (!c.size) {
            EXPECT_NE(error.find(std::string("'") + c.text + "' " + c.reason), std::string::npos) << error;
        }
    }
    EXPECT_EQ(FormatWindowSize({540, 960}), "540x960");
}

TEST(WindowSizeTest, TheWindowOpensAtTheGivenSizeAndTheNextRunRemembersIt) {
    TestSupport::CapturedLog log;
    setenv("LP_NUM_THREADS", "2", 0);
    const std::unique_ptr<Engine::PrefsStore> store = Engine::PrefsStore::CreateInMemory();
    Engine::PrefsStore& prefs = *store;
    const auto run = [&](std::optional<WindowSize> size) {
        GameSession::Options options = RaceOptions();
        options.prefs = &prefs;
        GameSession session(std::move(options));
        WindowRunOptions window;
        window.frames = 2;
        window.unpaced = true;
        window.offscreenWithoutDisplay = true;
        window.size = size;
        const int exitCode = RunWindowed(session, window);
        return std::pair{exitCode, session.GetScene().GetScreen()};
    };
    const auto [code, given] = run(WindowSize{400, 700});
    if (code != 0) GTEST_SKIP() << "no window could be opened here";
    EXPECT_EQ(prefs.GetString(WindowSizeKey), "400x700");
    EXPECT_EQ(prefs.GetInt(WindowFullscreenKey, -1), 0);
    const auto [again, remembered] = run(std::nullopt);
    ASSERT_EQ(again, 0);
    // The screen is the drawable, in pixels: the same as the points unless the display is high-DPI.
    EXPECT_EQ(remembered.width * 700, remembered.height * 400);
    EXPECT_EQ(remembered.width, given.width);

    // A remembered size that does not read is said and replaced by the default.
    prefs.SetString(WindowSizeKey, "huge");
    const auto [third, fallback] = run(std::nullopt);
    ASSERT_EQ(third, 0);
    EXPECT_TRUE(log.sink.Contains("the remembered size 'huge' is not WIDTHxHEIGHT"));
    EXPECT_EQ(fallback.width * 960, fallback.height * 540);
}

// What the window shows once it lost the focus mid-race: the race stopped under the overlay's dark
// shade with its white "PAUSED" in the middle.
TEST(WindowRunTest, LosingTheFocusPausesTheRaceUnderTheOverlay) {
    TestSupport::CapturedLog log;
    setenv("LP_NUM_THREADS", "2", 0);
    constexpr int FocusLostFrame = 90;
    GameSession session(RaceOptions());
    HoldFinger(session);
    const std::string shot = (std::filesystem::path(::testing::TempDir()) / "kunai_paused.png").string();
    WindowRunOptions options;
    options.frames = FocusLostFrame + 30;
    options.unpaced = true;
    options.offscreenWithoutDisplay = true;
    options.screenshotPath = shot;
    options.screenshotFrame = FocusLostFrame + 20;
    glm::vec3 stoppedAt{0};
    options.beforeFrame = [&] {
        if (session.FrameCount() == FocusLostFrame) session.GetScene().NotifyApplicationFocus(false);
        if (session.FrameCount() == FocusLostFrame + 1) {
            stoppedAt = session.Refs().player->GetTransform().GetPosition();
        }
        return true;
    };
    const int exitCode = RunWindowed(session, options);
    if (exitCode != 0 && session.FrameCount() == 0) GTEST_SKIP() << "no window could be opened here";
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(session.Refs().player->GetTransform().GetPosition(), stoppedAt) << "time stopped";

    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    int dark = 0, white = 0, band = 0;
    for (int y = height * 2 / 5; y < height * 3 / 5; ++y) {
        for (int x = 0; x < width; ++x) {
            const stbi_uc* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
            const int sum = p[0] + p[1] + p[2];
            dark += sum < 3 * 90 ? 1 : 0;
            white += sum > 3 * 235 ? 1 : 0;
            ++band;
        }
    }
    stbi_image_free(pixels);
    EXPECT_GT(dark, band / 2) << "the race under the shade (" << shot << ")";
    EXPECT_GT(white, 500) << "the overlay's text";
}

}  // namespace
