#include "framework/gkro/scene/TileAnimation.h"

#include <cmath>

namespace tw {
namespace GKro {

bool TileAnimation::SetFrames(TileFrameBuffer* frames) {
    if (frames && frames->Count() > kMaxFrameCount) return false;
    m_frames = frames;
    StoreFrameIndex(0);
    m_elapsed = 0;
    return true;
}

bool TileAnimation::SetFrameIndex(size_t index) {
    if (index >= GetFrameCount()) return false;
    StoreFrameIndex(index);
    m_elapsed = 0;
    return true;
}

const TileAnimationFrame* TileAnimation::GetCurrentFrame() const {
    size_t index = GetFrameIndex();
    return index < GetFrameCount() ? &m_frames->Data()[index] : nullptr;
}

void TileAnimation::Advance(double dt) {
    const size_t count = GetFrameCount();
    if (!IsRunning() || count < 2 || !(dt >= 0) || !std::isfinite(dt)) return;
    const TileAnimationFrame* frames = m_frames->Data();
    size_t current = GetFrameIndex();
    if (current >= count) current = 0;
    // Counted in double: a finite step added to the float could overflow it, and the skip of
    // whole rounds below would then never end.
    double elapsed = static_cast<double>(m_elapsed) + dt;
    size_t steps = 0;
    for (;;) {
        const double duration = frames[current].duration;
        if (!(duration > 0) || !(elapsed >= duration)) break;
        elapsed -= duration;
        size_t next = current + 1;
        if (next == count) {
            if (!IsLooping()) {
                elapsed = 0;
                break;
            }
            next = 0;
        }
        current = next;
        if (++steps % count == 0) {
            // A whole round went by, every frame with a positive duration: the remaining whole
            // rounds are skipped at once, so that a long step (or one too large to lose a
            // frame's duration) ends within one more round.
            double round = 0;
            for (size_t i = 0; i < count; ++i) round += frames[i].duration;
            elapsed = std::fmod(elapsed, round);
        }
    }
    m_elapsed = static_cast<float>(elapsed);
    StoreFrameIndex(current);
}

}  // namespace GKro
}  // namespace tw
