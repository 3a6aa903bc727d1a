// The engine's free lists: a block given back comes back for the next ask of its class (and only of
// its class), large blocks go to the heap and back, and the pool allocator keeps a vector's storage
// on the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/core/Memory.h"

namespace Engine {
namespace {

struct Ask {
    std::size_t bytes;
    bool kept;  // comes back from a list once given back
};
void PrintTo(const Ask& ask, std::ostream* out) {
    *out << ask.bytes << " bytes";
}

class MemoryAsk : public ::testing::TestWithParam<Ask> {};

TEST_P(MemoryAsk, IsAlignedWritableAndComesBackOnceGiven) {
    const Ask ask = GetParam();
    void* first = Memory::Take(ask.bytes);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % Memory::Alignment, 0u);
    std::memset(first, 0xAB, ask.bytes);
    Memory::Give(first, ask.bytes);

    const Memory::Stats before = Memory::GetStats();
    void* second = Memory::Take(ask.bytes);
    const Memory::Stats after = Memory::GetStats();
    std::memset(second, 0xCD, ask.bytes);
    if (ask.kept) {
        EXPECT_EQ(second, first);
        EXPECT_EQ(after.heapBlocks, before.heapBlocks);
        EXPECT_EQ(after.reusedBlocks, before.reusedBlocks + 1);
    } else {
        EXPECT_EQ(after.heapBlocks, before.heapBlocks + 1);
    }
    EXPECT_EQ(after.liveBlocks, before.liveBlocks + 1);
    Memory::Give(second, ask.bytes);
    EXPECT_EQ(Memory::GetStats().liveBlocks, before.liveBlocks);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoryAsk,
                         ::testing::Values(Ask{0, true}, Ask{1, true}, Ask{16, true}, Ask{17, true},
                                           Ask{1000, true}, Ask{1025, true}, Ask{Memory::LargestKept, true},
                                           Ask{Memory::LargestKept + 1, false}));

TEST(Memory, BlocksOfNeighbouringClassesStayApart) {
    // 16 and 17 bytes are different classes: a given-back 16-byte block is no answer to 17 bytes.
    void* small = Memory::Take(16);
    Memory::Give(small, 16);
    void* larger = Memory::Take(17);
    EXPECT_NE(larger, small);
    std::memset(larger, 0, 17);
    void* again = Memory::Take(16);
    EXPECT_EQ(again, small);
    Memory::Give(larger, 17);
    Memory::Give(again, 16);
}

TEST(Memory, APoolVectorGrowsOnTheListsAndItsOldStorageIsReused) {
    PoolVector<int> numbers;
    for (int i = 0; i < 1000; ++i) numbers.push_back(i);
    EXPECT_EQ(numbers[999], 999);
    numbers = PoolVector<int>();  // back on the lists
    const long long heap = Memory::GetStats().heapBlocks;
    PoolVector<int> again;
    for (int i = 0; i < 1000; ++i) again.push_back(i);
    EXPECT_EQ(Memory::GetStats().heapBlocks, heap);
}

TEST(Memory, ARecordingKeepsEachClasssPeakAndPrepareMakesThatManyReady) {
    struct Case {
        std::size_t bytes;
        int taken, times, per;
        long long ready;  // free blocks made ready at least
    };
    // Sizes no other test here uses, so their lists start empty in this process.
    const Case cases[] = {{720, 2, 3, 1, 6}, {9000, 3, 5, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::optional<Memory::Recording> recording;
        recording.emplace();
        std::vector<void*> blocks;
        // Held at once: `taken`; one given back and taken again does not raise the peak.
        for (int i = 0; i < c.taken; ++i) blocks.push_back(Memory::Take(c.bytes));
        Memory::Give(blocks.back(), c.bytes);
        blocks.back() = Memory::Take(c.bytes);
        const int sizeClass = Memory::ClassOfSize(c.bytes);
        EXPECT_EQ(recording->Peak(sizeClass), c.taken);
        EXPECT_EQ(recording->Peak(Memory::ClassOfSize(16)), 0);
        for (void* block : blocks) Memory::Give(block, c.bytes);
        blocks.clear();

        Memory::Prepare(*recording, c.times, c.per);
        EXPECT_GE(Memory::FreeBlocks(sizeClass), c.ready);
        // Preparing again finds them there and asks the heap for nothing.
        const long long heap = Memory::GetStats().heapBlocks;
        Memory::Prepare(*recording, c.times, c.per);
        for (long long i = 0; i < c.ready; ++i) blocks.push_back(Memory::Take(c.bytes));
        EXPECT_EQ(Memory::GetStats().heapBlocks, heap);
        for (void* block : blocks) Memory::Give(block, c.bytes);
    }
}

TEST(Memory, AReserveHoldsItsBlocksOutOfTheListsUntilReleased) {
    constexpr std::size_t Bytes = 880;
    const int sizeClass = Memory::ClassOfSize(Bytes);
    const long long freeBefore = Memory::FreeBlocks(sizeClass);
    const long long leftFree = std::max(0LL, freeBefore - 4);
    Memory::Peaks peaks{};
    peaks[static_cast<std::size_t>(sizeClass)] = 4;
    Memory::Reserve reserve;
    reserve.Hold(peaks);
    EXPECT_EQ(reserve.Held(sizeClass), 4);
    // Held, not free: a preparation elsewhere does not count them.
    EXPECT_EQ(Memory::FreeBlocks(sizeClass), leftFree);

    // Holding the same again keeps what it holds; holding fewer gives the rest back.
    const long long heap = Memory::GetStats().heapBlocks;
    reserve.Hold(peaks);
    EXPECT_EQ(Memory::GetStats().heapBlocks, heap);
    peaks[static_cast<std::size_t>(sizeClass)] = 1;
    reserve.Hold(peaks);
    EXPECT_EQ(reserve.Held(sizeClass), 1);
    EXPECT_EQ(Memory::FreeBlocks(sizeClass), leftFree + 3);

    // Released, its blocks serve the next asks without the heap.
    reserve.Release();
    EXPECT_EQ(reserve.Held(sizeClass), 0);
    EXPECT_EQ(Memory::FreeBlocks(sizeClass), leftFree + 4);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(Memory::Take(Bytes));
    EXPECT_EQ(Memory::GetStats().heapBlocks, heap);
    for (void* block : blocks) Memory::Give(block, Bytes);
}

}  // namespace
}  // namespace Engine
