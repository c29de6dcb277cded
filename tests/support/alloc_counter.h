// Counts the heap allocations made through operator new in the program that
// links this file (it replaces the global operator new and delete), so that a
// benchmark or a test can tell how many a piece of work makes.
#pragma once

#include <cstdint>

namespace talvo::test {

// Allocations made so far by the whole process.
std::uint64_t allocations();

} // namespace talvo::test
