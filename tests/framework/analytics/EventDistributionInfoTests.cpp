// The placement history record: reads by position, the joined sequences and its stored form.
#include "framework/analytics/EventDistributionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OsprelGames::Analytics::EventDistributionInfo;

// Adds the placements oldest first; an empty list gives an empty record.
EventDistributionInfo History(const std::vector<const char*>& placements) {
    EventDistributionInfo info;
    for (const char* placement : placements) info.AddPlacement(placement);
    return info;
}

TEST(EventDistributionInfoTest, ReadsByPositionWithNoneOutside) {
    // With three entries the valid positions are 0 to 2, so -1 and 3 are the nearest ones outside.
    const EventDistributionInfo info = History({"LvlSrt", "LvlCpl", "LvlSrt"});
    EXPECT_EQ(info.GetPlacement(-1), "None");
    EXPECT_EQ(info.GetPlacement(3), "None");
    EXPECT_EQ(info.GetPlacement(1), "LvlCpl");
    // Counts back from the newest entry: 0 is position 2, 1 is position 1, and 3 would be position
    // -1, hence "None".
    EXPECT_EQ(info.GetByLastIndex(0), "LvlSrt");
    EXPECT_EQ(info.GetByLastIndex(1), "LvlCpl");
    EXPECT_EQ(info.GetByLastIndex(3), "None");
}

TEST(EventDistributionInfoTest, ConcatLastPlacements) {
    struct Case {
        std::vector<const char*> history;
        int count;
        const char* expected;
    };
    // The result reads oldest to newest and is filled up with "None" at the front: one entry with
    // a count of 3 gives two "None" and then the entry. A count of 0 or less gives an empty text.
    const Case cases[] = {
        {{"LvlSrt"}, 3, "None,None,LvlSrt"},
        {{}, 2, "None,None"},
        {{"LvlSrt", "LvlCpl", "LvlSrt"}, 2, "LvlCpl,LvlSrt"},
        {{"LvlSrt", "LvlCpl", "LvlSrt"}, 3, "LvlSrt,LvlCpl,LvlSrt"},
        {{"Fs", "Rv"}, 1, "Rv"},
        {{"Fs"}, 0, ""},
        {{"Fs"}, -1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(History(c.history).ConcatLastPlacements(c.count), c.expected);
}

TEST(EventDistributionInfoTest, RemovesTheFirstEqualEntryOrTheOneAtAnIndex) {
    EventDistributionInfo info = History({"Fs", "Rv", "Fs"});
    info.RemovePlacement("Fs");
    EXPECT_EQ(info.Placements(), (std::vector<std::string>{"Rv", "Fs"}));
    // Not in the history, so nothing changes; the next call then takes "Rv" away from position 0.
    info.RemovePlacement("LvlFl");
    info.RemoveAt(0);
    EXPECT_EQ(info.Placements(), (std::vector<std::string>{"Fs"}));
}

TEST(EventDistributionInfoTest, StoredFormAndUnreadableTexts) {
    EXPECT_EQ(History({"LvlSrt", "Fs"}).ToJson(), R"({"_placements":["LvlSrt","Fs"]})");
    EXPECT_EQ(History({}).ToJson(), R"({"_placements":[]})");

    EventDistributionInfo read;
    ASSERT_TRUE(read.FromJson(R"({"_placements":["LvlSrt","Fs"]})"));
    EXPECT_EQ(read.Placements(), (std::vector<std::string>{"LvlSrt", "Fs"}));
    // The same record is used for all the texts, so a failed read must leave its two entries
    // alone. The last text has a valid entry before the bad one, which would expose a
    // half-finished read.
    for (const char* text : {"", "[]", R"({"_placements":"Fs"})", R"({"_placements":["Fs",2]})"}) {
        std::string error;
        EXPECT_FALSE(read.FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(read.Count(), 2) << text;
    }
}

}  // namespace
