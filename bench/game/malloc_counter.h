#pragma once
// Counts every heap block handed out through the C allocator (malloc, calloc, realloc, memalign),
// so C libraries such as Bullet, whose classes allocate with malloc rather than operator new,
// are counted too. Link malloc_counter.cpp into the benchmark binary.
#include <cstdint>

namespace bench_support {
std::uint64_t MallocCount();
// The calling thread's share: a frame's own allocations, without the preference writer's.
std::uint64_t ThreadMallocCount();
}  // namespace bench_support
