#pragma once

#include <string>

namespace tw {
namespace platform {
namespace host {

// A headless OpenGL ES 2 context on Mesa's EGL (its surfaceless platform, else the default display
// with a small pbuffer), made current on the calling thread at first use and kept until the process
// ends: ending the display unloads the driver, whose leftovers a leak checker would then report.
// Drawing goes into frame buffers. GL thread only.
class OffscreenGl {
  public:
    // True when the context is current; false with the reason (the same every time) when none
    // could be made.
    static bool MakeCurrent(std::string* why = nullptr);
};

}  // namespace host
}  // namespace platform
}  // namespace tw
