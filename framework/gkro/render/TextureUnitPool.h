#pragma once

#include <cstdint>

namespace tw {

// Small indices 0-31 handed out and taken back (texture units of the touch joypad).
class TextureUnitPool {
  public:
    enum { Capacity = 32, None = -1 };

    // A released index when there is one (the last released first), else the next never-used
    // one, else None.
    int Acquire();
    // Takes an index back; ignored when it is out of range, never handed out or already back.
    void Release(int index);

  private:
    uint16_t next_ = 0;
    uint16_t released_ = 0;
    int8_t stack_[Capacity] = {};
};

}  // namespace tw
