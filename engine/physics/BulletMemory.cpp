#include "engine/physics/BulletMemory.h"

#include <cstddef>
#include <cstdint>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/Memory.h"

namespace Engine::BulletMemory {

namespace {

// Sits just before every block Bullet gets: where the engine block starts and its size.
struct alignas(16) Header {
    void* start;
    std::size_t bytes;
};
static_assert(sizeof(Header) == 16);

void* Allocate(size_t size, int alignment) {
    const auto align = static_cast<std::size_t>(alignment > 0 ? alignment : 1);
    // Bullet asks for 16 bytes at most; anything more is aligned by hand inside a larger block.
    const std::size_t extra = align > Memory::Alignment ? align : 0;
    const std::size_t bytes = sizeof(Header) + size + extra;
    void* start = Memory::Take(bytes);
    auto first = reinterpret_cast<std::uintptr_t>(start) + sizeof(Header);
    if (extra) first = (first + align - 1) / align * align;
    auto* header = reinterpret_cast<Header*>(first) - 1;
    header->start = start;
    header->bytes = bytes;
    return reinterpret_cast<void*>(first);
}

void Free(void* memory) {
    if (!memory) return;
    const Header* header = static_cast<Header*>(memory) - 1;
    Memory::Give(header->start, header->bytes);
}

// Before main(), so no Bullet block is ever made by another allocator and freed here.
const bool g_installed = [] {
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
}();

}  // namespace

bool IsInstalled() {
    return g_installed;
}

}  // namespace Engine::BulletMemory
