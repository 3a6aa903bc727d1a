// The parameter record: typed maps, the Add rules, the merged view, merging records, and its stored JSON
// form (exact text, key order, round trip, and stored texts that do not read).
#include "framework/analytics/AnalyticsParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OsprelGames::Analytics::AnalyticsParameters;
using OsprelGames::Analytics::AnalyticsValue;

// The merged view as "key=value" texts, in order.
std::vector<std::string> Merged(AnalyticsParameters& parameters) {
    // A variant holds one alternative at a time, so at most one of the checks below adds to the
    // text. The type tag lets a test tell an int 1 from a bool true. Floats print with six
    // decimals, 0.5 as "0.500000".
    std::vector<std::string> entries;
    parameters.IterateOverObjects([&](const std::string& key, const AnalyticsValue& value) {
        std::string text = key + "=";
        if (const int* i = std::get_if<int>(&value)) text += "int:" + std::to_string(*i);
        if (const float* f = std::get_if<float>(&value)) text += "float:" + std::to_string(*f);
        if (const bool* b = std::get_if<bool>(&value)) text += std::string("bool:") + (*b ? "true" : "false");
        if (const std::string* s = std::get_if<std::string>(&value)) text += "string:" + *s;
        entries.push_back(text);
    });
    return entries;
}

TEST(AnalyticsParametersTest, AFreshRecordIsEmptyAndReadsDefaults) {
    AnalyticsParameters parameters;
    EXPECT_TRUE(parameters.IsEmpty());
    EXPECT_EQ(parameters.GetInt("k"), 0);
    EXPECT_EQ(parameters.GetFloat("k"), 0.0f);
    EXPECT_FALSE(parameters.GetBool("k"));
    EXPECT_EQ(parameters.GetString("k"), "");
    // Still empty after the four reads above, so asking for a missing key does not create it.
    EXPECT_TRUE(parameters.ToObjectDictionary().IsEmpty());
}

TEST(AnalyticsParametersTest, AddRulesPerType) {
    AnalyticsParameters parameters;
    // A missing key counts from 0, so the first add stores 3 and the second makes it 5.
    parameters.AddInt("k", 3);
    EXPECT_EQ(parameters.GetInt("k"), 3);
    parameters.AddInt("k", 2);
    EXPECT_EQ(parameters.GetInt("k"), 5);

    parameters.AddFloat("f", 1.5f);
    parameters.AddFloat("f", 0.25f);
    EXPECT_FLOAT_EQ(parameters.GetFloat("f"), 1.75f);

    parameters.AddBool("b", false);
    EXPECT_FALSE(parameters.GetBool("b"));
    // GetBool gives false for a missing key as well as for a stored false, so walking the keys is
    // what shows that the entry exists.
    bool created = false;
    parameters.IterateOverBools([&](const std::string& key, bool) { created = key == "b"; });
    EXPECT_TRUE(created) << "AddBool(false) creates the key";
    // Adding bools works as a logical or: false or true gives true, and true or false stays true.
    parameters.AddBool("b", true);
    parameters.AddBool("b", false);
    EXPECT_TRUE(parameters.GetBool("b")) << "true never turns back to false";

    parameters.SetString("s", "ab");
    // Strings are added by appending, and a missing key starts from the empty text.
    parameters.AddString("s", "c");
    EXPECT_EQ(parameters.GetString("s"), "abc");
    parameters.AddString("new", "x");
    EXPECT_EQ(parameters.GetString("new"), "x");
}

TEST(AnalyticsParametersTest, MergedViewTakesTheLastKindAndKeepsTheFirstPlace) {
    AnalyticsParameters parameters;
    // "A" and "Id" take the first two places as ints, and "B" comes third. The bool "A" and the
    // string "Id" then replace the values in those places without moving them.
    parameters.SetInt("A", 1);
    parameters.SetInt("Id", 1);
    parameters.SetFloat("B", 0.5f);
    parameters.SetString("Id", "x");
    parameters.SetBool("A", true);
    EXPECT_EQ(Merged(parameters),
              (std::vector<std::string>{"A=bool:true", "Id=string:x", "B=float:" + std::to_string(0.5f)}));
    // The typed maps stay independent.
    EXPECT_EQ(parameters.GetInt("Id"), 1);
    EXPECT_EQ(parameters.GetString("Id"), "x");

    parameters.Clear();
    EXPECT_TRUE(parameters.IsEmpty()) << "Clear empties the merged view too";
    EXPECT_TRUE(parameters.ToObjectDictionary().IsEmpty());
}

TEST(AnalyticsParametersTest, SetMergesAndAddSums) {
    // The two records share "A" and "S", while "B" is only in the first and "F" only in the
    // second, so one pair covers overwriting, keeping and adding.
    AnalyticsParameters mine;
    mine.SetInt("A", 1);
    mine.SetInt("B", 7);
    mine.SetString("S", "x");
    AnalyticsParameters other;
    other.SetInt("A", 10);
    other.SetFloat("F", 2.0f);
    other.SetString("S", "y");

    // Works on a copy, so that the Add check further down starts from the same unchanged record.
    AnalyticsParameters set = mine;
    set.Set(other);
    EXPECT_EQ(set.GetInt("A"), 10);
    EXPECT_EQ(set.GetInt("B"), 7);
    EXPECT_FLOAT_EQ(set.GetFloat("F"), 2.0f);
    EXPECT_EQ(set.GetString("S"), "y");

    // Shared keys are summed, 1 + 10 = 11, and strings are joined with the receiver's text first,
    // "x" + "y" = "xy".
    AnalyticsParameters added = mine;
    added.Add(other);
    EXPECT_EQ(added.GetInt("A"), 11);
    EXPECT_EQ(added.GetInt("B"), 7);
    EXPECT_EQ(added.GetString("S"), "xy");
}

TEST(AnalyticsParametersTest, StoredFormHasTheFixedMemberOrder) {
    AnalyticsParameters parameters;
    parameters.AddInt("InterstitialCount", 1);
    parameters.AddInt("InterstitialCount", 1);
    // Compared as a whole text, so kinds without entries must still be written, with empty arrays.
    EXPECT_EQ(parameters.ToJson(),
              R"({"_ints":{"_keys":["InterstitialCount"],"_values":[2]},"_floats":{"_keys":[],"_values":[]},)"
              R"("_bools":{"_keys":[],"_values":[]},"_strings":{"_keys":[],"_values":[]}})");
}

TEST(AnalyticsParametersTest, StoredFormRoundTripsValuesAndKeyOrder) {
    AnalyticsParameters parameters;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be spelled as a plain negated int literal. It is overwritten two lines down and never
    // reaches the stored text.
    parameters.SetInt("Z", -2147483647 - 1);
    parameters.SetInt("A", 2147483647);
    parameters.SetInt("Z", 5);  // overwriting keeps the place
    // These three cover the number forms checked below: a whole number keeps its ".0", 2.99 is
    // written without extra digits, and a tiny value takes an exponent.
    parameters.SetFloat("SessionPlaytime", 17.0f);
    parameters.SetFloat("Price", 2.99f);
    parameters.SetFloat("Tiny", 1e-7f);
    parameters.SetBool("IsPurchased", false);
    parameters.SetString("Name", "No\"Ads\n");
    parameters.SetString("Empty", "");
    parameters.ToObjectDictionary();
    const std::string text = parameters.ToJson();
    EXPECT_NE(text.find(R"("_keys":["Z","A"],"_values":[5,2147483647])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("_values":[17.0,2.99,1e-07])"), std::string::npos) << text;

    AnalyticsParameters read;
    // A key the text does not hold; if reading merged instead of replacing, it would survive.
    read.SetInt("Stale", 1);
    std::string error;
    ASSERT_TRUE(read.FromJson(text, &error)) << error;
    EXPECT_EQ(read.GetInt("Stale"), 0) << "reading replaces the record";
    // Equal text means that values, key order and all four kinds came through, the escaped quote
    // and newline included.
    EXPECT_EQ(read.ToJson(), text);
    // Compared exactly, without a tolerance: the written digits must be enough to restore the very
    // same float.
    EXPECT_EQ(read.GetFloat("Price"), 2.99f);
    EXPECT_EQ(read.GetFloat("Tiny"), 1e-7f);
    EXPECT_EQ(read.GetString("Name"), "No\"Ads\n");
    std::vector<std::string> intKeys;
    read.IterateOverInts([&](const std::string& key, int) { intKeys.push_back(key); });
    EXPECT_EQ(intKeys, (std::vector<std::string>{"Z", "A"}));
}

TEST(AnalyticsParametersTest, ReadingKeepsTheLaterValueOfARepeatedKeyAndTakesMissingMembersAsEmpty) {
    AnalyticsParameters read;
    // "a" is first 1 and then 3; the later value wins but the key keeps its first place, giving
    // a=3, b=2. The three absent kinds do not make the read fail.
    ASSERT_TRUE(read.FromJson(R"({"_ints":{"_keys":["a","b","a"],"_values":[1,2,3]}})"));
    EXPECT_EQ(read.GetInt("a"), 3);
    EXPECT_EQ(read.GetInt("b"), 2);
    std::vector<std::string> keys;
    read.IterateOverInts([&](const std::string& key, int) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    // The record still holds "a" and "b" here, so a successful read of an empty object must clear
    // them.
    EXPECT_TRUE(read.FromJson("{}"));
    EXPECT_TRUE(read.IsEmpty());
}

TEST(AnalyticsParametersTest, StoredTextsThatDoNotReadLeaveTheRecordAsItWas) {
    struct Case {
        const char* text;
        const char* reason;  // part of the error
    };
    // Each row breaks one rule, and the reason names the member and index at fault. 2147483648 is
    // one past the largest 32-bit int, and -3.5e38 lies just outside a float's range of about
    // 3.4e38. In the last row the ints are valid and only the bools fail.
    const Case cases[] = {
        {"", "line 1"},
        {"[1,2]", "not a JSON object"},
        {R"({"_ints":5})", "'_ints' is not an object"},
        {R"({"_floats":{"_keys":"a"}})", "'_floats._keys' is not an array"},
        {R"({"_bools":{"_keys":[1],"_values":[true]}})", "'_bools._keys[0]' is not a string"},
        {R"({"_ints":{"_keys":["a"],"_values":[1.5]}})", "'_ints._values[0]' is not a 32-bit integer"},
        {R"({"_ints":{"_keys":["a"],"_values":[2147483648]}})", "'_ints._values[0]'"},
        {R"({"_floats":{"_keys":["a"],"_values":[null]}})", "'_floats._values[0]' is not a number"},
        // Past a float's range it would be kept as infinity, written back as null and never read again.
        {R"({"_floats":{"_keys":["a"],"_values":[1e300]}})", "'_floats._values[0]' is not a number"},
        {R"({"_floats":{"_keys":["a"],"_values":[-3.5e38]}})", "'_floats._values[0]' is not a number"},
        {R"({"_strings":{"_keys":["a","b"],"_values":["x"]}})", "'_strings' has 2 keys but 1 values"},
        {R"({"_ints":{"_keys":["a"],"_values":[1]},"_bools":{"_keys":["b"],"_values":["yes"]}})",
         "'_bools._values[0]' is not true or false"},
    };
    for (const Case& c : cases) {
        AnalyticsParameters record;
        // Set before each read, so a failed read that cleared the record would be noticed.
        record.SetInt("Kept", 4);
        std::string error;
        EXPECT_FALSE(record.FromJson(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(record.GetInt("Kept"), 4) << c.text;
        // Guards against a partial read: in the last row "a" has a valid value of 1, which must
        // not be taken over when a later kind fails.
        EXPECT_EQ(record.GetInt("a"), 0) << c.text;
    }
}

}  // namespace
