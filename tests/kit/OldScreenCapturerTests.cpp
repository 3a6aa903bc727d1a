// OldScreenCapturer: a request is taken once, at the end of the frame, into "ScreenShots/" under the
// data directory with the screen's size in the name, and the prefix cannot make it a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/ScreenCapture.h"
#include "kit/tools/OldScreenCapturer.h"
#include "support/TempDirectory.h"
#include "support/TestScene.h"

namespace {

namespace fs = std::filesystem;

// Records where it was asked to write and what the frame had reached by then.
struct RecordingCapture : Engine::ScreenCaptureBackend {
    std::vector<std::string> paths;
    std::vector<std::string> moments;
    const std::string* phase = nullptr;
    bool CapturePng(const std::string& path, std::string*) override {
        paths.push_back(path);
        moments.push_back(*phase);
        std::ofstream(path) << "png";
        return true;
    }
};

// Notes the frame's late tick, so a capture can tell it came after it.
struct LateProbe : Engine::Component {
    std::string* phase = nullptr;
    void OnFrameTick() override { *phase = "frame"; }
    void OnLateFrameTick() override { *phase = "late"; }
};

TEST(OldScreenCapturerTest, FileNamesCarryThePrefixAndTheScreenSizeAndNoPath) {
    struct Case {
        const char* prefix;
        int width, height;
        const char* expected;
    };
    const Case cases[] = {
        {"Store", 1080, 1920, "ScreenShots/Store_1080x1920.png"},
        {"", 540, 960, "ScreenShots/_540x960.png"},
        {"v1.2-final_A", 2, 3, "ScreenShots/v1.2-final_A_2x3.png"},
        {"../../etc/passwd", 10, 10, "ScreenShots/.._.._etc_passwd_10x10.png"},
        {"a\\b c", 1, 1, "ScreenShots/a_b_c_1x1.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldScreenCapturer::FileName(c.prefix, c.width, c.height), c.expected);
}

TEST(OldScreenCapturerTest, ShootCapturesOnceAtTheEndOfThatFrameIntoTheDataDirectory) {
    TestSupport::TestScene test;
    TestSupport::TempDirectory data;
    auto backend = std::make_shared<RecordingCapture>();
    std::string phase;
    backend->phase = &phase;
    auto& capture = test.scene.GetSystem<Engine::ScreenCapture>();
    capture.SetBackend(backend);
    capture.SetDirectory(data.String());
    test.scene.GetScreen() = {720, 1280};
    auto& object = test.scene.CreateObject("Capturer");
    object.AddComponent<LateProbe>().phase = &phase;
    auto& capturer = object.AddComponent<OldScreenCapturer>();
    capturer.prefix = "Promo";
    test.RunFrame();
    EXPECT_TRUE(backend->paths.empty());

    capturer.shoot = true;
    test.RunFrame();
    EXPECT_FALSE(capturer.shoot);
    ASSERT_EQ(backend->paths.size(), 1u);
    EXPECT_EQ(backend->paths[0], (data.Path() / "ScreenShots" / "Promo_720x1280.png").string());
    EXPECT_EQ(backend->moments[0], "late");  // after the late ticks
    EXPECT_TRUE(fs::is_regular_file(backend->paths[0]));
    test.RunFrames(3);
    EXPECT_EQ(backend->paths.size(), 1u);
}

TEST(OldScreenCapturerTest, HeadlessItSaysNoCaptureIsPossible) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    TestSupport::TempDirectory data;
    test.scene.GetSystem<Engine::ScreenCapture>().SetDirectory(data.String());
    auto& capturer = test.scene.CreateObject("Capturer").AddComponent<OldScreenCapturer>();
    capturer.shoot = true;
    test.RunFrame();
    EXPECT_TRUE(log.sink.Contains("no capture is possible without a window"));
    EXPECT_FALSE(fs::exists(data.Path() / "ScreenShots"));
}

}  // namespace
