/*
 * Rounds each request up to LargestKept to a size class and serves it from that class's linked
 * list of free blocks, going to the heap when the list is empty. A block carries no header, so
 * Take and Give must work out the same class from the same byte count. The lists, statistics and
 * current recording sit in one structure under one mutex, which Take lets go of before it asks the
 * heap. Prepare fills the lists ahead of need; Reserve goes through Take and Give like an outside
 * caller, so its blocks count as live.
 */
#include "engine/core/Memory.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KUNAI_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KUNAI_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KUNAI_POISON(address, size) ((void)(address), (void)(size))
#define KUNAI_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Engine::Memory {

namespace {

constexpr std::size_t SmallStep = 16, SmallLimit = 1024, LargeStep = 256;
constexpr int SmallClasses = static_cast<int>(SmallLimit / SmallStep);
// 1024 / 16 gives 64 small classes and (16384 - 1024) / 256 gives 60 large ones. The header's
// ClassCount sizes every per-class array, so these steps and that number must change together.
static_assert(ClassCount == SmallClasses + static_cast<int>((LargestKept - SmallLimit) / LargeStep));

// Rounds up: 17 bytes give class 1 (32-byte blocks), 1025 give class 64 (1280-byte blocks), and 0
// shares class 0 with 1 to 16. Above LargestKept the result would index past the last class, so
// Take and Give turn such sizes away first.
int ClassOf(std::size_t bytes) {
    if (bytes <= SmallLimit)
        return bytes == 0 ? 0 : static_cast<int>((bytes + SmallStep - 1) / SmallStep) - 1;
    return SmallClasses + static_cast<int>((bytes - SmallLimit + LargeStep - 1) / LargeStep) - 1;
}

// The largest size its class serves, so ClassOf(BytesOf(c)) is c again: class 1 gives 32, class
// 123 gives 16384.
std::size_t BytesOf(int sizeClass) {
    if (sizeClass < SmallClasses) return static_cast<std::size_t>(sizeClass + 1) * SmallStep;
    return SmallLimit + static_cast<std::size_t>(sizeClass - SmallClasses + 1) * LargeStep;
}

// Laid over the first bytes of a free block, so the lists need no storage of their own; the
// smallest block, 16 bytes, has room for it.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex mutex;
    std::array<FreeBlock*, ClassCount> free{};
    std::array<long long, ClassCount> freeCount{};
    Recording* recording = nullptr;
    Stats stats;
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker does not read a poisoned block, so it cannot follow a list past its first
    // block and would report the rest as leaks: every kept block is listed here too.
    std::vector<void*> kept;
#endif
};

// Never destroyed: blocks of objects that outlive main()'s statics still come back here.
Lists& TheLists() {
    static Lists* lists = new Lists;
    return *lists;
}

// Plain operator new: the heap every allocation counter sees. Where its blocks are aligned to less
// than the lists promise (WebAssembly's heap: 8 bytes), the aligned form.
constexpr bool PlainNewIsAligned = __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= Alignment;

void* HeapBlock(std::size_t bytes) {
    if constexpr (PlainNewIsAligned) {
        return ::operator new(bytes);
    } else {
        return ::operator new (bytes, std::align_val_t{Alignment});
    }
}

void FreeHeapBlock(void* block) noexcept {
    if constexpr (PlainNewIsAligned) {
        ::operator delete(block);
    } else {
        ::operator delete (block, std::align_val_t{Alignment});
    }
}

// The caller holds the mutex. The link is written before the poisoning, as it lies inside the
// poisoned range; Take unpoisons before it reads the link.
void Push(Lists& lists, int sizeClass, FreeBlock* block) {
    block->next = lists.free[static_cast<std::size_t>(sizeClass)];
    lists.free[static_cast<std::size_t>(sizeClass)] = block;
    ++lists.freeCount[static_cast<std::size_t>(sizeClass)];
    KUNAI_POISON(block, BytesOf(sizeClass));
}

}  // namespace

void* Take(std::size_t bytes) {
    Lists& lists = TheLists();
    if (bytes > LargestKept) {
        {
            std::lock_guard lock(lists.mutex);
            ++lists.stats.heapBlocks;
            ++lists.stats.liveBlocks;
        }
        return HeapBlock(bytes);
    }
    const int sizeClass = ClassOf(bytes);
    {
        std::lock_guard lock(lists.mutex);
        ++lists.stats.liveBlocks;
        if (Recording* recording = lists.recording) {
            const auto at = static_cast<std::size_t>(sizeClass);
            recording->_peak[at] = std::max(recording->_peak[at], ++recording->_held[at]);
        }
        if (FreeBlock* block = lists.free[static_cast<std::size_t>(sizeClass)]) {
            KUNAI_UNPOISON(block, BytesOf(sizeClass));
            lists.free[static_cast<std::size_t>(sizeClass)] = block->next;
            --lists.freeCount[static_cast<std::size_t>(sizeClass)];
            ++lists.stats.reusedBlocks;
            return block;
        }
        ++lists.stats.heapBlocks;
    }
    // Asks for the full class size, not `bytes`, because the block may later serve the largest
    // request of its class.
    void* block = HeapBlock(BytesOf(sizeClass));
#if defined(__SANITIZE_ADDRESS__)
    std::lock_guard lock(lists.mutex);
    lists.kept.push_back(block);
#endif
    return block;
}

void Give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    --lists.stats.liveBlocks;
    if (bytes > LargestKept) {
        FreeHeapBlock(block);
        return;
    }
    const int sizeClass = ClassOf(bytes);
    // The count is net: giving back a block taken before the recording began brings it to -1, and
    // the next Take of that class only back to 0.
    if (lists.recording) --lists.recording->_held[static_cast<std::size_t>(sizeClass)];
    Push(lists, sizeClass, static_cast<FreeBlock*>(block));
}

Recording::Recording() {
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    assert(!lists.recording && "one memory recording at a time");
    lists.recording = this;
}

Recording::~Recording() {
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    if (lists.recording == this) lists.recording = nullptr;
}

void Prepare(const Peaks& peaks, int times, int per) {
    if (times <= 0 || per <= 0) return;
    Lists& lists = TheLists();
    for (int sizeClass = 0; sizeClass < ClassCount; ++sizeClass) {
        const long long taken = peaks[static_cast<std::size_t>(sizeClass)];
        if (taken == 0) continue;
        // Rounds up: a peak of 3 with times 5 and per 2 wants (15 + 1) / 2 = 8 blocks. Only free
        // blocks count towards it, not those in use.
        const long long wanted = (taken * times + per - 1) / per;
        std::lock_guard lock(lists.mutex);
        for (long long have = lists.freeCount[static_cast<std::size_t>(sizeClass)]; have < wanted; ++have) {
            void* block = HeapBlock(BytesOf(sizeClass));
            ++lists.stats.heapBlocks;
#if defined(__SANITIZE_ADDRESS__)
            lists.kept.push_back(block);
#endif
            Push(lists, sizeClass, static_cast<FreeBlock*>(block));
        }
    }
}

// Moves each class from its present count to the wanted one, so a repeat with the same peaks
// touches nothing, and going from 5 to 3 gives back two.
void Reserve::Hold(const Peaks& peaks) {
    for (int sizeClass = 0; sizeClass < ClassCount; ++sizeClass) {
        const auto at = static_cast<std::size_t>(sizeClass);
        const std::size_t bytes = BytesOf(sizeClass);
        for (; _count[at] > peaks[at]; --_count[at]) {
            void* block = _chain[at];
            // The link is read before Give, which overwrites the block's first bytes with the free
            // list's own link.
            _chain[at] = *static_cast<void**>(block);
            Give(block, bytes);
        }
        for (; _count[at] < peaks[at]; ++_count[at]) {
            void* block = Take(bytes);
            *static_cast<void**>(block) = _chain[at];
            _chain[at] = block;
        }
    }
}

void Reserve::Release() noexcept {
    for (int sizeClass = 0; sizeClass < ClassCount; ++sizeClass) {
        const auto at = static_cast<std::size_t>(sizeClass);
        while (void* block = _chain[at]) {
            _chain[at] = *static_cast<void**>(block);
            // The full class size stands in for the size first asked, and leads Give to the same
            // list.
            Give(block, BytesOf(sizeClass));
        }
        _count[at] = 0;
    }
}

long long FreeBlocks(int sizeClass) {
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    return lists.freeCount[static_cast<std::size_t>(sizeClass)];
}

int ClassOfSize(std::size_t bytes) {
    return ClassOf(bytes);
}

Stats GetStats() {
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    return lists.stats;
}

}  // namespace Engine::Memory
