// The screenshot service: paths stay inside the capture directory, folders are made on the way, the
// backend writes, and without a backend (headless) nothing is possible and the log says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "support/TempDirectory.h"
#include "support/TestScene.h"

namespace {

namespace fs = std::filesystem;

// Writes a stand-in file where the frame would go, or fails with a reason.
struct FakeCapture : Engine::ScreenCaptureBackend {
    std::vector<std::string> paths;
    bool fail = false;
    // A failing call also leaves its path in the list, so an empty list proves that the service
    // never reached the backend.
    bool CapturePng(const std::string& path, std::string* error) override {
        paths.push_back(path);
        if (fail) {
            *error = "the frame could not be read back";
            return false;
        }
        // The stream makes no folders, and this function returns true even when the file could not
        // be opened. So the file itself has to be checked to know that the service made the
        // folders first.
        std::ofstream(path) << "png";
        return true;
    }
};

TEST(ScreenCaptureTest, WithoutABackendNoCaptureIsPossible) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    TestSupport::TempDirectory dir;
    auto& capture = test.scene.GetSystem<Engine::ScreenCapture>();
    capture.SetDirectory(dir.String());
    EXPECT_FALSE(capture.CanCapture());
    EXPECT_EQ(capture.Capture("ScreenShots/a_540x960.png"), "");
    EXPECT_TRUE(log.sink.Contains(
        "Screen capture 'ScreenShots/a_540x960.png': no capture is possible without a window"));
    // A refused capture must not leave an empty folder behind either.
    EXPECT_FALSE(fs::exists(dir.Path() / "ScreenShots"));
}

TEST(ScreenCaptureTest, WritesUnderTheDirectoryAndMakesTheFolders) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    TestSupport::TempDirectory dir;
    auto& capture = test.scene.GetSystem<Engine::ScreenCapture>();
    auto backend = std::make_shared<FakeCapture>();
    capture.SetBackend(backend);
    capture.SetDirectory(dir.String());

    const std::string written = capture.Capture("ScreenShots/deep/shot_540x960.png");
    EXPECT_EQ(written, (dir.Path() / "ScreenShots/deep/shot_540x960.png").string());
    EXPECT_TRUE(fs::is_regular_file(written));
    ASSERT_EQ(backend->paths.size(), 1u);

    // The test kept its own pointer to the backend, so it can switch the same object to failing.
    // The reason written to *error must reach the log after the requested path.
    backend->fail = true;
    EXPECT_EQ(capture.Capture("again.png"), "");
    EXPECT_TRUE(log.sink.Contains("Screen capture 'again.png': the frame could not be read back"));
}

TEST(ScreenCaptureTest, RefusesPathsThatLeaveTheDirectory) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    TestSupport::TempDirectory dir;
    auto& capture = test.scene.GetSystem<Engine::ScreenCapture>();
    auto backend = std::make_shared<FakeCapture>();
    capture.SetBackend(backend);

    // No directory yet: never the current directory.
    EXPECT_EQ(capture.Capture("shot.png"), "");
    EXPECT_TRUE(log.sink.Contains("no capture directory is set"));

    capture.SetDirectory(dir.String());
    struct Case {
        const char* path;
        bool allowed;
    };
    // In "a/../../shot.png" the first ".." only cancels "a", and the second climbs above the
    // directory. "..hidden.png" is an ordinary file name that begins with two dots, so a plain
    // prefix test for ".." would wrongly refuse it.
    for (const Case& c :
         {Case{"/tmp/shot.png", false}, Case{"../shot.png", false}, Case{"a/../../shot.png", false},
          Case{"", false}, Case{"a/./b.png", true}, Case{"..hidden.png", true}}) {
        // An empty result from Resolve stands for a refusal.
        EXPECT_EQ(!capture.Resolve(c.path).empty(), c.allowed) << c.path;
    }
    EXPECT_EQ(capture.Capture("../escape.png"), "");
    // The backend was set from the start, so this also covers the earlier call made without a
    // directory.
    EXPECT_TRUE(backend->paths.empty());
    // "../escape.png" would land beside the temporary directory, hence the look into its parent.
    EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "escape.png"));
}

}  // namespace
