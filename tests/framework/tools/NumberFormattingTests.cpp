// FloatRange, LongInt, LongMax, NumberUtils, PrefsUtils and TimeUtils.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "framework/tools/FloatRange.h"
#include "framework/tools/LongInt.h"
#include "framework/tools/NumberUtils.h"
#include "framework/tools/PrefsUtils.h"
#include "framework/tools/TimeUtils.h"
#include "support/CommaLocale.h"
#include "support/TestScene.h"

namespace {

using OsprelGames::Tools::NumberUtils;

// Checks the range, number, preference and time helpers against fixed values, with the weight on
// boundaries: a maximum below the minimum, a range of zero width, overflow and halfway rounding.
// Formatting is table driven: a row pairs a double with the exact text expected, and one struct
// serves four tests. The random, preference and time helpers take no scene argument, so their
// tests keep a TestScene alive and use its services directly to set up or compare. A few parsing
// and formatting checks run again in a suite parameterised by locale.
TEST(FloatRangeTest, ConstructionRaisesAMaxBelowMin) {
    EXPECT_EQ(FloatRange(5, 2), FloatRange(5, 5));
    EXPECT_EQ(FloatRange(3), FloatRange(3, 3));
    EXPECT_EQ(FloatRange(), FloatRange(0, 0));
    // Being constexpr, the attribute must apply the same raising of the maximum at compile time.
    constexpr FloatRangeSliderAttribute slider(5, 2);
    EXPECT_EQ(slider.Min(), 5);
    EXPECT_EQ(slider.Max(), 5);
}

// Lerp stays inside the range: 1.5 gives 4 rather than 5, and -1 gives 2 rather than 0.
// InverseLerp(3) is (3 - 2) / (4 - 2) = 0.5. Both ends count as members.
TEST(FloatRangeTest, LerpInverseLerpClampAndMembership) {
    const FloatRange range(2, 4);
    EXPECT_FLOAT_EQ(range.Avg(), 3);
    EXPECT_FLOAT_EQ(range.Lerp(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(range.Lerp(1.5f), 4);
    EXPECT_FLOAT_EQ(range.Lerp(-1), 2);
    EXPECT_FLOAT_EQ(range.InverseLerp(3), 0.5f);
    EXPECT_FLOAT_EQ(range.InverseLerp(10), 1);
    EXPECT_FLOAT_EQ(range.InverseLerp(-10), 0);
    EXPECT_TRUE(range.IsInRange(2));
    EXPECT_TRUE(range.IsInRange(4));
    EXPECT_FALSE(range.IsInRange(4.001f));
    EXPECT_FLOAT_EQ(range.Clamp(1), 2);
    EXPECT_FLOAT_EQ(range.Clamp(5), 4);
    EXPECT_FLOAT_EQ(range.Clamp(3.5f), 3.5f);

    // This becomes 5 to 5, so InverseLerp would divide by a width of zero. It has to give 0
    // instead, even for 100, which lies above the range.
    const FloatRange empty(5, 2);
    for (float value : {-100.0f, 5.0f, 100.0f}) EXPECT_EQ(empty.InverseLerp(value), 0) << value;
}

TEST(FloatRangeTest, RandomValuesComeFromTheScenesSharedSourceInsideTheRange) {
    TestSupport::TestScene test(42);
    const FloatRange range(0.1f, 10);
    std::vector<float> draws;
    for (int i = 0; i < 200; ++i) {
        draws.push_back(range.RandomValueInRange());
        EXPECT_TRUE(range.IsInRange(draws.back())) << draws.back();
    }
    // Setting the same seed replays the sequence, so exact equality holds only if the range draws
    // from this scene's source and from nowhere else.
    test.scene.GetRandom().SetSeed(42);
    for (float draw : draws) EXPECT_EQ(range.RandomValueInRange(), draw);
    EXPECT_EQ(FloatRange(7).RandomValueInRange(), 7);
}

// One table row: the input and its exact text. The expected text is compared character by
// character, so trailing zeros and separators matter.
struct MinifyCase {
    double value;
    const char* expected;
};

TEST(LongIntTest, MinifyDoubleKeepsThreeDigitsTruncated) {
    const MinifyCase cases[] = {
        {0, "0"},           {0.5, "0"},          {0.05, "0"},
        {7, "7"},           {999, "999"},        {999.99, "999"},
        {1000, "1.00K"},    {1005, "1.00K"},     {1050, "1.05K"},
        {1150, "1.15K"},    {1999.999, "1.99K"}, {12345, "12.3K"},
        {123456, "123K"},   {999999, "999K"},    {1000000, "1.00M"},
        {1234567, "1.23M"}, {123456789, "123M"}, {1e18, "1.00aa"},
        {2.5e21, "2.50bb"}, {1e95, "100zz"},     {1e99, "1.00??"},
        {1.5e200, "150??"},
    };
    for (const MinifyCase& c : cases) EXPECT_EQ(LongInt::MinifyDouble(c.value), c.expected) << c.value;
    EXPECT_EQ(LongInt::MinifyDoubleDollar(1234567), "$1.23M");
}

// The index is the power of 1000. Adding or removing an entry before index 6 would shift the
// doubled letters, which must fill 6 to 31, and with them the text of large numbers.
TEST(LongIntTest, SuffixTableRunsFromNoneThroughDoubledLettersToUnknown) {
    ASSERT_EQ(LongInt::ShortNumbers.size(), 33u);
    EXPECT_EQ(LongInt::ShortNumbers[0], "");
    EXPECT_EQ(LongInt::ShortNumbers[5], "Q");
    EXPECT_EQ(LongInt::ShortNumbers[6], "aa");
    EXPECT_EQ(LongInt::ShortNumbers[31], "zz");
    EXPECT_EQ(LongInt::ShortNumbers[32], "??");
    for (int letter = 0; letter < 26; ++letter) {
        const char c = static_cast<char>('a' + letter);
        EXPECT_EQ(LongInt::ShortNumbers[static_cast<size_t>(6 + letter)], std::string(2, c));
    }
}

// Here the three digits after the point stay whatever the size of the leading group: 123456 gives
// 123.456K. They are truncated too, so 1234567 gives 1.234M and not 1.235M.
TEST(LongIntTest, Minify6DigitsDoubleKeepsTheLeadingGroupAndThreeMoreDigits) {
    const MinifyCase cases[] = {
        {0, "0"},          {999, "999"},         {1000, "1.000K"},
        {1001, "1.001K"},  {123456, "123.456K"}, {1234567, "1.234M"},
        {1e18, "1.000aa"},
    };
    for (const MinifyCase& c : cases) EXPECT_EQ(LongInt::Minify6DigitsDouble(c.value), c.expected) << c.value;
}

TEST(LongMaxTest, MaxOfArraysAndTheStartingValueForEmptyOnes) {
    const std::vector<std::int64_t> longs{3, -5, 9000000000, 7};
    // With negative values only, a search that started from 0 would wrongly answer 0.
    const std::vector<std::int64_t> negativeLongs{-3, -5};
    const std::vector<double> doubles{-1e300, -2.5, -7};
    EXPECT_EQ(LongMax::Max(longs), 9000000000);
    EXPECT_EQ(LongMax::Max(negativeLongs), -3);
    EXPECT_EQ(LongMax::Max(doubles), -2.5);
    EXPECT_EQ(LongMax::Max(std::vector<std::int64_t>{}), std::numeric_limits<std::int64_t>::min());
    // For double, min() is the smallest positive normal value, so the lowest starting value is the
    // negated max().
    EXPECT_EQ(LongMax::Max(std::vector<double>{}), -std::numeric_limits<double>::max());
}

TEST(NumberUtilsTest, ClampCaptureAndRemap) {
    EXPECT_EQ(NumberUtils::Clamp(-1, 0, 10), 0);
    EXPECT_EQ(NumberUtils::Clamp(11, 0, 10), 10);
    EXPECT_EQ(NumberUtils::Clamp(5, 0, 10), 5);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NumberUtils::Capture(-inf), std::numeric_limits<double>::max());
    EXPECT_EQ(NumberUtils::Capture(inf), std::numeric_limits<double>::max());
    EXPECT_EQ(NumberUtils::Capture(-5), -5);
    EXPECT_TRUE(NumberUtils::IsInfinity(-inf));
    EXPECT_FALSE(NumberUtils::IsInfinity(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FLOAT_EQ(NumberUtils::Remap(5, 0, 10, 0, 100), 50);
    // (20 - 0) / (10 - 0) is 2, and 100 + 2 * (0 - 100) is -100.
    EXPECT_FLOAT_EQ(NumberUtils::Remap(20, 0, 10, 100, 0), -100);  // not clamped
}

TEST(NumberUtilsTest, StrToDReadsEmptyAsZeroAndRejectsMalformedText) {
    EXPECT_EQ(NumberUtils::StrToD(""), 0);
    EXPECT_EQ(NumberUtils::StrToD("  2.5 "), 2.5);
    EXPECT_EQ(NumberUtils::StrToD("+7"), 7);
    EXPECT_EQ(NumberUtils::StrToD("-1E+20"), -1e20);
    EXPECT_EQ(NumberUtils::StrToD(".5"), 0.5);
    EXPECT_EQ(NumberUtils::StrToD("-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(NumberUtils::StrToD("NaN")));
    // Spaces are accepted around a number but not alone, and "inf" is refused although "-Infinity"
    // is read. The list mixes two exception types, so the loop accepts either; the two checks
    // after it fix which is which.
    for (const char* bad : {"abc", "1.5x", "1,5", "--5", "+-1", "inf", " ", "1e999"}) {
        EXPECT_ANY_THROW((void)NumberUtils::StrToD(bad)) << bad;
    }
    EXPECT_THROW((void)NumberUtils::StrToD("abc"), std::invalid_argument);
    EXPECT_THROW((void)NumberUtils::StrToD("1e999"), std::out_of_range);
}

// Seventeen significant digits are enough to tell any two doubles apart. The exponent has a
// capital E, a sign and at least two digits.
TEST(NumberUtilsTest, DToStrWritesSeventeenDigitsThatReadBackExactly) {
    const MinifyCase cases[] = {
        {0, "0"},
        {7, "7"},
        {-2.5, "-2.5"},
        {0.1, "0.10000000000000001"},
        {1e20, "1E+20"},
        {1e-5, "1.0000000000000001E-05"},
        {123456789012345678.0, "1.2345678901234568E+17"},
    };
    for (const MinifyCase& c : cases) EXPECT_EQ(NumberUtils::DToStr(c.value), c.expected) << c.value;
    // The last two values are the largest finite double and the smallest positive one, the ends
    // where a round trip is most likely to overflow or vanish.
    for (double value : {0.1, 1.0 / 3, -123.456e-200, 1.7976931348623157e308, 5e-324}) {
        EXPECT_EQ(NumberUtils::StrToD(NumberUtils::DToStr(value)), value) << value;
    }
}

// Below a million the number is rounded to a whole one and grouped; from a million on it takes the
// truncated short form. A half goes away from zero: -1234.5 gives -1,235.
TEST(NumberUtilsTest, DToStrMinifiedGroupsSmallNumbersAndMinifiesLargeOnes) {
    const MinifyCase cases[] = {
        {0, "0"},
        {999, "999"},
        {12345.5, "12,346"},
        {999999.4, "999,999"},
        {-1234.5, "-1,235"},
        {1000000, "1.00M"},
        {1234567, "1.23M"},
    };
    for (const MinifyCase& c : cases) EXPECT_EQ(NumberUtils::DToStrMinified(c.value), c.expected) << c.value;
}

// The invariant forms must not follow a player's comma-decimal locale.
class NumberUtilsLocaleTest : public KunaiTests::LocaleTest {};

// In a comma-decimal locale, a conversion that followed it would write 2,5 or stop reading at the
// point. The comma in 12,346 separates thousands and must be the same in both runs.
TEST_P(NumberUtilsLocaleTest, TextFormsIgnoreTheProcessLocale) {
    EXPECT_EQ(NumberUtils::DToStr(2.5), "2.5");
    EXPECT_EQ(NumberUtils::StrToD("2.5"), 2.5);
    EXPECT_EQ(NumberUtils::DToStrMinified(12345.6), "12,346");
    EXPECT_EQ(LongInt::MinifyDouble(1234567), "1.23M");
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberUtilsLocaleTest,
                         ::testing::Values(KunaiTests::TestLocale::Classic, KunaiTests::TestLocale::Comma),
                         KunaiTests::LocaleName);

TEST(PrefsUtilsTest, ConvertIntToDoubleStringMovesTheValueOnce) {
    TestSupport::TestScene test;
    Engine::PrefsStore& prefs = test.scene.GetPrefs();
    prefs.SetInt("Old", 7);
    OsprelGames::Tools::PrefsUtils::ConvertIntToDoubleString("Old", "New");
    EXPECT_FALSE(prefs.HasKey("Old"));
    EXPECT_EQ(prefs.GetString("New"), "7");

    // The old key is gone by now, so a second conversion has nothing to move and must leave the
    // newer value alone.
    prefs.SetString("New", "kept");
    OsprelGames::Tools::PrefsUtils::ConvertIntToDoubleString("Old", "New");
    EXPECT_EQ(prefs.GetString("New"), "kept");
    EXPECT_FALSE(prefs.HasKey("Old"));
}

// An integer of -1 is handled like a missing key: nothing is written under the new name and the
// old entry is not deleted.
TEST(PrefsUtilsTest, AStoredMinusOneCountsAsAbsentAndStays) {
    TestSupport::TestScene test;
    Engine::PrefsStore& prefs = test.scene.GetPrefs();
    prefs.SetInt("Old", -1);
    OsprelGames::Tools::PrefsUtils::ConvertIntToDoubleString("Old", "New");
    EXPECT_EQ(prefs.GetInt("Old"), -1);
    EXPECT_FALSE(prefs.HasKey("New"));
}

// The default cap is 0.1 s, so a 0.5 s frame reports 0.1; with a cap of 1 it reports the full 0.5.
// A frame of 1/60 s lies below the cap and passes unchanged.
TEST(TimeUtilsTest, ClampedUnscaledDeltaTimeCapsALongFrame) {
    TestSupport::TestScene test;
    test.scene.GetTime().SetTimeScale(0);  // real time, whatever the scale
    test.RunFrame(0.5f);
    EXPECT_FLOAT_EQ(OsprelGames::Tools::TimeUtils::ClampedUnscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(OsprelGames::Tools::TimeUtils::ClampedUnscaledDeltaTime(1), 0.5f);
    test.RunFrame(1.0f / 60);
    EXPECT_FLOAT_EQ(OsprelGames::Tools::TimeUtils::ClampedUnscaledDeltaTime(), 1.0f / 60);
}

}  // namespace
