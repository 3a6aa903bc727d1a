#pragma once
// Counts heap allocations in a benchmark program: linking this replaces the global operator new
// and delete with counting ones. Bullet's memory comes from the engine's free lists, which take
// their blocks from operator new, so a block Bullet gets from the heap is counted too.
namespace BenchSupport {

// Allocations made so far in this process.
[[nodiscard]] long long HeapAllocations();

}  // namespace BenchSupport
