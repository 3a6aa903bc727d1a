#pragma once
// SQLite's memory on the engine's free lists (engine/core/Memory.h): the statements, pages and
// buffers a save makes and frees are handed out again, so saves in the middle of play stop asking the
// heap once one has been through. Set up before main() runs: SQLite takes its allocator when it
// initializes, and a block must be freed by the allocator that made it.
namespace Engine::SqliteMemory {

// True: SQLite took the engine's allocator. PrefsStore asks, which also links this file in.
[[nodiscard]] bool IsInstalled();

}  // namespace Engine::SqliteMemory
