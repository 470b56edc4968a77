#pragma once

#include <cstdint>
#include <string>

namespace tw {
namespace platform {
namespace host {

// The colour a picture that is only a name in the package's manifest is drawn in: derived from
// the name alone (its package path, or its sheet frame's name), so that the same picture has the
// same colour on every screen, in every run and on every machine. 0xRRGGBB, never too dark for
// black text nor too light for white.
uint32_t PictureBoxColour(const std::string& name);

// The outline drawn around such a box: the box colour darkened.
uint32_t PictureOutlineColour(uint32_t boxColour);

}  // namespace host
}  // namespace platform
}  // namespace tw
