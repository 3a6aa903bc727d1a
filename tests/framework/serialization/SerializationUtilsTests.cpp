// Value texts of every supported type: what is written, what is read back, and what fails.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "framework/serialization/SerializationException.h"
#include "framework/serialization/SerializationUtils.h"

namespace {

using namespace OsprelGames::Serialization;
using Utils = SerializationUtils;

// Exists only for the compile-time checks: an enum is not accepted, even though its underlying
// type is an integer.
enum class Level { First };
// Derives from a supported vector to show that support goes by the exact type and is not
// inherited.
struct DerivedVector : glm::vec3 {};

// These checks run at compile time, so a type that loses its support breaks the build of this file
// instead of failing a test.
static_assert(Utils::IsTypeSupported<std::string>() && Utils::IsTypeSupported<std::optional<std::string>>());
static_assert(Utils::IsTypeSupported<bool>() && Utils::IsTypeSupported<char16_t>() &&
              Utils::IsTypeSupported<Decimal>());
// long long is listed beside int64_t because on some platforms int64_t is long, which makes long
// long a distinct type that needs its own support.
static_assert(Utils::IsTypeSupported<int8_t>() && Utils::IsTypeSupported<uint8_t>() &&
              Utils::IsTypeSupported<int16_t>() && Utils::IsTypeSupported<uint16_t>() &&
              Utils::IsTypeSupported<int32_t>() && Utils::IsTypeSupported<uint32_t>() &&
              Utils::IsTypeSupported<int64_t>() && Utils::IsTypeSupported<uint64_t>() &&
              Utils::IsTypeSupported<long long>() && Utils::IsTypeSupported<unsigned long long>());
static_assert(Utils::IsTypeSupported<float>() && Utils::IsTypeSupported<double>());
static_assert(Utils::IsTypeSupported<glm::vec2>() && Utils::IsTypeSupported<glm::vec3>() &&
              Utils::IsTypeSupported<glm::vec4>() && Utils::IsTypeSupported<glm::quat>() &&
              Utils::IsTypeSupported<Engine::Color>());
// Exact types only.
static_assert(!Utils::IsTypeSupported<Level>() && !Utils::IsTypeSupported<DerivedVector>() &&
              !Utils::IsTypeSupported<char>() && !Utils::IsTypeSupported<long double>() &&
              !Utils::IsTypeSupported<const char*>() && !Utils::IsTypeSupported<std::vector<int>>() &&
              !Utils::IsTypeSupported<glm::ivec3>() && !Utils::IsTypeSupported<const int>());
// A collection counts only if its element type is supported, which rules out the vector of Level.
// A string is handled as a single value, not as a collection of characters.
static_assert(SerializableCollection<std::vector<glm::vec3>> && SerializableCollection<int[3]> &&
              !SerializableCollection<std::vector<Level>> && !SerializableCollection<std::string>);

// Collects the log for one test.
class SerializationUtilsTest : public ::testing::Test {
protected:
    // Must be declared before the scope that refers to it: members are destroyed in reverse order,
    // so the scope ends while the sink still exists.
    Engine::CaptureLogSink _log;
    Engine::ScopedLogSink _scope{_log};
};

TEST_F(SerializationUtilsTest, WritesEachScalarType) {
    EXPECT_EQ(Utils::FromObjectToString(true), "True");
    EXPECT_EQ(Utils::FromObjectToString(false), "False");
    // The text is written unchanged. "!", ";" and "#" are not escaped, although "#" also separates
    // the items of a collection.
    EXPECT_EQ(Utils::FromObjectToString(std::string("a!b;c#d")), "a!b;c#d");
    // The 8-bit types are character types in C++, so a plain stream would print a character here.
    // The expected text is the number.
    EXPECT_EQ(Utils::FromObjectToString(int8_t(-128)), "-128");
    EXPECT_EQ(Utils::FromObjectToString(uint8_t(255)), "255");
    EXPECT_EQ(Utils::FromObjectToString(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(Utils::FromObjectToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Utils::FromObjectToString(u'A'), "A");
    // One 16-bit unit can become several bytes of UTF-8: U+00E9 takes two and U+20AC takes three.
    EXPECT_EQ(Utils::FromObjectToString(u'\u00e9'), "\u00e9");
    EXPECT_EQ(Utils::FromObjectToString(u'\u20ac'), "\u20ac");
}

TEST_F(SerializationUtilsTest, WritesFloatingValuesFixedWithSevenDigits) {
    // The value is held as a double and narrowed to float when asFloat is set, so one table serves
    // both overloads.
    struct Case {
        double value;
        bool asFloat;
        const char* text;
    };
    // The value is rounded at the seventh fraction digit: 0.00000004 falls to 0.0000000 and
    // 0.00000006 rises to 0.0000001. Large values are spelled out without an exponent, as 1e20
    // shows.
    const Case cases[] = {
        {1.5, true, "1.5000000"},
        {-0.5, true, "-0.5000000"},
        {0, true, "0.0000000"},
        {10, true, "10.0000000"},
        {0.00000004, true, "0.0000000"},
        {0.00000006, true, "0.0000001"},
        // The float's own digits beyond its precision.
        {123456.789, true, "123456.7890625"},
        {1e20, false, "100000000000000000000.0000000"},
        {0.1, false, "0.1000000"},
        {-2.25, false, "-2.2500000"},
    };
    for (const Case& c : cases) {
        const std::string text =
            c.asFloat ? Utils::FromObjectToString(float(c.value)) : Utils::FromObjectToString(c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
    // Values that are not finite are written as words, without the seven fraction digits.
    EXPECT_EQ(Utils::FromObjectToString(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(Utils::FromObjectToString(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(Utils::FromObjectToString(-std::numeric_limits<float>::infinity()), "-Infinity");
    // The largest double has 309 digits before the point; the point and seven fraction digits add
    // the other 8. No buffer limit may cut this text.
    EXPECT_EQ(Utils::FromObjectToString(std::numeric_limits<double>::max()).size(), 309u + 8u);
}

TEST_F(SerializationUtilsTest, ReadsFloatsWithTheInvariantGrammar) {
    struct Case {
        const char* text;
        float value;
    };
    // Commas before the point are skipped without checking the group size, so "1,,000" is 1000.
    // Values too large become infinity and values too small become zero, and neither counts as an
    // error.
    const Case cases[] = {
        {"1.5000000", 1.5f},          {"  -2.5e3 \t", -2500.0f},     {"+.5", 0.5f},   {"5.", 5.0f},
        {"1,,000", 1000.0f},          {"1,000,000.25", 1000000.25f}, {"2E-2", 0.02f}, {"-0", -0.0f},
        {"1e39", INFINITY},           {"-1e39", -INFINITY},          {"1e-50", 0.0f}, {"0.1000000", 0.1f},
        {"1e999999999999", INFINITY},
    };
    for (const Case& c : cases) {
        // This is an == comparison, in which -0.0 equals 0.0, so the "-0" row does not prove that
        // the sign is kept.
        EXPECT_EQ(Utils::FromStringToObject<float>(c.text), c.value) << c.text;
    }
    // NaN is unequal to itself, so it needs isnan. The text also shows that the word is read in
    // lower case and with spaces around it.
    EXPECT_TRUE(std::isnan(Utils::FromStringToObject<float>(" nan ")));
    EXPECT_EQ(Utils::FromStringToObject<double>("-Infinity"), -INFINITY);
    EXPECT_EQ(Utils::FromStringToObject<double>("0.1"), 0.1);
    EXPECT_EQ(_log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(SerializationUtilsTest, UnparsableFloatingTextsGiveZeroAndOneErrorEach) {
    // A comma may not come before the first digit or after the point, so ",5" and "1.5,0" fail.
    // "5-" fails here but is a valid decimal text.
    const char* texts[] = {"",      " ",     ".",   "-",  "1e",   "1e+", ",5",
                           "1.2.3", "1.5,0", "- 5", "5-", "0x10", "1 2", "∞"};
    for (const char* text : texts) {
        // A float text that does not parse does not throw: the result is zero and the failure
        // appears only in the log. Integers and bools throw instead.
        EXPECT_EQ(Utils::FromStringToObject<float>(text), 0.0f) << text;
        EXPECT_EQ(Utils::FromStringToObject<double>(text), 0.0) << text;
        EXPECT_TRUE(_log.Contains(std::string("Can't parse float from value: '") + text + "'")) << text;
        EXPECT_TRUE(_log.Contains(std::string("Can't parse double from value: '") + text + "'")) << text;
    }
    // Each of the 14 texts is read once as float and once as double, which gives 28 errors and
    // leaves no room for duplicates.
    EXPECT_EQ(_log.Count(Engine::LogLevel::Error), 2 * int(std::size(texts)));
}

TEST_F(SerializationUtilsTest, DecimalsHaveTheirOwnGrammarAndRounding) {
    const auto read = [](const char* text) { return Utils::FromStringToObject<Decimal>(text); };
    EXPECT_EQ(Utils::FromObjectToString(read("1.5")), "1.5000000");
    // Unlike floats, decimals accept the sign after the digits.
    EXPECT_EQ(Utils::FromObjectToString(read("5-")), "-5.0000000");
    EXPECT_EQ(Utils::FromObjectToString(read(" +1,234.5 ")), "1234.5000000");
    // Half away from zero when written.
    EXPECT_EQ(Utils::FromObjectToString(read("0.00000005")), "0.0000001");
    // The value is exactly half of the last written digit, and the rounding goes away from zero on
    // the negative side too.
    EXPECT_EQ(Utils::FromObjectToString(read("-0.00000005")), "-0.0000001");
    // This is 2^96 - 1, the largest value a decimal holds. The text that is one higher stands
    // among the refused ones below.
    EXPECT_EQ(Utils::FromObjectToString(read("79228162514264337593543950335")),
              "79228162514264337593543950335.0000000");
    // Beyond 28 fraction digits the value is rounded, not refused.
    EXPECT_EQ(read("0.00000000000000000000000000015"), *Decimal::FromParts(false, 2, 28));
    // Decimals compare by value, so a trailing zero that changes the scale does not make them
    // different.
    EXPECT_EQ(read("1.50"), read("1.5"));
    EXPECT_EQ(read("-0"), Decimal());
    // Found by the fuzzer: a negative value that rounds to zero was written "-0.0000000", which reads
    // back as zero and is then written without the sign.
    EXPECT_EQ(Utils::FromObjectToString(read(".0000000000000000015-")), "0.0000000");
    EXPECT_EQ(Utils::FromObjectToString(read("-0.00000004")), "0.0000000");
    EXPECT_EQ(_log.Count(Engine::LogLevel::Error), 0);

    // Decimals take no exponent, no sign at both ends and no NaN. Too large a value is an error
    // here, where a float would become infinity.
    const char* bad[] = {"1e5", "-5-", "", "79228162514264337593543950336", "NaN", "1.2.3"};
    for (const char* text : bad) {
        // As with floats, the failure gives zero and a logged error, not an exception.
        EXPECT_EQ(read(text), Decimal()) << text;
        EXPECT_TRUE(_log.Contains(std::string("Can't parse decimal from value: '") + text + "'")) << text;
    }
}

TEST_F(SerializationUtilsTest, IntegersReadWithWhiteSpaceAndSignWithinTheirRange) {
    EXPECT_EQ(Utils::FromStringToObject<int>(" 42 "), 42);
    EXPECT_EQ(Utils::FromStringToObject<int>("+7"), 7);
    EXPECT_EQ(Utils::FromStringToObject<int8_t>("-128"), -128);
    EXPECT_EQ(Utils::FromStringToObject<uint16_t>("65535"), 65535);
    // A minus sign is accepted for an unsigned type as long as the value fits: "-0" is zero, while
    // "-1" below is out of range.
    EXPECT_EQ(Utils::FromStringToObject<unsigned>("-0"), 0u);
    // The lowest value has no positive counterpart in the type, so a reader that parsed the digits
    // as a positive number of the same type and then negated it would overflow.
    EXPECT_EQ(Utils::FromStringToObject<long long>("-9223372036854775808"),
              std::numeric_limits<long long>::min());
    EXPECT_EQ(Utils::FromStringToObject<uint64_t>("18446744073709551615"),
              std::numeric_limits<uint64_t>::max());

    // The limits are those of the target type, tested one step outside: int8_t ends at 127, so 128
    // must throw and not wrap to -128.
    EXPECT_THROW((void)Utils::FromStringToObject<int8_t>("128"), SerializationException);
    EXPECT_THROW((void)Utils::FromStringToObject<int8_t>("-129"), SerializationException);
    EXPECT_THROW((void)Utils::FromStringToObject<unsigned>("-1"), SerializationException);
    EXPECT_THROW((void)Utils::FromStringToObject<long long>("9223372036854775808"), SerializationException);
    EXPECT_THROW((void)Utils::FromStringToObject<uint64_t>("18446744073709551616"), SerializationException);
    // Group commas, a fraction and a hex prefix are refused, and so is a space between the sign
    // and the digits. Spaces are accepted only around the whole number.
    for (const char* text : {"", " ", "+", "1.0", "4 2", "1,000", "abc", "0x1F", "- 1"}) {
        EXPECT_THROW((void)Utils::FromStringToObject<int>(text), SerializationException) << text;
    }
    // The loop above has already shown that "abc" throws, so this block checks just the message,
    // which must quote the text that failed.
    try {
        (void)Utils::FromStringToObject<int>("abc");
    } catch (const SerializationException& e) {
        EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
    }
}

TEST_F(SerializationUtilsTest, BoolsAndCharactersReadStrictly) {
    // Case does not matter and surrounding spaces are dropped, but a space inside the word, as in
    // "tru e" below, is refused.
    EXPECT_TRUE(Utils::FromStringToObject<bool>(" TRUE "));
    EXPECT_FALSE(Utils::FromStringToObject<bool>("false"));
    for (const char* text : {"", "yes", "1", "tru e"}) {
        EXPECT_THROW((void)Utils::FromStringToObject<bool>(text), SerializationException) << text;
    }

    EXPECT_EQ(Utils::FromStringToObject<char16_t>("A"), u'A');
    EXPECT_EQ(Utils::FromStringToObject<char16_t>("\u00e9"), u'\u00e9');
    // 0xD800 is half of a surrogate pair and no character by itself. It must still survive writing
    // and reading, since a char16_t can hold it.
    EXPECT_EQ(Utils::FromStringToObject<char16_t>(Utils::FromObjectToString(char16_t(0xD800))),
              char16_t(0xD800));
    // Two characters, none, a character outside one 16-bit unit, a broken sequence, an overlong form.
    for (const char* text : {"ab", "", "\U0001F600", "\xC3", "\xC0\xAF"}) {
        EXPECT_THROW((void)Utils::FromStringToObject<char16_t>(text), SerializationException);
    }
}

TEST_F(SerializationUtilsTest, NilReadsAsTheEmptyTextForAPlainString) {
    // "Nil" stands for a missing text and becomes an empty one. The match is exact, so "nil" below
    // stays an ordinary text.
    EXPECT_EQ(Utils::FromStringToObject<std::string>("Nil"), "");
    EXPECT_EQ(Utils::FromStringToObject<std::string>("nil"), "nil");
    // Empty input gives an optional that holds an empty string, not an optional without a value.
    EXPECT_EQ(Utils::FromStringToObject<std::optional<std::string>>(""), std::optional<std::string>(""));
}

TEST_F(SerializationUtilsTest, WritesVectorsQuaternionsAndColours) {
    EXPECT_EQ(Utils::FromObjectToString(glm::vec2(1, -2)), "(1.0000000, -2.0000000)");
    EXPECT_EQ(Utils::FromObjectToString(glm::vec4(1, 2, 3, 4)),
              "(1.0000000, 2.0000000, 3.0000000, 4.0000000)");
    // The fields are set by name because the usual glm constructor takes w first, whereas the
    // written text has the order x, y, z, w.
    glm::quat q;
    q.x = 0.1f;
    q.y = 0.2f;
    q.z = 0.3f;
    q.w = 0.9f;
    EXPECT_EQ(Utils::FromObjectToString(q), "(0.1000000, 0.2000000, 0.3000000, 0.9000000)");
    // A colour has the prefix "RGBA(" where vectors have a single bracket, so the two texts are
    // not interchangeable when read.
    EXPECT_EQ(Utils::FromObjectToString(Engine::Color(0.25f, 0.5f, 0.75f, 0)),
              "RGBA(0.2500000, 0.5000000, 0.7500000, 0.0000000)");

    const glm::quat back = Utils::FromStringToObject<glm::quat>(Utils::FromObjectToString(q));
    // Compared with a small tolerance, since the value went through a text of seven fraction
    // digits.
    EXPECT_FLOAT_EQ(back.x, 0.1f);
    EXPECT_FLOAT_EQ(back.w, 0.9f);
}

TEST_F(SerializationUtilsTest, ReadsVectorAndColourTextsLeniently) {
    EXPECT_EQ(Utils::FromStringToVector2("(1.5, -2)"), glm::vec2(1.5f, -2));
    // Extra components are ignored; the brackets are not looked at.
    EXPECT_EQ(Utils::FromStringToVector3("(1, 2, 3, 4)"), glm::vec3(1, 2, 3));
    // The first and last characters are dropped without a check, so "x" serves as well as a
    // bracket.
    EXPECT_EQ(Utils::FromStringToVector4("x1,2,3,4x"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(Utils::FromStringToColor("rgba(1,0,0,1)"), Engine::Color::Red());
    // For a colour five characters are dropped in front, the length of "RGBA(", and one at the
    // end. What remains is "0, 1, 0, 1".
    EXPECT_EQ(Utils::FromStringToColor("XXXXX0, 1, 0, 1]"), Engine::Color::Green());
    EXPECT_EQ(_log.Count(Engine::LogLevel::Error), 0);

    // A component that does not parse is 0 with the float error; a group separator splits components.
    EXPECT_EQ(Utils::FromStringToVector2("(a, 2)"), glm::vec2(0, 2));
    // One bad component does not fail the whole vector: it becomes 0, the others keep their values
    // and the log names the piece.
    EXPECT_TRUE(_log.Contains("Can't parse float from value: 'a'"));
    // The text splits into 1, 000.5, 2 and 3. The first three give (1, 0.5, 2) and the fourth is
    // dropped, whereas a float read alone would take "1,000.5" as one number.
    EXPECT_EQ(Utils::FromStringToVector3("(1,000.5, 2, 3)"), glm::vec3(1, 0.5f, 2));
}

TEST_F(SerializationUtilsTest, ShortVectorAndColourTextsFail) {
    // Takes the reader as a parameter, so one check serves the vector, quaternion and colour
    // functions.
    const auto fails = [](auto read, const char* text) {
        EXPECT_THROW((void)read(text), SerializationException) << text;
    };
    fails(Utils::FromStringToVector2, "");
    // One character cannot supply both the front and the back character that are dropped, so such
    // a text must be caught before it is cut.
    fails(Utils::FromStringToVector2, "(");
    fails(Utils::FromStringToVector2, "()");
    fails(Utils::FromStringToVector3, "(1, 2)");
    fails(Utils::FromStringToVector4, "(1, 2, 3)");
    fails(Utils::FromStringToQuaternion, "(1, 2, 3)");
    // Five characters are fewer than the six that a colour drops, five in front and one behind.
    fails(Utils::FromStringToColor, "RGBA)");
    // Dropping "(1, 0" in front and ")" behind leaves ", 0, 1", which splits into at most three
    // pieces where a colour needs four.
    fails(Utils::FromStringToColor, "(1, 0, 0, 1)");
    // A text with too few components is reported by the exception alone. The float errors belong
    // to components that are present but do not parse.
    EXPECT_EQ(_log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(SerializationUtilsTest, CollectionsJoinAndSplitAtHash) {
    EXPECT_EQ(Utils::FromCollectionToString(std::vector<int>{1, -2, 3}), "1#-2#3");
    const int array[] = {4, 5};
    EXPECT_EQ(Utils::FromCollectionToString(array), "4#5");
    // The items of vector<bool> are proxy objects, not real bools, so writing them needs the value
    // type of the collection.
    EXPECT_EQ(Utils::FromCollectionToString(std::vector<bool>{true, false}), "True#False");

    // Empty pieces are skipped wherever they stand, so leading, doubled and trailing separators
    // add no items and cause no integer error.
    EXPECT_EQ(Utils::FromStringToList<int>("##1###2#"), (std::vector<int>{1, 2}));
    // No escaping: a "#" inside a text splits it, an empty text disappears.
    const std::vector<std::string> texts = {"x#y", "", "z"};
    // The joined text is "x#y##z". It reads back as three items, as many as went in, but they are
    // different ones.
    EXPECT_EQ(Utils::FromStringToArray<std::string>(Utils::FromCollectionToString(texts)),
              (std::vector<std::string>{"x", "y", "z"}));
    // One unreadable item fails the whole collection, so no shortened list is returned.
    EXPECT_THROW((void)Utils::FromStringToArray<int>("1#x#3"), SerializationException);
}

TEST_F(SerializationUtilsTest, ComparesValuesWithStoredValues) {
    EXPECT_TRUE(Utils::CompareValueWithSerializedValue(std::string("a"), std::string("a")));
    // Scalars have no tolerance: 1.0000001f is the next float above 1 and already counts as
    // different.
    EXPECT_FALSE(Utils::CompareValueWithSerializedValue(1.0f, 1.0000001f));
    // With == a NaN would differ from itself, and an unchanged value would look changed at each
    // comparison.
    EXPECT_TRUE(Utils::CompareValueWithSerializedValue(NAN, NAN));
    // 150 with two fraction digits is 1.50 and 15 with one is 1.5: equal values, different scales.
    EXPECT_TRUE(Utils::CompareValueWithSerializedValue(*Decimal::FromParts(false, 150, 2),
                                                       *Decimal::FromParts(false, 15, 1)));
    // Within a squared distance of 1e-10 after rounding to 7 digits.
    EXPECT_TRUE(Utils::CompareValueWithSerializedValue(glm::vec2(0.000005f, 0), glm::vec2(0, 0)));
    // 0.00002 squared is 4e-10, above the limit. The 0.000005 of the case before gives 2.5e-11,
    // which is below it.
    EXPECT_FALSE(Utils::CompareValueWithSerializedValue(glm::vec2(0.00002f, 0), glm::vec2(0, 0)));
    // The two reds differ only after the seventh fraction digit, so rounding makes them equal.
    EXPECT_TRUE(Utils::CompareValueWithSerializedValue(Engine::Color(0.333333333f, 0, 0, 1),
                                                       Engine::Color(0.3333333f, 0, 0, 1)));
    EXPECT_FALSE(Utils::CompareValueWithSerializedValue(Engine::Color::Red(), Engine::Color::Green()));

    const glm::quat q = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    EXPECT_TRUE(Utils::CompareValueWithSerializedValue(q, q));
    // The same rotation with the opposite sign is a different stored value.
    EXPECT_FALSE(Utils::CompareValueWithSerializedValue(q, -q));
    // Turns about the same axis that are 0.1 radian apart must count as different.
    EXPECT_FALSE(Utils::CompareValueWithSerializedValue(q, glm::angleAxis(0.6f, glm::vec3(0, 1, 0))));
}

}  // namespace
