// Weighted random choice: the weighted lookup's slices and boundaries, setting weights, blending and
// adding helpers by position, and the logged misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/tools/probability/ProbabilityHelper.h"
#include "support/TestScene.h"

using Engine::LogLevel;
using OsprelGames::Probability::ProbabilityHelper;
using OsprelGames::Probability::ProbabilityPair;
using OsprelGames::Probability::ProbabilityValidator;

namespace {

// The running sums are 0.3, 0.8 and 1.0, so a draw in [0, 0.3) gives 1, one in [0.3, 0.8) gives 2
// and one in [0.8, 1.0) gives 3. No value is 0, so an int default can't be mistaken for a hit.
ProbabilityHelper<int> OneTwoThree() {
    ProbabilityHelper<int> helper;
    helper.AddProbability(1, 0.3f);
    helper.AddProbability(2, 0.5f);
    helper.AddProbability(3, 0.2f);
    return helper;
}

// Keeps the pairs' order, so comparing the result with a literal vector checks the count and order
// of the pairs as well as their weights.
std::vector<float> Weights(const ProbabilityHelper<std::string>& helper) {
    std::vector<float> weights;
    for (const auto& pair : helper.Pairs()) weights.push_back(pair.Probability());
    return weights;
}

struct LookupCase {
    float draw;
    int expected;  // 0: the default value
    friend void PrintTo(const LookupCase& c, std::ostream* out) { *out << "draw " << c.draw; }
};

class WeightedLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(WeightedLookupTest, EachPairOwnsAHalfOpenSlice) {
    const ProbabilityHelper<int> helper = OneTwoThree();
    EXPECT_EQ(helper.GetValueByProbability(GetParam().draw), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(OneTwoThree, WeightedLookupTest,
                         ::testing::Values(LookupCase{0.0f, 1}, LookupCase{0.29f, 1},
                                           // A boundary belongs to the later pair.
                                           LookupCase{0.3f, 2}, LookupCase{0.79f, 2}, LookupCase{0.8f, 3},
                                           LookupCase{0.99f, 3},
                                           // The whole sum (the draw's closed upper end) matches nothing.
                                           LookupCase{1.0f, 0}, LookupCase{1.5f, 0}));

TEST(ProbabilityHelperTest, ADrawOfTheWholeSumGivesTheDefaultWhateverTheWeights) {
    // Weights whose running sums round differently from the sum taken away one weight at a time.
    const std::vector<std::vector<float>> weightSets = {{0.3f, 0.5f, 0.2f},
                                                        {0.1f, 0.2f, 0.3f, 0.4f},
                                                        {0.7f, 0.1f, 0.1f, 0.1f},
                                                        {1.0f / 3, 1.0f / 3, 1.0f / 3}};
    for (const auto& weights : weightSets) {
        ProbabilityHelper<int> helper;
        // Values start at 1, which leaves 0 for the default and makes the last value equal to the
        // number of weights.
        for (size_t i = 0; i < weights.size(); ++i)
            helper.AddProbability(static_cast<int>(i) + 1, weights[i]);
        // The draw is taken from the helper's own sum and not written as 1, because float
        // additions may land next to 1.
        const float sum = helper.Sum();
        // The two checks pin the end of the last slice to exactly Sum(). A running sum that ended
        // slightly higher would return the last value here, and one that ended too low would give
        // the default just below.
        EXPECT_EQ(helper.GetValueByProbability(sum), 0) << "first weight " << weights[0];
        // Just below the sum is the last pair.
        EXPECT_EQ(helper.GetValueByProbability(std::nextafter(sum, 0.0f)), static_cast<int>(weights.size()));
    }
}

// The running sums are 0, 1, 1 and 2, so "a" owns [0, 1), "b" owns [1, 2) and the two zero weights
// own empty slices at 0 and 1.
TEST(ProbabilityHelperTest, AZeroWeightNeverWins) {
    ProbabilityHelper<std::string> helper;
    helper.AddProbability("never first", 0);
    helper.AddProbability("a", 1);
    helper.AddProbability("never", 0);
    helper.AddProbability("b", 1);
    // The draws 0 and 1 fall exactly where the empty slices sit, so a lookup that counted a
    // slice's upper end as inside would return a "never" value.
    for (float draw : {0.0f, 0.5f, 1.0f, 1.5f}) {
        const std::string value = helper.GetValueByProbability(draw);
        // Searching backwards from position 0 can only match a prefix, so this one check covers
        // both "never first" and "never".
        EXPECT_NE(value.rfind("never", 0), 0u) << "draw " << draw;
    }
    EXPECT_EQ(helper.GetValueByProbability(1.0f), "b");
}

TEST(ProbabilityHelperTest, SettingAWeightChangesTheSumAndLeavesTheOthers) {
    ProbabilityHelper<int> helper = OneTwoThree();
    helper.SetProbability(2, 0.1f);
    EXPECT_FLOAT_EQ(helper.Sum(), 0.6f);
    // This read follows a Sum() call with no weight changed in between, and the two must agree.
    EXPECT_FLOAT_EQ(helper.LastSum(), 0.6f);
    EXPECT_FLOAT_EQ(helper.GetProbability(1), 0.3f);
    EXPECT_FLOAT_EQ(helper.GetProbability(2), 0.1f);
    // The pair form sets by value; its label does not matter.
    helper.SetProbability(ProbabilityPair<int>("any label", 3, 0.9f));
    EXPECT_FLOAT_EQ(helper.GetProbability(3), 0.9f);
}

TEST(ProbabilityHelperTest, ADuplicateValueIsSetByItsFirstPairButBothAreDrawn) {
    ProbabilityHelper<std::string> helper;
    helper.AddProbability("x", 1);
    helper.AddProbability("y", 1);
    helper.AddProbability("x", 1);
    helper.SetProbability("x", 0.5f);
    // Only the first "x" drops to 0.5. The slices become [0, 0.5), [0.5, 1.5) and [1.5, 2.5).
    EXPECT_EQ(Weights(helper), (std::vector<float>{0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(helper.GetProbability("x"), 0.5f);
    EXPECT_EQ(helper.GetValueByProbability(2.0f), "x");  // the second "x"'s slice [1.5, 2.5)
}

TEST(ProbabilityHelperTest, RandomDrawsFollowTheWeights) {
    TestSupport::TestScene test(7);
    Engine::ActiveSceneScope active(test.scene);
    ProbabilityHelper<int> helper = OneTwoThree();
    helper.AddProbability(4, 0);
    std::map<int, int> counts;
    constexpr int Draws = 20000;
    for (int i = 0; i < Draws; ++i) ++counts[helper.GetRandomValue()];
    // With 20000 draws the standard deviation of a share is at most about 0.0035, so 0.02 leaves
    // more than five deviations of room.
    EXPECT_NEAR(counts[1] / static_cast<double>(Draws), 0.3, 0.02);
    EXPECT_NEAR(counts[2] / static_cast<double>(Draws), 0.5, 0.02);
    EXPECT_NEAR(counts[3] / static_cast<double>(Draws), 0.2, 0.02);
    // count() doesn't insert a missing key as counts[4] would, so zero means that 4 was not drawn
    // even once.
    EXPECT_EQ(counts.count(4), 0u);
}

TEST(ProbabilityHelperTest, AHelperWithNothingToDrawGivesTheDefault) {
    TestSupport::TestScene test;
    Engine::ActiveSceneScope active(test.scene);
    ProbabilityHelper<std::string> empty;
    EXPECT_EQ(empty.GetRandomValue(), "");
    EXPECT_FALSE(empty.HasAnyProbability());
    ProbabilityHelper<int> zeros;
    zeros.AddProbability(5, 0);
    zeros.AddProbability(6, 0);
    // Holding pairs is not enough: two pairs whose weights are both zero still count as nothing to
    // draw.
    EXPECT_FALSE(zeros.HasAnyProbability());
    // Repeated because a single random draw could miss a wrong pick of 5 or 6.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(zeros.GetRandomValue(), 0);
}

struct BlendCase {
    // Becomes part of the test's name through the lambda at the end of the suite, so it must be
    // unique and made of letters and digits.
    const char* name;
    // The length of a sets the length of the result. Neither list may be longer than the three
    // values the test has for each side.
    std::vector<float> a, b;
    bool add;  // a + b, else Lerp(a, b, t)
    float t;
    std::vector<float> expected;
    friend void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }
};

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTest, WeightsCombineByPositionOnAsValues) {
    const BlendCase& c = GetParam();
    ProbabilityHelper<std::string> a, b;
    // The two sides share no value, so a result pair that took its value from b would show.
    const std::vector<std::string> aValues = {"x", "y", "z"}, bValues = {"p", "q", "r"};
    for (size_t i = 0; i < c.a.size(); ++i)
        a.AddProbability(ProbabilityPair<std::string>("named", aValues[i], c.a[i]));
    for (size_t i = 0; i < c.b.size(); ++i) b.AddProbability(bValues[i], c.b[i]);

    const ProbabilityHelper<std::string> result =
        c.add ? a + b : ProbabilityHelper<std::string>::Lerp(a, b, c.t);
    // Compared exactly, not within a tolerance, so a new case needs weights that floats hold
    // without rounding, such as 0.5 or 2.5.
    EXPECT_EQ(Weights(result), c.expected);
    // Stops here on a wrong size, since the loop below indexes the result by a's length.
    ASSERT_EQ(result.Pairs().size(), c.a.size());
    for (size_t i = 0; i < c.a.size(); ++i) {
        EXPECT_EQ(result.Pairs()[i].Value(), aValues[i]);
        EXPECT_EQ(result.Pairs()[i].Name(), "");
    }
}

// Lerp gives a + (b - a) * t with t held to 0..1: 2 + (4 - 2) * 0.25 is 2.5, while t = 2 acts as 1
// and t = -1 as 0. Adding gives 1 - 3 = -2, raised to 0, and 2 + 1 = 3.
INSTANTIATE_TEST_SUITE_P(
    ByPosition, BlendTest,
    ::testing::Values(BlendCase{"LerpHalfway", {1, 0}, {0, 1}, false, 0.5f, {0.5f, 0.5f}},
                      BlendCase{"LerpPastTheEndGivesB", {1, 0}, {0, 1}, false, 2, {0, 1}},
                      BlendCase{"LerpBeforeTheStartGivesA", {1, 0}, {0, 1}, false, -1, {1, 0}},
                      // b may be longer: its extra pairs are not read.
                      BlendCase{"LerpWithALongerB", {2}, {4, 9}, false, 0.25f, {2.5f}},
                      BlendCase{"AddClampsAtZero", {1, 2}, {-3, 1}, true, 0, {0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbabilityHelperTest, IterateVisitsEveryPairWithItsIndexAndSeesPairsAddedOnTheWay) {
    ProbabilityHelper<int> helper = OneTwoThree();
    std::vector<int> seen;
    helper.Iterate([&](const ProbabilityPair<int>& pair, int index) {
        // Packs value and index into one number: 43 is value 4 at index 3. The pair is read before
        // the add below, so the test doesn't rely on the reference surviving a growth of the list.
        seen.push_back(pair.Value() * 10 + index);
        // Adds on the first visit only. Adding on each visit would give the iteration a new pair
        // every time, and it would not end.
        if (index == 0) helper.AddProbability(4, 1);
    });
    EXPECT_EQ(seen, (std::vector<int>{10, 21, 32, 43}));
}

TEST(ProbabilityPairTest, EqualityAndHashIgnoreTheLabel) {
    const ProbabilityPair<int> a("first", 3, 0.5f), b("second", 3, 0.5f), c("first", 3, 0.25f),
        d("first", 4, 0.5f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    // b equals a and collapses into it, leaving a, c and d. This needs the hash to skip the label
    // too, since equal keys must hash alike.
    const std::unordered_set<ProbabilityPair<int>> set = {a, b, c, d};
    EXPECT_EQ(set.size(), 3u);
    const ProbabilityPair<std::string> empty;
    EXPECT_EQ(empty.Value(), "");
    EXPECT_EQ(empty.Probability(), 0);
}

TEST(ProbabilityValidatorTest, NegativeWeightsAreInvalidButStillTakePart) {
    EXPECT_TRUE(ProbabilityValidator::IsValidProbability(0));
    EXPECT_FALSE(ProbabilityValidator::IsValidProbability(-0.01f));
    ProbabilityHelper<int> helper;
    helper.AddProbability(1, -1);
    helper.AddProbability(2, 3);
    EXPECT_FLOAT_EQ(helper.Sum(), 2);
    // The running sums are -1 and then 2. The draw 1.5 is not below -1 but is below 2, so the
    // second pair wins.
    EXPECT_EQ(helper.GetValueByProbability(1.5f), 2);
}

// Misuse ends the operation with an error and changes nothing.
TEST(ProbabilityHelperTest, AValueNoPairHoldsIsLoggedAndChangesNothing) {
    TestSupport::CapturedLog log;
    ProbabilityHelper<int> helper = OneTwoThree();
    EXPECT_FALSE(helper.HasProbabilityForValue(9));
    helper.SetProbability(9, 5);
    // Zero is also what a pair of weight zero would give, so the logged error is what tells the
    // two apart.
    EXPECT_EQ(helper.GetProbability(9), 0);
    EXPECT_FLOAT_EQ(helper.Sum(), 1);
    EXPECT_EQ(helper.Pairs().size(), 3u);
    EXPECT_EQ(log.sink.Count(LogLevel::Error, "ProbabilityHelper.SetProbability: no pair holds 9"), 1);
    EXPECT_EQ(log.sink.Count(LogLevel::Error, "ProbabilityHelper.GetProbability: no pair holds 9"), 1);
}

TEST(ProbabilityHelperTest, BlendingWithAShorterBIsLoggedAndGivesNothing) {
    TestSupport::CapturedLog log;
    ProbabilityHelper<int> a = OneTwoThree(), b;
    b.AddProbability(1, 1);
    EXPECT_TRUE(ProbabilityHelper<int>::Lerp(a, b, 0.5f).Pairs().empty());
    EXPECT_TRUE((a + b).Pairs().empty());
    // Lerp and + report the mismatch with the same words, so one failed call of each makes two.
    EXPECT_EQ(log.sink.Count(LogLevel::Error, "b holds 1 pairs, fewer than a's 3"), 2);
    EXPECT_EQ(a.Pairs().size(), 3u);
}

}  // namespace
