#pragma once

// Counts heap allocations (malloc and operator new, all threads) in a benchmark program that links
// AllocationCounter.cpp.
namespace benchsupport {
long Allocations();
}
