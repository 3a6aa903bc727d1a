// ListUtility walks, shuffles and random picks, and the small helpers that come with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/tools/ArrayExtensions.h"
#include "framework/tools/EnumerableExtensions.h"
#include "framework/tools/ListUtility.h"
#include "framework/tools/Loop.h"
#include "framework/tools/SceneObjectExtensions.h"
#include "support/TestScene.h"

namespace {

// Each item equals its own index, so a test can compare items and positions directly.
std::vector<int> ZeroToNine() {
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    return list;
}

// The two Whole forms cover the list from end to end and take no start index or count.
enum class Walk { Forward, Backward, WholeForward, WholeBackward };

struct RangeCase {
    const char* name;
    Walk walk;
    int startIndex;
    int count;
    // The positions in the order they are visited, so a walk in the wrong direction fails even if
    // it reaches the same items.
    std::vector<int> positions;
};

// Runs one walk form and returns the positions it visited (checking each item matches its position).
std::vector<int> Visit(std::vector<int>& list, Walk walk, int startIndex = 0, int count = 0) {
    std::vector<int> visited;
    auto record = [&](int item, int index) {
        // Checks that the index handed to the callback belongs to the item handed over with it.
        // Only the index is recorded.
        EXPECT_EQ(item, list[static_cast<size_t>(index)]);
        visited.push_back(index);
    };
    switch (walk) {
        case Walk::Forward:
            ListUtility::Iterate(list, startIndex, count, record);
            break;
        case Walk::Backward:
            ListUtility::IterateBack(list, startIndex, count, record);
            break;
        case Walk::WholeForward:
            ListUtility::Iterate(list, record);
            break;
        case Walk::WholeBackward:
            ListUtility::IterateBack(list, record);
            break;
    }
    return visited;
}

TEST(ListUtilityTest, RangeWalksVisitExactlyTheirPositions) {
    // A backward range starts at its highest index and counts down, so 7,3 visits 7, 6, 5. The
    // start may lie one past the end if the count is zero, as in the 10,0 case.
    const RangeCase cases[] = {
        {"forward 5,3", Walk::Forward, 5, 3, {5, 6, 7}},
        {"back 7,3", Walk::Backward, 7, 3, {7, 6, 5}},
        {"first half", Walk::Forward, 0, 5, {0, 1, 2, 3, 4}},
        {"upper half from the top", Walk::Backward, 9, 5, {9, 8, 7, 6, 5}},
        {"empty range", Walk::Forward, 10, 0, {}},
        {"whole forward", Walk::WholeForward, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"whole backward", Walk::WholeBackward, 0, 0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const RangeCase& c : cases) {
        std::vector<int> list = ZeroToNine();
        EXPECT_EQ(Visit(list, c.walk, c.startIndex, c.count), c.positions) << c.name;
    }
}

TEST(ListUtilityTest, EmptyListWalksCallNothingAndReportNothing) {
    TestSupport::CapturedLog log;
    std::vector<int> empty;
    for (Walk walk : {Walk::Forward, Walk::Backward, Walk::WholeForward, Walk::WholeBackward}) {
        // For a backward walk the last index of an empty list is -1, so this start with a count of
        // zero is valid and must not be reported.
        EXPECT_TRUE(Visit(empty, walk, walk == Walk::Backward ? -1 : 0, 0).empty());
    }
    EXPECT_TRUE(log.sink.Lines().empty());
}

TEST(ListUtilityTest, RangeOutsideTheListIsReportedAndNotWalked) {
    TestSupport::CapturedLog log;
    std::vector<int> list = ZeroToNine();
    // Positions 8, 9 and 10 are asked for, but the list ends at 9. The walk is refused as a whole,
    // not shortened to the part that fits.
    EXPECT_TRUE(Visit(list, Walk::Forward, 8, 3).empty());
    // Four steps down from 2 would reach -1, so the lower end is checked as well.
    EXPECT_TRUE(Visit(list, Walk::Backward, 2, 4).empty());
    EXPECT_TRUE(Visit(list, Walk::Forward, -1, 2).empty());
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "outside the list of 10 items"), 3);
}

TEST(ListUtilityTest, BackWalkMayRemoveTheCurrentItem) {
    std::vector<int> list = ZeroToNine();
    std::vector<int> visited;
    ListUtility::IterateBack(list, [&](int item, int index) {
        visited.push_back(item);
        // Erasing shifts only the items above the index, and a backward walk has already passed
        // those. The lower indexes still to come stay correct.
        if (item % 2 != 0) list.erase(list.begin() + index);
    });
    EXPECT_EQ(list, (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(visited, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(ListUtilityTest, ForwardWalkKeepsItsEndBound) {
    std::vector<int> list{1, 2, 3};
    std::vector<int> visited;
    // The end is fixed at 3 when the walk starts, so the appended 10, 20 and 30 are not visited;
    // otherwise the walk would not end. The item is taken by value because push_back may move the
    // storage.
    ListUtility::Iterate(list, [&](int item) {
        visited.push_back(item);
        list.push_back(item * 10);
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));

    // Removing during a forward walk is unsupported; the walk must stop at the new end, not read past it.
    TestSupport::CapturedLog log;
    list = {1, 2, 3, 4};
    visited.clear();
    ListUtility::Iterate(list, [&](int item, int index) {
        visited.push_back(item);
        list.erase(list.begin() + index);
    });
    // Item 1 at index 0 is erased, leaving 2, 3, 4. Index 1 now holds 3, and erasing it leaves 2,
    // 4. Index 2 is past the new end, so the walk stops with one error.
    EXPECT_EQ(visited, (std::vector<int>{1, 3}));
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "the walk stops"), 1);
}

TEST(ListUtilityTest, EmptyCallbacksReadTheItemsAndCallNothing) {
    std::vector<int> list = ZeroToNine();
    // An empty std::function throws when it is called, so the walk has to test for it. The nullptr
    // and the null function pointer below must be caught in the same way.
    std::function<void(int, int)> none;
    ListUtility::Iterate(list, none);
    ListUtility::IterateBack(list, 9, 10, none);
    ListUtility::Iterate(list, 0, 10, nullptr);
    void (*nullPointer)(int) = nullptr;
    ListUtility::IterateBack(list, nullPointer);
    EXPECT_EQ(list, ZeroToNine());
}

TEST(ListUtilityTest, ShuffleKeepsTheItemsAndDrawsNothingForShortLists) {
    std::vector<int> list = ZeroToNine();
    // A fixed seed makes the result repeatable. With a random one the shuffle could by chance
    // return the starting order and fail the next check.
    ListUtility::RandomNumberGenerator.SetSeed(5);
    ListUtility::Shuffle(list);
    EXPECT_NE(list, ZeroToNine());
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy and finding 0 to 9 again proves that the shuffle lost no item and doubled
    // none.
    EXPECT_EQ(sorted, ZeroToNine());

    for (std::vector<int> shortList : {std::vector<int>{}, std::vector<int>{42}}) {
        const std::vector<int> before = shortList;
        ListUtility::RandomNumberGenerator.SetSeed(9);
        ListUtility::Shuffle(shortList);
        EXPECT_EQ(shortList, before);
        Engine::Random fresh(9);
        // Shuffle may take no random number for zero or one item. The shared generator must
        // therefore still give the same first value as a new one with seed 9.
        EXPECT_EQ(ListUtility::RandomNumberGenerator.Value(), fresh.Value()) << "a draw was taken";
    }
}

TEST(ListUtilityTest, RandomPicksUseTheScenesSharedSource) {
    TestSupport::TestScene test;
    std::vector<std::string> list{"a", "b", "c", "d", "e"};
    // A list and a set have no access by index, so the pick has to work on a sequence that can
    // only be stepped through.
    const std::list<int> sequence{10, 20, 30, 40, 50};
    const std::set<int> setSequence{10, 20, 30, 40, 50};
    for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
        test.scene.GetRandom().SetSeed(seed);
        const std::string& pick = ListUtility::GetRandomValue(list);
        const int fromList = OsprelGames::Tools::Extensions::GetRandomValue(sequence);
        const int fromSet = OsprelGames::Tools::Extensions::GetRandomValue(setSequence);
        // A second generator with the same seed repeats the draws. It must be asked in the same
        // order as the three picks above, with one Range(0, 5) for each.
        Engine::Random expected(seed);
        EXPECT_EQ(pick, list[static_cast<size_t>(expected.Range(0, 5))]);
        const int index = expected.Range(0, 5);
        // The items are 10 to 50 in steps of ten, so index 2 must give 30.
        EXPECT_EQ(fromList, 10 * (index + 1));
        EXPECT_EQ(fromSet, 10 * (expected.Range(0, 5) + 1));
    }
    std::vector<int> empty;
    // An empty list has nothing to return a reference to, so the pick throws.
    EXPECT_THROW((void)ListUtility::GetRandomValue(empty), std::out_of_range);
    EXPECT_THROW((void)OsprelGames::Tools::Extensions::GetRandomValue(std::list<int>{}), std::out_of_range);
}

// Timed walks in a real scene: what each call step saw and when (scene time and frame).
class TimedWalkTest : public ::testing::Test {
protected:
    // Seconds per frame. The delays in these tests are whole multiples of it: 0.2 is four frames
    // and 0.5 is ten.
    static constexpr float Frame = 0.05f;

    struct Step {
        std::string what;
        double time;
        int frame;
    };

    // Stores the scene time and frame at the moment of the call, so a test can tell a late
    // callback from one in the wrong order.
    void Record(std::string what) {
        Engine::Time& time = test.scene.GetTime();
        steps.push_back({std::move(what), time.TimeSinceStart(), time.FrameCount()});
    }
    std::vector<std::string> Whats() const {
        std::vector<std::string> out;
        for (const Step& step : steps) out.push_back(step.what);
        return out;
    }

    // Declared before the scene so that it outlives it and captures messages from the scene's
    // teardown as well.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    std::vector<Step> steps;
};

TEST_F(TimedWalkTest, DelayThenIntervalsBetweenItems) {
    std::vector<std::string> list{"a", "b", "c"};
    // The first item comes after the delay of 0.5 and the next ones 0.2 apart, at 0.7 and 0.9. No
    // interval follows the last item, so "done" shares its time.
    ListUtility::IterateWithInterval(
        list, 0.5f, 0.2f, [&](const std::string& item, int index) { Record(item + std::to_string(index)); },
        [&] { Record("done"); });
    list[1] = "changed";  // the walk delivers what the list held at the call
    // 30 frames of 0.05 make 1.5 seconds, well past the last expected step at 0.9.
    test.RunFrames(30, Frame);
    // An ASSERT, because the loop below uses the number of steps as an index into the four
    // expected times.
    ASSERT_EQ(Whats(), (std::vector<std::string>{"a0", "b1", "c2", "done"}));
    const double expected[] = {0.5, 0.7, 0.9, 0.9};
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i].time, expected[i], 1e-4) << steps[i].what;
}

TEST_F(TimedWalkTest, ZeroDelayAndIntervalRunEverythingInOneFrameInOrder) {
    std::vector<int> list{1, 2, 3};
    ListUtility::IterateWithIntervalBack(
        list, 0, 0, [&](int item) { Record(std::to_string(item)); }, [&] { Record("done"); });
    test.RunFrames(3, Frame);
    ASSERT_EQ(Whats(), (std::vector<std::string>{"3", "2", "1", "done"}));
    // With no delay and no interval the walk must not spend a frame between items: the three items
    // and the final call fall in frame 0.
    for (const Step& step : steps) EXPECT_EQ(step.frame, 0) << step.what;
}

TEST_F(TimedWalkTest, EmptyListCompletesAfterTheDelayAlone) {
    std::vector<int> empty;
    int calls = 0;
    ListUtility::IterateWithInterval(
        empty, 0, 0.2f, [&](int) { ++calls; }, [&] { Record("at once"); });
    // The interval plays no part without items: the final call comes at 0.3, after the delay, not
    // at 0.5.
    ListUtility::IterateWithIntervalBack(
        empty, 0.3f, 0.2f, [&](int) { ++calls; }, [&] { Record("delayed"); });
    test.RunFrames(10, Frame);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(Whats(), (std::vector<std::string>{"at once", "delayed"}));
    EXPECT_EQ(steps[0].frame, 0);
    EXPECT_NEAR(steps[1].time, 0.3, 1e-4);
}

TEST_F(TimedWalkTest, AThrowingCallbackIsLoggedOnceAndTheWalkGoesOn) {
    std::vector<int> list{1, 2, 3};
    ListUtility::IterateWithInterval(
        list, 0, 0.1f,
        [&](int item) {
            // Thrown from the middle of the walk, so the test can see that item 3 and the final
            // call still follow.
            if (item == 2) throw std::runtime_error("item two failed");
            Record(std::to_string(item));
        },
        [&] { Record("done"); });
    test.RunFrames(10, Frame);
    EXPECT_EQ(Whats(), (std::vector<std::string>{"1", "3", "done"}));
    // Counted twice on purpose: one exception in total, and that one carries the thrown text. A
    // second log entry of another kind would fail here.
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Exception), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Exception, "item two failed"), 1);
}

TEST(LoopTest, DoWhileRunsAtLeastOnceAndAtMostAttemptCountTimes) {
    struct Case {
        int attemptCount;
        int trueFor;  // the condition holds after this many runs
        int expectedRuns;
    };
    // The body runs before the condition is asked, so even zero attempts give one run. In {5, 2,
    // 3} the condition holds after runs 1 and 2 and fails after run 3, which ends the loop before
    // its limit of five.
    const Case cases[] = {{0, 100, 1}, {1, 100, 1}, {5, 100, 5}, {5, 2, 3}, {5, 0, 1}};
    for (const Case& c : cases) {
        int runs = 0;
        OsprelGames::Loop::DoWhile([&] { return runs <= c.trueFor; }, [&] { ++runs; }, c.attemptCount);
        EXPECT_EQ(runs, c.expectedRuns) << "attempts " << c.attemptCount << ", true for " << c.trueFor;
    }
}

TEST(ArrayExtensionsTest, IterateGridWalksRowsThenColumns) {
    OsprelGames::Tools::Grid<int> grid(2, 3);
    for (int row = 0; row < 2; ++row) {
        // Row and column can be read from the value: 12 is row 1, column 2. A swapped walk would
        // therefore show up in the list of items.
        for (int column = 0; column < 3; ++column) grid(row, column) = row * 10 + column;
    }
    std::vector<int> items;
    std::vector<std::pair<int, int>> cells;
    OsprelGames::Tools::Extensions::IterateGrid(grid, [&](int item) { items.push_back(item); });
    // The same function name serves both forms: a callback with one parameter gets the item, one
    // with two gets the row and column.
    OsprelGames::Tools::Extensions::IterateGrid(
        grid, [&](int row, int column) { cells.emplace_back(row, column); });
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));

    // Rows may differ in length, and an empty one in the middle is passed over without ending the
    // walk.
    std::vector<std::vector<std::string>> jagged{{"a", "b"}, {}, {"c"}};
    std::string joined;
    OsprelGames::Tools::Extensions::IterateGrid(jagged, [&](std::string& item) { joined += item; });
    EXPECT_EQ(joined, "abc");
}

// An empty component of its own type, so a new object cannot already have one.
struct Probe : Engine::Component {};

TEST(SceneObjectExtensionsTest, AddComponentIfNeededAddsOnlyOnce) {
    TestSupport::TestScene test;
    Engine::SceneObject& object = test.scene.CreateObject("object");
    Probe& first = OsprelGames::Tools::Extensions::AddComponentIfNeeded<Probe>(object);
    Probe& second = OsprelGames::Tools::Extensions::AddComponentIfNeeded<Probe>(object);
    // Comparing addresses shows that the second call returned the existing component and not an
    // equal new one.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(object.GetComponents<Probe>().size(), 1u);
}

}  // namespace
