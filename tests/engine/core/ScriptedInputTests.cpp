// The scripted input: input files and what Engine::Input sees on each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/ScriptedInput.h"
#include "support/TestScene.h"
#include "support/Watchdog.h"

namespace {

using Engine::Key;
using Engine::ScriptedInput;

// Down/held/up and the position seen on each frame, as "D H U x,y" ("." for a flag not set).
std::vector<std::string> Replay(ScriptedInput& script, int frames) {
    TestSupport::TestScene test;
    Engine::Input& input = test.scene.GetInput();
    std::vector<std::string> seen;
    for (int frame = 0; frame < frames; ++frame) {
        // Feed has to come before BeginFrame: the tests expect a step for frame 1 to show its D
        // flag on frame 1, and the flags are read once the frame has begun.
        script.Feed(input, frame);
        input.BeginFrame();
        const glm::vec2 p = input.PointerPosition();
        seen.push_back(std::string(input.GetPointerDown() ? "D" : ".") + (input.GetPointer() ? "H" : ".") +
                       (input.GetPointerUp() ? "U" : ".") + " " + std::to_string(int(p.x)) + "," +
                       std::to_string(int(p.y)));
    }
    return seen;
}

// The same for one key, and the axes as "h,v" in tenths.
std::vector<std::string> ReplayKeys(ScriptedInput& script, Key key, int frames) {
    TestSupport::TestScene test;
    Engine::Input& input = test.scene.GetInput();
    std::vector<std::string> seen;
    for (int frame = 0; frame < frames; ++frame) {
        script.Feed(input, frame);
        input.BeginFrame();
        // Rounding rather than cutting keeps an axis a hair below full, such as 0.99999, at 10
        // instead of 9.
        const auto tenths = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 10))); };
        seen.push_back(std::string(input.GetKeyDown(key) ? "D" : ".") + (input.GetKey(key) ? "H" : ".") +
                       (input.GetKeyUp(key) ? "U" : ".") + " " + tenths(input.GetAxis("Horizontal")) + "," +
                       tenths(input.GetAxis("Vertical")));
    }
    return seen;
}

// D and U each last one frame, while H stays for as long as the pointer is down. The release on
// frame 3 names no position, so 30,40 stays. The tap on 5 goes down there and up on 6, so all
// seven frames are needed before IsDone can hold.
TEST(ScriptedInputTest, InputFileStepsReachTheirFrames) {
    std::string error;
    auto script = ScriptedInput::Parse(
        "# hold, drag, let go, then a tap\n"
        "1 press 10 20\n"
        "2 move 30 40   # drag\n"
        "\n"
        "3 release\n"
        "5 tap 7 8\n",
        "test input", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(Replay(*script, 7), (std::vector<std::string>{"... 0,0", "DH. 10,20", ".H. 30,40", "..U 30,40",
                                                            "... 30,40", "DH. 7,8", "..U 7,8"}));
    EXPECT_TRUE(script->IsDone());
}

// D drives the horizontal axis: 10 while held, 0 on the frame it goes up. The stick set on frame 4
// stays until its next step, so the A tap on 5 adds -10 across while -10 down remains. The stick
// step on 7 replaces both parts: 0.1 reads as 0 and the vertical returns to 0. The flags follow D
// alone, so A leaves them as dots.
TEST(ScriptedInputTest, KeysAndTheStickReachTheirFrames) {
    std::string error;
    auto script = ScriptedInput::Parse(
        "1 keydown d\n"  // names ignore case
        "3 keyup D\n"
        "4 stick 0 -1\n"  // full down: past the dead zone, the axis reads -1
        "5 keytap A      # down and up on the next frame\n"
        "7 stick 0.1 0\n"  // inside the dead zone
        "2 press 5 5\n",   // pointer steps mix in
        "test input", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(ReplayKeys(*script, Key::D, 8),
              (std::vector<std::string>{"... 0,0", "DH. 10,0", ".H. 10,0", "..U 0,0", "... 0,-10",
                                        "... -10,-10", "... 0,-10", "... 0,0"}));
    EXPECT_TRUE(script->IsDone());
}

TEST(ScriptedInputTest, ControllerButtonsReachTheirFrames) {
    using Engine::ControllerButton;
    std::string error;
    auto script = ScriptedInput::Parse(
        "1 buttondown a\n"
        "3 buttonup A\n"
        "4 buttontap DPadRight\n",
        "test input", error);
    ASSERT_TRUE(script) << error;
    Engine::Input input;
    std::vector<std::string> seen;
    for (int frame = 0; frame < 7; ++frame) {
        script->Feed(input, frame);
        input.BeginFrame();
        std::string state;
        state += input.GetButtonDown(ControllerButton::A) ? 'D' : '.';
        state += input.GetButton(ControllerButton::A) ? 'H' : '.';
        state += input.GetButtonUp(ControllerButton::A) ? 'U' : '.';
        // The D-pad tap on frame 4 feeds the same named axis as the stick: 1 for that one frame, 0
        // again on frame 5.
        state += " " + std::to_string(static_cast<int>(input.GetAxis("Horizontal")));
        seen.push_back(state);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"... 0", "DH. 0", ".H. 0", "..U 0", "... 1", "... 0", "... 0"}));
}

TEST(ScriptedInputTest, StepsOutOfOrderAreSortedAndAFrameKeepsItsOrder) {
    ScriptedInput script;
    // The latest step is added first, so the script has to order steps by frame. On frame 2 the
    // press at 1,1 and the move to 5,5 must run as added; swapped, the frame would end at 1,1.
    script.Release(4);
    script.Press(2, {1, 1});
    script.Move(2, {5, 5});
    EXPECT_EQ(Replay(script, 5),
              (std::vector<std::string>{"... 0,0", "... 0,0", "DH. 5,5", ".H. 5,5", "..U 5,5"}));
}

TEST(ScriptedInputTest, BadLinesNameTheLineAndTheReason) {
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
        {"4 keydown", "line 1: 'keydown' takes one key"},
        {"4 keytap Q W", "line 1: 'keytap' takes one key"},
        {"4 keyup Kp5", "line 1: unknown key 'Kp5'"},
        {"4 stick 1", "line 1: 'stick' takes a deflection X Y"},
        {"4 buttontap", "line 1: 'buttontap' takes one button"},
        {"4 buttondown Guide", "line 1: unknown button 'Guide'"},
        {"4 stick 1.5 0", "line 1: the stick's X and Y must each lie in -1..1, got '1.5 0'"},
        {"4 stick 0 nan", "line 1: the stick's X and Y must each lie in -1..1"},
        {"2147483647 tap 1 2", "line 1: the frame must be at most 2147483646, got '2147483647'"},
        {"99999999999 keytap A", "line 1: the frame must be at most 2147483646, got '99999999999'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "input file 'in.txt'", error)) << c.text;
        // Searching back from position 0 matches only at the start, so the error must open with
        // the source name given to Parse. The reason may stand anywhere in the text, and some
        // cases give only part of it.
        EXPECT_EQ(error.rfind("input file 'in.txt' ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A tap or key tap on the last frame a file may name still lets go, on the frame after.
TEST(ScriptedInputTest, ATapOnTheLastFrameLetsGoAfterIt) {
    std::string error;
    auto script = ScriptedInput::Parse("2147483646 tap 3 4\n2147483646 keytap A", "test input", error);
    ASSERT_TRUE(script) << error;
    const auto steps = script->Steps();
    // Each tap makes a down and an up, so two lines give four steps. Both ups land on 2147483646 +
    // 1, the largest int, after both downs and in the file's order. Any other count ends the test
    // here, before steps[2] and steps[3] are read.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[2].frame, std::numeric_limits<int>::max());
    EXPECT_EQ(steps[2].action, ScriptedInput::Action::Release);
    EXPECT_EQ(steps[3].action, ScriptedInput::Action::KeyUp);
}

// A file listing its steps backwards plays as the same steps in order.
TEST(ScriptedInputTest, ABackwardsFilePlaysInFrameOrder) {
    std::string error;
    // The two lines for frame 1 keep their file order, press then move, which gives 5,5. Merely
    // reversing the file would run the move first and leave 10,20.
    auto backwards = ScriptedInput::Parse("3 release\n2 keytap A\n1 press 10 20\n1 move 5 5", "test", error);
    ASSERT_TRUE(backwards) << error;
    EXPECT_EQ(Replay(*backwards, 5),
              (std::vector<std::string>{"... 0,0", "DH. 5,5", ".H. 5,5", "..U 5,5", "... 5,5"}));
}

// Fed steps are let go: a script fed for hours holds only what is still to come.
TEST(ScriptedInputTest, FedStepsAreNotKept) {
    TestSupport::TestScene test;
    ScriptedInput script;
    for (int frame = 0; frame < 100000; frame += 2) {
        script.Tap(frame, {1, 2});
        script.Feed(test.scene.GetInput(), frame);
        test.scene.GetInput().BeginFrame();
    }
    EXPECT_LE(script.Steps().size(), 200u);
    // The last tap is on 99998 and its release on 99999, still to come after the loop. Feeding
    // 100000 must deliver that overdue step too.
    script.Feed(test.scene.GetInput(), 100000);
    EXPECT_TRUE(script.IsDone());
}

TEST(ScriptedInputTest, FilesThatCannotBeReadAreReported) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"/nonexistent/input.txt", "input file '/nonexistent/input.txt': cannot read it: No such file"},
        {"/dev/zero", "input file '/dev/zero': cannot read it: not a regular file"},
    };
    for (const Case& c : cases) {
        // /dev/zero has no end, so a load that read it whole would never return. The first load
        // runs under a time limit, and a failed ASSERT leaves the test before the plain call below
        // could hang.
        ASSERT_TRUE(TestSupport::EndsWithin(10,
                                            [&] {
                                                std::string ignored;
                                                (void)ScriptedInput::Load(c.path, ignored);
                                            }))
            << c.path << ": reading it did not end";
        std::string error;
        EXPECT_FALSE(ScriptedInput::Load(c.path, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

}  // namespace
