#pragma once

#include <cstdint>

namespace tw {
namespace Kro {

// A count of seconds split for count-down labels.
struct KroTime {
    uint32_t hours = 0;  // truncated to 32 bits
    uint32_t minutes = 0;
    uint32_t seconds = 0;

    void setSec(uint64_t totalSeconds) {
        hours = static_cast<uint32_t>(totalSeconds / 3600);
        minutes = static_cast<uint32_t>((totalSeconds % 3600) / 60);
        seconds = static_cast<uint32_t>(totalSeconds % 60);
    }
};

}  // namespace Kro
}  // namespace tw
