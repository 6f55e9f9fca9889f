#pragma once
// Counts heap allocations by replacing the global allocation functions. Include
// alloc_counter.cpp's library in exactly one benchmark binary.
#include <cstdint>

namespace bench_support {
std::uint64_t AllocationCount();
}
