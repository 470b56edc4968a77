#pragma once

#include <cstdint>

namespace tw {

// Next value of the process-wide id sequence: 1, 2, 3, ... never 0. Thread-safe.
// The sequence restarts at 1 before the top four bits would all be set.
uint64_t NextUniqueId();

namespace detail {
// Moves the sequence so that the next id is `last + 1` (for tests of the restart).
void SetLastUniqueIdForTest(uint64_t last);
}  // namespace detail

}  // namespace tw
