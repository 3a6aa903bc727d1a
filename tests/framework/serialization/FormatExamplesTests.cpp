// The examples that pin the stored text format, run in the "C" locale and under a comma locale: the
// texts must not change with the player's language settings.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "framework/serialization/SerializationException.h"
#include "framework/serialization/SerializationUtils.h"
#include "framework/serialization/Serializer.h"
#include "support/CommaLocale.h"

namespace {

using namespace OsprelGames::Serialization;
using KunaiTests::LocaleTest;
using KunaiTests::TestLocale;
using Utils = SerializationUtils;

// Fixes, byte for byte, how values become text and how named values are joined into one stored
// string and read back. SerializationUtils converts single values and collections, and Serializer
// joins the results as name!value; entries and splits them again. Separators inside a value are
// not escaped, and two tests record what reading then makes of such text. Every test takes the
// locale as its parameter, and the instantiation at the end runs the whole suite once for each of
// the two.
class FormatExamples : public LocaleTest {};

TEST_P(FormatExamples, DemoComponentTextByteForByteAndBack) {
    const float floatField = 1.5f;
    const int intField = -3;
    const std::string stringField = "Default Value";
    const std::vector<glm::vec3> vectors = {{1, 2, 3}, {0, -0.5f, 10}};
    const std::vector<Engine::Color> colors = {Engine::Color::Red()};

    StatesDictionary states;
    states.Add("_floatFiled", Utils::FromObjectToString(floatField));
    states.Add("_intFiled", Utils::FromObjectToString(intField));
    states.Add("_stringFiled", Utils::FromObjectToString(stringField));
    states.Add("_vectorsArrayFiled", Utils::FromCollectionToString(vectors));
    states.Add("_colorsListFiled", Utils::FromCollectionToString(colors));
    // Entries are written in the order they were added, so changing the order of the Add calls
    // changes the expected text.
    const std::string text = Serializer::GetSerializableStringFromStatesDictionary(states);

    // Floats have seven digits after the point, also inside vectors and colors. Parts of one item
    // are parted by a comma and a blank, items of a collection by #.
    EXPECT_EQ(text,
              "_floatFiled!1.5000000;_intFiled!-3;_stringFiled!Default Value;"
              "_vectorsArrayFiled!(1.0000000, 2.0000000, 3.0000000)#(0.0000000, -0.5000000, 10.0000000);"
              "_colorsListFiled!RGBA(1.0000000, 0.0000000, 0.0000000, 1.0000000);");

    const StatesDictionary read = Serializer::GetStateDictinaryFromSerializableString(text);
    // Ends the test on a mismatch, because the lines below dereference the results of Find without
    // checking them.
    ASSERT_EQ(read, states);
    EXPECT_EQ(Utils::FromStringToObject<float>(*read.Find("_floatFiled")), floatField);
    EXPECT_EQ(Utils::FromStringToObject<int>(*read.Find("_intFiled")), intField);
    EXPECT_EQ(Utils::FromStringToObject<std::string>(*read.Find("_stringFiled")), stringField);
    EXPECT_EQ(Utils::FromStringToArray<glm::vec3>(*read.Find("_vectorsArrayFiled")), vectors);
    EXPECT_EQ(Utils::FromStringToList<Engine::Color>(*read.Find("_colorsListFiled")), colors);
}

TEST_P(FormatExamples, MissingTextIsNilBothWays) {
    EXPECT_EQ(Utils::FromObjectToString(std::optional<std::string>()), "Nil");
    EXPECT_EQ(Utils::FromStringToObject<std::optional<std::string>>("Nil"), std::nullopt);

    const std::vector<std::optional<std::string>> texts = {"a", std::nullopt, "b"};
    const std::string collection = Utils::FromCollectionToString(texts);
    // A missing item keeps its place as Nil, so the number and order of the items survive the
    // round trip.
    EXPECT_EQ(collection, "a#Nil#b");
    EXPECT_EQ(Utils::FromStringToList<std::optional<std::string>>(collection), texts);
}

TEST_P(FormatExamples, EmptyTextAndEmptyCollection) {
    StatesDictionary states;
    states.Add("_text", Utils::FromObjectToString(std::string()));
    states.Add("_list", Utils::FromCollectionToString(std::vector<int>()));
    const std::string text = Serializer::GetSerializableStringFromStatesDictionary(states);
    // Both are stored as nothing between ! and ;. The type asked for on reading decides whether
    // that is an empty text or a list without items, not a list with one empty item.
    EXPECT_EQ(text, "_text!;_list!;");

    const StatesDictionary read = Serializer::GetStateDictinaryFromSerializableString(text);
    EXPECT_EQ(Utils::FromStringToObject<std::string>(*read.Find("_text")), "");
    EXPECT_TRUE(Utils::FromStringToList<int>(*read.Find("_list")).empty());
}

TEST_P(FormatExamples, ValueWithKeySeparatorComesBackCutAtIt) {
    StatesDictionary states;
    states.Add("_text", "a!b");
    const std::string text = Serializer::GetSerializableStringFromStatesDictionary(states);
    EXPECT_EQ(text, "_text!a!b;");
    // The entry "_text!a!b" is split at each !, the second piece is taken as the value, and "b" is
    // lost without an error.
    EXPECT_EQ(*Serializer::GetStateDictinaryFromSerializableString(text).Find("_text"), "a");
}

TEST_P(FormatExamples, ValueWithEndingSeparatorSplitsItsEntry) {
    StatesDictionary plain;
    plain.Add("_text", "x;y");
    // The text is "_text!x;y;", which splits into "_text!x" and "y". The second piece has no !, so
    // the whole read throws.
    EXPECT_THROW((void)Serializer::GetStateDictinaryFromSerializableString(
                     Serializer::GetSerializableStringFromStatesDictionary(plain)),
                 SerializationException);

    StatesDictionary withKey;
    withKey.Add("_text", "x;k!v");
    const StatesDictionary read = Serializer::GetStateDictinaryFromSerializableString(
        Serializer::GetSerializableStringFromStatesDictionary(withKey));
    // Here the text is "_text!x;k!v;". Both pieces are well formed, so nothing throws and the tail
    // of the value turns up as a separate key.
    ASSERT_EQ(read.Size(), 2u);
    EXPECT_EQ(*read.Find("_text"), "x");
    EXPECT_EQ(*read.Find("k"), "v");
}

TEST_P(FormatExamples, NumbersUseTheInvariantCulture) {
    EXPECT_EQ(Utils::FromObjectToString(0.1f), "0.1000000");
    // No group separator is written, although reading accepts one.
    EXPECT_EQ(Utils::FromObjectToString(-1234.5), "-1234.5000000");
    EXPECT_EQ(Utils::FromStringToObject<float>("1,000.5"), 1000.5f);
    EXPECT_EQ(Utils::FromStringToObject<double>("1,000.5"), 1000.5);
    // The digits 10005 with one of them after the point make 1000.5.
    EXPECT_EQ(Utils::FromStringToObject<Decimal>("1,000.5"), *Decimal::FromParts(false, 10005, 1));
    // A comma is a group separator, never a decimal point.
    EXPECT_EQ(Utils::FromStringToObject<float>("1,5"), 15.0f);
}

TEST_P(FormatExamples, UnparsableFloatIsZeroWithLoggedError) {
    Engine::CaptureLogSink log;
    // Takes the log only until the end of this test, when the scope is destroyed ahead of the sink
    // it points to.
    Engine::ScopedLogSink scope(log);
    // An unreadable float does not throw, so a caller sees an ordinary 0 and only the log tells
    // the difference.
    EXPECT_EQ(Utils::FromStringToObject<float>("abc"), 0.0f);
    // Must hold before the first line is looked at, as indexing an empty list is undefined.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].message, "Can't parse float from value: 'abc'");
}

TEST_P(FormatExamples, VectorBracketsAreNotExamined) {
    EXPECT_EQ(Utils::FromStringToVector3("(1, 2, 3)"), glm::vec3(1, 2, 3));
    // Square brackets read like round ones, and the blanks after the commas may be left out.
    EXPECT_EQ(Utils::FromStringToVector3("[1,2,3]"), glm::vec3(1, 2, 3));
}

TEST_P(FormatExamples, ComparisonRoundsToSevenDigits) {
    // As floats the two differ, but at seven digits after the point both are 0.1234568.
    EXPECT_TRUE(
        Utils::CompareValueWithSerializedValue(glm::vec3(0.123456789f, 0, 0), glm::vec3(0.1234568f, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Locales, FormatExamples, ::testing::Values(TestLocale::Classic, TestLocale::Comma),
                         KunaiTests::LocaleName);

}  // namespace
