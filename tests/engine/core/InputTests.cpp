// Engine::Input: keys latched once per frame, a captured pointer, the stick's dead zone and the two
// axes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "support/TestScene.h"

namespace {

using Engine::Input;
using Engine::Key;

// Works on an Input without a scene. Feed calls gather what the backend reports, and BeginFrame
// turns it into the state the getters return until the next BeginFrame.
TEST(InputTest, KeysAreLatchedOncePerFrame) {
    Input input;
    // A tap between two frames is down, held and up in the one frame that sees it.
    input.FeedKeyDown(Key::Q);
    input.FeedKeyUp(Key::Q);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(Key::Q));
    EXPECT_TRUE(input.GetKey(Key::Q));
    EXPECT_TRUE(input.GetKeyUp(Key::Q));
    input.BeginFrame();
    // A tap lasts one frame: the next BeginFrame clears all three answers without another feed.
    EXPECT_FALSE(input.GetKeyDown(Key::Q) || input.GetKey(Key::Q) || input.GetKeyUp(Key::Q));

    // Held over frames: down only on the first; key repeats from the backend change nothing.
    input.FeedKeyDown(Key::W);
    input.BeginFrame();
    input.FeedKeyDown(Key::W);
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.GetKey(Key::W));
    // Feeding between frames does not change what this frame reads.
    input.FeedKeyUp(Key::W);
    EXPECT_TRUE(input.GetKey(Key::W));
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_FALSE(input.GetKey(Key::W));
}

// A captured pointer is nobody's until the finger is lifted: the press, the hold and the release
// all read as nothing, the next press as a press again.
TEST(InputTest, ACapturedPointerReadsAsNothingUntilItIsLifted) {
    struct Frame {
        const char* feed;  // "press", "release", "tap" (both) or ""
        bool down, held, up;
    };
    Engine::Input input;
    input.FeedPress({10, 20});
    input.BeginFrame();
    ASSERT_TRUE(input.GetPointerDown());
    // Takes effect without a BeginFrame, so code that runs later in this frame no longer sees the
    // press.
    input.CapturePointer();
    EXPECT_FALSE(input.GetPointerDown()) << "taken at once, for the rest of the frame";
    EXPECT_FALSE(input.GetPointer());
    // The rows go on with the same input and depend on each other: the first release ends the
    // capture, and only then can a press get through.
    const Frame frames[] = {
        {"", false, false, false},                                       // still held
        {"release", false, false, false},                                // the release is swallowed too
        {"", false, false, false},        {"press", true, true, false},  // a new press is the game's
        {"release", false, false, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.feed);
        if (std::string_view(f.feed) == "press") input.FeedPress({10, 20});
        if (std::string_view(f.feed) == "release") input.FeedRelease({10, 20});
        input.BeginFrame();
        EXPECT_EQ(input.GetPointerDown(), f.down);
        EXPECT_EQ(input.GetPointer(), f.held);
        EXPECT_EQ(input.GetPointerUp(), f.up);
    }
    // A tap between two frames while captured: swallowed whole, and the capture is over.
    input.CapturePointer();
    input.FeedPress({1, 1});
    input.FeedRelease({1, 1});
    input.BeginFrame();
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_FALSE(input.GetPointerUp());
    EXPECT_FALSE(input.IsPointerCaptured());
}

TEST(InputTest, ReleasingAllKeysReportsEachHeldKeyUpOnce) {
    Input input;
    input.FeedKeyDown(Key::Left);
    input.FeedKeyDown(Key::LeftShift);
    input.BeginFrame();
    // Works like a release fed for each held key: the ups appear on the next BeginFrame. Right was
    // never down and must not report one.
    input.ReleaseAllKeys();
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::Left));
    EXPECT_TRUE(input.GetKeyUp(Key::LeftShift));
    EXPECT_FALSE(input.GetKeyUp(Key::Right));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST(InputTest, ControllerButtonsLatchLikeKeysAndTheDPadAims) {
    using Engine::ControllerButton;
    Input input;
    input.FeedButtonDown(ControllerButton::A);
    input.FeedButtonUp(ControllerButton::A);
    // Has no matching release, so it stays held over the frames below and is the button the
    // controller lets go of later.
    input.FeedButtonDown(ControllerButton::DPadLeft);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown(ControllerButton::A) && input.GetButtonUp(ControllerButton::A));
    EXPECT_FALSE(input.GetButtonDown(ControllerButton::B));
    // The D-pad drives the axis as a full deflection, with no stick fed at all.
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    input.BeginFrame();
    EXPECT_FALSE(input.GetButton(ControllerButton::A));
    EXPECT_TRUE(input.GetButton(ControllerButton::DPadLeft));
    EXPECT_FALSE(input.GetButtonDown(ControllerButton::DPadLeft));

    // A controller that goes away lets go of what it held, once, and of its stick.
    input.FeedStick({0, 1});
    // The stick position fed just before has not been latched yet and must be dropped as well,
    // which is why the vertical axis reads 0.
    input.ReleaseController();
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonUp(ControllerButton::DPadLeft));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    input.BeginFrame();
    EXPECT_FALSE(input.GetButtonUp(ControllerButton::DPadLeft));

    for (const char* name : {"a", "DPadDown", "start", "leftshoulder"}) {
        const auto button = Engine::ControllerButtonFromName(name);
        ASSERT_TRUE(button) << name;
        // The names are given in mixed case, so the round trip compares buttons and not spellings.
        EXPECT_TRUE(Engine::ControllerButtonFromName(Engine::ControllerButtonName(*button)) == button);
    }
    EXPECT_FALSE(Engine::ControllerButtonFromName("Guide"));
}

// The expected values rest on the default dead zone of 0.2, applied to the stick's length and not
// to each axis. What lies outside is stretched back to 0..1: a length of 0.6 becomes (0.6 - 0.2) /
// (1 - 0.2) = 0.5. (0.15, -0.1) has a length of about 0.18 and reads as rest.
TEST(InputTest, StickDeadZoneIsRadialAndRescaled) {
    struct Case {
        const char* name;
        glm::vec2 raw;
        glm::vec2 expected;
    };
    // About 0.707, so (diagonal, diagonal) has length 1. The corner (1, 1) has length 1.41 and is
    // shortened to this same point.
    const float diagonal = std::sqrt(0.5f);
    const Case cases[] = {
        {"at rest", {0, 0}, {0, 0}},
        {"inside the dead zone", {0.15f, -0.1f}, {0, 0}},
        {"on its edge", {0.2f, 0}, {0, 0}},
        {"halfway out", {0, 0.6f}, {0, 0.5f}},
        {"full", {-1, 0}, {-1, 0}},
        {"full diagonal keeps its direction", {diagonal, diagonal}, {diagonal, diagonal}},
        {"a square corner counts as full", {1, 1}, {diagonal, diagonal}},
        {"beyond the range is clamped", {3, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each row, so no stick position carries over.
        Input input;
        input.FeedStick(c.raw);
        input.BeginFrame();
        EXPECT_NEAR(input.GetStick().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(input.GetStick().y, c.expected.y, 1e-5f);
        // With no key held, the axes return the processed stick and not the raw one.
        EXPECT_NEAR(input.GetAxis("Horizontal"), c.expected.x, 1e-5f);
        EXPECT_NEAR(input.GetAxis("Vertical"), c.expected.y, 1e-5f);
    }
}

// For each axis the keys give -1, 0 or 1, and the stronger of keys and stick counts; they are not
// added up. Left with a stick at 0.6 reads -1, not -0.4, and a cancelled pair at 0 leaves the
// stick's -1 in charge.
TEST(InputTest, AxesComeFromArrowsWasdAndTheStick) {
    struct Case {
        const char* name;
        std::vector<Key> held;
        glm::vec2 stick;
        float horizontal;
        float vertical;
    };
    const Case cases[] = {
        {"nothing", {}, {0, 0}, 0, 0},
        {"right arrow", {Key::Right}, {0, 0}, 1, 0},
        {"A", {Key::A}, {0, 0}, -1, 0},
        {"W and down arrow cancel", {Key::W, Key::Down}, {0, 0}, 0, 0},
        {"D and right arrow together are still 1", {Key::D, Key::Right}, {0, 0}, 1, 0},
        {"S", {Key::S}, {0, 0}, 0, -1},
        {"a half stick loses to a key", {Key::Left}, {0.6f, 0.6f}, -1, 0.6f},
        {"a stick beyond a cancelled pair", {Key::Up, Key::S}, {0, -1}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        // Without a dead zone the stick values reach the axes unchanged, so 0.6 in the table is
        // expected back as 0.6.
        input.SetStickDeadZone(0);
        for (Key key : c.held) input.FeedKeyDown(key);
        input.FeedStick(c.stick);
        input.BeginFrame();
        EXPECT_NEAR(input.GetAxis(Input::HorizontalAxis), c.horizontal, 1e-5f);
        EXPECT_NEAR(input.GetAxis(Input::VerticalAxis), c.vertical, 1e-5f);
    }
}

TEST(InputTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
    TestSupport::CapturedLog log;
    Input input;
    // Right is held so that a lookup ignoring case would read 1 and fail.
    input.FeedKeyDown(Key::Right);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("horizontal"), 0.0f);  // names are exact
    EXPECT_EQ(input.GetAxis("horizontal"), 0.0f);
    // Two reads of the same wrong name, one entry: an axis is read every frame and would otherwise
    // flood the log.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "no axis named 'horizontal'"), 1);
}

TEST(InputTest, KeyNamesReadBackIgnoringCase) {
    // Counts through the enum, so its values must run from 0 to KeyCount - 1 without gaps.
    for (int i = 0; i < Engine::KeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        ASSERT_FALSE(Engine::KeyName(key).empty()) << i;
        // Also catches two keys sharing a name, since the lookup could return only one of them.
        EXPECT_EQ(Engine::KeyFromName(Engine::KeyName(key)), key) << Engine::KeyName(key);
    }
    EXPECT_EQ(Engine::KeyFromName("leftshift"), Key::LeftShift);
    EXPECT_EQ(Engine::KeyFromName("7"), Key::Digit7);
    // A name that is not in the table gives an empty result, not a default key.
    EXPECT_FALSE(Engine::KeyFromName("UpArrow"));
    EXPECT_FALSE(Engine::KeyFromName(""));
}

TEST(InputTest, TouchCountFollowsThePointerAndTheOtherFingers) {
    // Each step feeds the backend's events, then starts a frame.
    struct Step {
        const char* name;
        std::function<void(Input&)> feed;
        int expected;
    };
    // The steps share one input and build on each other. With the pointer down, two other fingers
    // make 1 + 2 = 3; the frame of the release still says 3, and the one after it 2.
    const std::vector<Step> steps = {
        {"nothing on the screen", [](Input&) {}, 0},
        {"the pointer goes down",
         [](Input& in) {
             in.FeedPress({10, 10});
         },
         1},
        {"held", [](Input&) {}, 1},
        {"two more fingers", [](Input& in) { in.FeedOtherTouches(2); }, 3},
        {"the pointer lifts: it still counts on that frame",
         [](Input& in) {
             in.FeedRelease({10, 10});
         },
         3},
        {"the others stay", [](Input&) {}, 2},
        {"a negative report reads as none", [](Input& in) { in.FeedOtherTouches(-1); }, 0},
        {"a tap between two frames counts on the frame that sees it",
         [](Input& in) {
             // Both events arrive before one BeginFrame, so the pointer is already up when the
             // frame starts and still has to count once.
             in.FeedPress({5, 5});
             in.FeedRelease({5, 5});
         },
         1},
        {"gone", [](Input&) {}, 0},
    };
    Input input;
    for (const Step& step : steps) {
        step.feed(input);
        input.BeginFrame();
        EXPECT_EQ(input.TouchCount(), step.expected) << step.name;
    }
}

TEST(InputTest, TouchCountIgnoresOtherFingersWithMultiTouchOff) {
    Input input;
    input.SetMultiTouchEnabled(false);
    input.FeedPress({1, 1});
    input.FeedOtherTouches(3);
    input.BeginFrame();
    // Only the pointer counts while multi-touch is off.
    EXPECT_EQ(input.TouchCount(), 1);
    input.SetMultiTouchEnabled(true);
    // No new report is fed here: the 3 fingers reported earlier were kept and only left out of the
    // count, so 1 + 3 = 4.
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 4);
}

}  // namespace
