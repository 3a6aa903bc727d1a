#pragma once
// Engine memory kept on free lists: a block given back goes on the list of its size class and is
// handed out again for the next ask of that class, so objects, components, their lists and Bullet's
// objects made and dropped all race long stop asking the heap once their busiest moment has been
// seen. Blocks are never given back to the heap. Process-wide and thread-safe.
//
//   auto object = std::allocate_shared<SceneObject>(PoolAllocator<SceneObject>{}, ...);
//   PoolVector<Collider*> colliders;          // a std::vector on the lists
//
// Under AddressSanitizer a block on a list is poisoned, so a use after it was given back is still
// caught.
#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace Engine::Memory {

// Blocks are 16-byte aligned; sizes up to LargestKept are kept (16-byte classes up to 1 KiB,
// 256-byte classes above), larger ones go to the heap and back each time.
inline constexpr std::size_t Alignment = 16;
inline constexpr std::size_t LargestKept = 16384;
inline constexpr int ClassCount = 64 + 60;

// A block of at least `bytes` bytes.
[[nodiscard]] void* Take(std::size_t bytes);
// Gives back a block Take(bytes) returned (the same `bytes`).
void Give(void* block, std::size_t bytes) noexcept;

struct Stats {
    long long heapBlocks = 0;    // blocks asked of the heap (kept classes and large ones)
    long long reusedBlocks = 0;  // blocks handed out again from a list
    long long liveBlocks = 0;    // blocks taken and not given back
};
[[nodiscard]] Stats GetStats();

// Per size class, the most blocks held at once.
using Peaks = std::array<long long, ClassCount>;

// Counts, per size class, the most blocks held at once (taken and not given back since it began)
// while it lives (one recording at a time), e.g. to learn what one piece of work holds before
// making room for many of them.
class Recording {
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    [[nodiscard]] long long Peak(int sizeClass) const { return _peak[static_cast<std::size_t>(sizeClass)]; }
    // Every class's peak, to keep once the recording is over.
    [[nodiscard]] const Peaks& GetPeaks() const { return _peak; }

private:
    friend void* Take(std::size_t);
    friend void Give(void*, std::size_t) noexcept;
    long long _held[ClassCount]{};
    Peaks _peak{};
};

// Makes sure the lists hold at least `times` × the peaks `recording` saw (divided by `per`,
// rounded up) free blocks in each class, asking the heap now for the rest: a busy moment later
// finds them ready instead of going to the heap.
void Prepare(const Peaks& peaks, int times, int per = 1);
inline void Prepare(const Recording& recording, int times, int per = 1) {
    Prepare(recording.GetPeaks(), times, per);
}
// Blocks held aside for a busy moment that comes while what they would otherwise be taken from is
// still held (a level built while the one it replaces still stands): out of the lists, so no other
// preparation counts them as free, until Release puts them back on the lists just before it.
class Reserve {
public:
    Reserve() = default;
    ~Reserve() { Release(); }
    Reserve(const Reserve&) = delete;
    Reserve& operator=(const Reserve&) = delete;

    // Holds peaks[c] blocks of each class c, from the lists or else the heap, in place of what it held.
    void Hold(const Peaks& peaks);
    // Puts every held block back on its list.
    void Release() noexcept;
    [[nodiscard]] long long Held(int sizeClass) const { return _count[static_cast<std::size_t>(sizeClass)]; }

private:
    // Per class, the held blocks chained through their first bytes.
    std::array<void*, ClassCount> _chain{};
    std::array<long long, ClassCount> _count{};
};

// Blocks on a class's list now, and the class of a kept size (up to LargestKept).
[[nodiscard]] long long FreeBlocks(int sizeClass);
[[nodiscard]] int ClassOfSize(std::size_t bytes);

}  // namespace Engine::Memory

namespace Engine {

// A standard allocator on the engine's free lists.
template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    // Checked here rather than at the class, so containers of a type still being defined (a JSON
    // value's own members) can name the allocator.
    [[nodiscard]] T* allocate(std::size_t count) {
        static_assert(alignof(T) <= Memory::Alignment, "the free lists hand out 16-byte aligned blocks");
        return static_cast<T*>(Memory::Take(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { Memory::Give(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;
// A std::string on the lists, for texts rewritten all along (its storage beyond the short-string
// buffer comes from them).
using PoolString = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;

}  // namespace Engine
