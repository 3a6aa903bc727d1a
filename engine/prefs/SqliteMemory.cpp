#include "engine/prefs/SqliteMemory.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

#include <sqlite3.h>

#include "engine/core/Memory.h"

namespace Engine::SqliteMemory {

namespace {

// Sits just before every block SQLite gets: the size it asked for, which also names the block's
// size class when it is given back.
struct alignas(Memory::Alignment) Header {
    std::size_t bytes;
};
static_assert(sizeof(Header) == Memory::Alignment);

Header* HeaderOf(void* memory) {
    return static_cast<Header*>(memory) - 1;
}

void* Allocate(int size) {
    if (size <= 0) return nullptr;
    const auto bytes = static_cast<std::size_t>(size);
    void* start = nullptr;
    try {
        start = Memory::Take(sizeof(Header) + bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;  // SQLite reports SQLITE_NOMEM
    }
    auto* header = static_cast<Header*>(start);
    header->bytes = bytes;
    return header + 1;
}

void Free(void* memory) {
    if (!memory) return;
    Header* header = HeaderOf(memory);
    Memory::Give(header, sizeof(Header) + header->bytes);
}

void* Reallocate(void* memory, int size) {
    if (!memory) return Allocate(size);
    if (size <= 0) {
        Free(memory);
        return nullptr;
    }
    // A block shrinks in place: it keeps its size, which is what SQLite is told it holds.
    const std::size_t held = HeaderOf(memory)->bytes;
    if (static_cast<std::size_t>(size) <= held) return memory;
    void* grown = Allocate(size);
    if (!grown) return nullptr;  // the old block stays SQLite's
    std::memcpy(grown, memory, held);
    Free(memory);
    return grown;
}

int Size(void* memory) {
    return memory ? static_cast<int>(HeaderOf(memory)->bytes) : 0;
}

int Roundup(int size) {
    if (size > INT_MAX - static_cast<int>(Memory::Alignment)) return 0;
    const int align = static_cast<int>(Memory::Alignment);
    return (size + align - 1) / align * align;
}

int Init(void*) {
    return SQLITE_OK;
}

void Shutdown(void*) {}

// Before main(), so no SQLite block is ever made by another allocator and freed here.
const bool g_installed = [] {
    static const sqlite3_mem_methods methods{&Allocate, &Free, &Reallocate, &Size,
                                             &Roundup,  &Init, &Shutdown,   nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}();

}  // namespace

bool IsInstalled() {
    return g_installed;
}

}  // namespace Engine::SqliteMemory
