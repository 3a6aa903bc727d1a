// SQLite's memory on the engine's free lists: its blocks keep their contents when they grow, and a
// save made again and again stops asking the heap once one has been through.
#include <gtest/gtest.h>

#include <cstring>

#include <sqlite3.h>

#include "engine/core/Memory.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqliteMemory.h"

namespace Engine {
namespace {

long long Takes() {
    const Memory::Stats stats = Memory::GetStats();
    return stats.heapBlocks + stats.reusedBlocks;
}

TEST(SqliteMemory, BlocksComeFromTheListsAndKeepTheirContentsWhenTheyGrow) {
    ASSERT_TRUE(SqliteMemory::IsInstalled());
    const long long before = Takes();
    auto* block = static_cast<char*>(sqlite3_malloc(40));
    ASSERT_NE(block, nullptr);
    EXPECT_GT(Takes(), before) << "SQLite's block did not come from the free lists";
    EXPECT_GE(sqlite3_msize(block), 40u);
    std::memset(block, 'k', 40);

    block = static_cast<char*>(sqlite3_realloc(block, 24));  // shrinking keeps the block
    ASSERT_NE(block, nullptr);
    block = static_cast<char*>(sqlite3_realloc(block, 5000));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(sqlite3_msize(block), 5000u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(block[i], 'k') << i;
    std::memset(block, 'g', 5000);
    sqlite3_free(block);

    void* large = sqlite3_malloc(static_cast<int>(Memory::LargestKept) * 3);  // beyond the kept sizes
    ASSERT_NE(large, nullptr);
    std::memset(large, 0, Memory::LargestKept * 3);
    sqlite3_free(large);
}

TEST(SqliteMemory, SavesMadeAgainAndAgainStopAskingTheHeap) {
    auto store = PrefsStore::CreateInMemory();
    int round = 0;
    auto save = [&] {
        ++round;
        store->SetInt("round", round);
        store->SetString("text", std::string(static_cast<std::size_t>(40 + round % 2), 't'));
        ASSERT_TRUE(store->Save());
    };
    save();
    save();
    const long long heap = Memory::GetStats().heapBlocks;
    const long long taken = Takes();
    for (int i = 0; i < 10; ++i) save();
    EXPECT_GT(Takes(), taken) << "the saves took no blocks at all: SQLite is not on the lists";
    EXPECT_EQ(Memory::GetStats().heapBlocks, heap);
}

}  // namespace
}  // namespace Engine
