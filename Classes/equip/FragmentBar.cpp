/*
 * Computes a bar's fill in whole percent, multiplying in 64 bits so that large counts cannot
 * overflow.
 */
#include "Classes/equip/FragmentBar.h"

namespace FragmentBar {

unsigned percent(uint32_t held, uint32_t needed, unsigned floor) {
    if (needed == 0) return 100;
    const uint64_t p = static_cast<uint64_t>(held) * 100u / needed;
    if (p > 100) return 100;
    if (p > 0 && p < floor) return floor;
    return static_cast<unsigned>(p);
}

}  // namespace FragmentBar
