#include "framework/gkro/render/TextureUnitPool.h"

namespace tw {

int TextureUnitPool::Acquire() {
    if (released_ > 0) return stack_[--released_];
    if (next_ < Capacity) return next_++;
    return None;
}

void TextureUnitPool::Release(int index) {
    if (index < 0 || index >= next_ || released_ >= Capacity) return;
    for (int i = 0; i < released_; ++i) {
        if (stack_[i] == index) return;  // a second release would hand it out twice
    }
    stack_[released_++] = static_cast<int8_t>(index);
}

}  // namespace tw
