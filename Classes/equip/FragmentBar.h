// How full a fragment bar is: held * 100 / needed in whole percent, at most 100, and at least
// `floor` once any piece is held, so that a first piece shows. Nothing needed is a full bar.
#pragma once

#include <cstdint>

namespace FragmentBar {
unsigned percent(uint32_t held, uint32_t needed, unsigned floor);
}  // namespace FragmentBar
