// Counts the heap allocations made through operator new in a benchmark
// executable, so that a benchmark can report how many one evaluation makes.
#pragma once

#include <cstdint>

namespace talvo_bench {

// Allocations made so far by the whole process.
std::uint64_t allocations();

} // namespace talvo_bench
