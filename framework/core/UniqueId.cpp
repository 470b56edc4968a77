#include "framework/core/UniqueId.h"

#include <atomic>

namespace tw {

namespace {

std::atomic<uint64_t> g_lastId{0};

constexpr uint64_t kTopFour = 0xF000000000000000ull;

}  // namespace

uint64_t NextUniqueId() {
    uint64_t last = g_lastId.load(std::memory_order_relaxed);
    uint64_t next;
    do {
        next = last + 1;
        // Restart before the top four bits are all ones; restarting at 1 (not 0) keeps the
        // restart from handing out 1 twice.
        if ((next & kTopFour) == kTopFour || next == 0) next = 1;
    } while (!g_lastId.compare_exchange_weak(last, next, std::memory_order_relaxed));
    return next;
}

namespace detail {
void SetLastUniqueIdForTest(uint64_t last) { g_lastId.store(last, std::memory_order_relaxed); }
}  // namespace detail

}  // namespace tw
