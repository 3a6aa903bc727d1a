#pragma once
// Counts heap allocations in a benchmark program: linking this replaces the global operator new
// and delete with counting ones.
namespace BenchSupport {

// Allocations made so far in this process (operator new, and Bullet's own aligned allocations once
// CountBulletAllocations has run).
[[nodiscard]] long long HeapAllocations();

// Routes Bullet's aligned allocations through the counter too; call before creating any world.
void CountBulletAllocations();

}  // namespace BenchSupport
