// The scripted finger: input files and what Engine::Input sees on each frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "game/scene/ScriptedFinger.h"
#include "support/TestScene.h"

namespace {

// Down/held/up and the position seen on each frame, as "D H U x,y" ("." for a flag not set).
std::vector<std::string> Replay(ScriptedFinger& finger, int frames) {
    // A new scene for each replay, so the pointer starts unpressed at 0,0 whatever an earlier test
    // did.
    TestSupport::TestScene test;
    Engine::Input& input = test.scene.GetInput();
    std::vector<std::string> seen;
    for (int frame = 0; frame < frames; ++frame) {
        // The steps must be fed before BeginFrame, so that the frame it begins reads them: a press
        // scripted for frame 1 shows in entry 1, the list counting from frame 0.
        finger.Feed(input, frame);
        input.BeginFrame();
        const glm::vec2 p = input.PointerPosition();
        seen.push_back(std::string(input.GetPointerDown() ? "D" : ".") + (input.GetPointer() ? "H" : ".") +
                       (input.GetPointerUp() ? "U" : ".") + " " + std::to_string(int(p.x)) + "," +
                       std::to_string(int(p.y)));
    }
    return seen;
}

TEST(ScriptedFingerTest, InputFileStepsReachTheirFrames) {
    std::string error;
    auto finger = ScriptedFinger::Parse(
        "# hold, drag, let go, then a tap\n"
        "1 press 10 20\n"
        "2 move 30 40   # drag\n"
        "\n"
        "3 release\n"
        "5 tap 7 8\n",
        "test input", error);
    ASSERT_TRUE(finger) << error;
    // A tap spans two frames, down and held on frame 5 and up on frame 6, which is why seven
    // frames are replayed. The release on frame 3 gives no position, so the pointer stays at the
    // drag's 30,40.
    EXPECT_EQ(Replay(*finger, 7), (std::vector<std::string>{"... 0,0", "DH. 10,20", ".H. 30,40", "..U 30,40",
                                                            "... 30,40", "DH. 7,8", "..U 7,8"}));
    EXPECT_TRUE(finger->IsDone());
}

TEST(ScriptedFingerTest, StepsOutOfOrderAreSortedAndAFrameKeepsItsOrder) {
    ScriptedFinger finger;
    finger.Release(4);
    finger.Press(2, {1, 1});
    finger.Move(2, {5, 5});
    // Frame 2 takes both of its steps: down from the press, and 5,5 from the move added after it.
    // The release was added first yet acts on frame 4.
    EXPECT_EQ(Replay(finger, 5),
              (std::vector<std::string>{"... 0,0", "... 0,0", "DH. 5,5", ".H. 5,5", "..U 5,5"}));
}

TEST(ScriptedFingerTest, BadLinesNameTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"10 prss 1 2", "line 1: unknown action 'prss'"},
        {"\n-3 press 1 2", "line 2: the frame must be a whole number 0 or more, got '-3'"},
        {"x press 1 2", "line 1: the frame must be a whole number"},
        {"4", "line 1: missing the action"},
        {"4 press 1", "line 1: 'press' takes a position X Y"},
        {"4 tap one two", "line 1: the position must be two numbers X Y"},
        {"4 release 1", "line 1: 'release' takes an optional position X Y"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedFinger::Parse(c.text, "input file 'in.txt'", error)) << c.text;
        // Searching backwards from position 0 matches only at the start: the error has to open
        // with the source name handed to Parse.
        EXPECT_EQ(error.rfind("input file 'in.txt' ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ScriptedFingerTest, MissingFileIsReported) {
    std::string error;
    EXPECT_FALSE(ScriptedFinger::Load("/nonexistent/input.txt", error));
    // The whole message is compared here, path included.
    EXPECT_EQ(error, "input file '/nonexistent/input.txt': cannot read it");
}

}  // namespace
