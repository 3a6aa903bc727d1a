// The level catalogue: the first pass in order, then a random tail that never repeats itself.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/levels/LevelDataProvider.h"
#include "support/TestScene.h"

namespace {

// Checks which catalogue entry is handed out for a level index. MakeProvider names the entries
// after their positions, and PositionOf reads the position back from the name. Indexes below the
// catalogue's size are the first pass; those from its size on draw from the tail that starts at
// the repeat index. A draw depends on the one before it, so asking twice for the same index is two
// steps and not one look-up, and the tests store each result. Draws are random, so the tests check
// ranges and neighbouring results and not a fixed sequence.
class LevelDataProviderTest : public ::testing::Test {
protected:
    // A fixed index of -1 means that none is set, and a repeat index of 1 keeps entry 0 out of the
    // tail.
    LevelDataProvider& MakeProvider(int entries, int repeatLevelIndex = 1, int fixedLevelIndex = -1) {
        auto& provider = test.scene.CreateObject("Level Manager").AddComponent<LevelDataProvider>();
        for (int i = 0; i < entries; ++i) provider._levelData.Add(LevelData{{}, "entry" + std::to_string(i)});
        provider._repeatLevelIndex = repeatLevelIndex;
        provider._fixedLevelIndex = fixedLevelIndex;
        return provider;
    }
    // Catalogue position of the entry returned for `index`.
    static int PositionOf(LevelDataProvider& provider, int index) {
        const LevelData* entry = provider.GetLevelData(index);
        // Skips the five letters of `entry`, so `entry12` gives 12. No entry gives -1, which is
        // never a position.
        return entry ? std::stoi(entry->name.substr(5)) : -1;
    }

    TestSupport::TestScene test{42};
};

TEST_F(LevelDataProviderTest, FirstPassPlaysEntriesInOrderWithoutTouchingTheRandomState) {
    LevelDataProvider& provider = MakeProvider(5);
    for (int index = 0; index < 5; ++index) EXPECT_EQ(PositionOf(provider, index), index);
    EXPECT_EQ(provider.PreviousRandomIndex(), 0);
}

TEST_F(LevelDataProviderTest, RandomTailSkipsTheFirstEntryAndNeverRepeats) {
    LevelDataProvider& provider = MakeProvider(5);
    std::set<int> seen;
    // No position equals -1, so the first draw passes the comparison with its predecessor.
    int previous = -1;
    for (int index = 5; index < 405; ++index) {
        const int position = PositionOf(provider, index);
        ASSERT_GE(position, 1);
        ASSERT_LE(position, 4);
        ASSERT_NE(position, previous) << "level index " << index;
        EXPECT_EQ(provider.PreviousRandomIndex(), position);
        previous = position;
        seen.insert(position);
    }
    // Over 400 draws each tail position must turn up, so a draw stuck on two alternating entries
    // fails here.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(LevelDataProviderTest, ReplayingATailIndexDrawsADifferentEntry) {
    LevelDataProvider& provider = MakeProvider(5);
    int previous = PositionOf(provider, 7);
    for (int replay = 0; replay < 50; ++replay) {
        const int position = PositionOf(provider, 7);
        ASSERT_NE(position, previous);
        previous = position;
    }
}

TEST_F(LevelDataProviderTest, FixedIndexInsideTheCatalogueWinsOverEveryRequest) {
    LevelDataProvider& provider = MakeProvider(5, 1, 2);
    for (int index : {0, 1, 4, 5, 99}) EXPECT_EQ(PositionOf(provider, index), 2);
    // The fixed entry is returned without a draw, so the random state stays untouched.
    EXPECT_EQ(provider.PreviousRandomIndex(), 0);
}

TEST_F(LevelDataProviderTest, FixedIndexPastTheCatalogueTakesTheRandomPath) {
    LevelDataProvider& provider = MakeProvider(5, 1, 7);
    int previous = -1;
    // These indexes would be first-pass ones without the fixed index of 7. The repeated 0 shows
    // that they draw too, as it must give two different entries.
    for (int index : {0, 0, 1, 2, 3}) {
        const int position = PositionOf(provider, index);
        EXPECT_GE(position, 1);
        EXPECT_NE(position, previous);
        previous = position;
    }
}

// Catalogues shorter than the tail needs: the draw must end and stay inside the catalogue.
struct ShortCatalogueCase {
    const char* name;
    int entries;
    int repeatLevelIndex;
    std::set<int> tail;  // positions the random stage may return
    bool mayRepeat;      // a one-position tail has to repeat
};

class ShortCatalogueTest : public LevelDataProviderTest,
                           public ::testing::WithParamInterface<ShortCatalogueCase> {};

TEST_P(ShortCatalogueTest, FallsBackToTheCandidatesThereAre) {
    const ShortCatalogueCase& c = GetParam();
    LevelDataProvider& provider = MakeProvider(c.entries, c.repeatLevelIndex);
    int previous = -1;
    // Starting at the catalogue's size leaves the first pass out, so each request is a draw.
    for (int index = c.entries; index < c.entries + 40; ++index) {
        const int position = PositionOf(provider, index);
        ASSERT_TRUE(c.tail.count(position)) << "got position " << position;
        if (!c.mayRepeat) {
            ASSERT_NE(position, previous);
        }
        previous = position;
    }
}

// A start past the end falls back to the last entry: start 5 of 3 entries leaves only position 2.
// A negative start counts as 0, so the whole catalogue is the tail.
INSTANTIATE_TEST_SUITE_P(Catalogues, ShortCatalogueTest,
                         ::testing::Values(ShortCatalogueCase{"OneEntry", 1, 1, {0}, true},
                                           ShortCatalogueCase{"TwoEntriesTailOfOne", 2, 1, {1}, true},
                                           ShortCatalogueCase{"TailStartPastTheEnd", 3, 5, {2}, true},
                                           ShortCatalogueCase{"NegativeTailStart", 3, -2, {0, 1, 2}, false},
                                           ShortCatalogueCase{"WholeCatalogueTail", 2, 0, {0, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelDataProviderTest, EmptyCatalogueGivesNoEntry) {
    LevelDataProvider& provider = MakeProvider(0);
    EXPECT_EQ(provider.GetLevelData(0), nullptr);
    EXPECT_EQ(provider.GetLevelData(3), nullptr);
}

}  // namespace
