#pragma once

// Counts heap allocations made through operator new in a benchmark program that links
// AllocationCounter.cpp.
namespace benchsupport {
long Allocations();
}
