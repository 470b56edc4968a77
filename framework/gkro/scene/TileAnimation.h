#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/Ref.h"
#include "framework/gkro/scene/SharedArray.h"

namespace tw {
namespace GKro {

// One step of a tile animation: the tile it shows and for how long.
struct TileAnimationFrame {
    enum : uint32_t { kItemMask = 0x7FFF, kOrientationShift = 15, kOrientationMask = 0x7 };

    uint32_t tileCode = 0;  // bits 0-14 the tile set item, bits 15-17 the orientation code
    float duration = 0;     // seconds; 0 (or less) stops the animation on this frame

    int GetItem() const { return static_cast<int>(tileCode & kItemMask); }
    int GetOrientation() const {
        return static_cast<int>((tileCode >> kOrientationShift) & kOrientationMask);
    }
};

using TileFrameBuffer = SharedArray<TileAnimationFrame>;

// A cell's changing tile: frames shared between animations, and where it stands in them.
class TileAnimation {
  public:
    enum : uint32_t { kStateRunning = 0x1, kStateLoop = 0x2, kFrameShift = 2, kFrameMask = 0x7FFFu << 2 };
    // The state word numbers frames in 15 bits.
    static constexpr size_t kMaxFrameCount = 0x8000;

    TileAnimation() = default;

    // Starts over on frame 0. False, with nothing changed, for more frames than the state word
    // can number.
    bool SetFrames(TileFrameBuffer* frames);
    TileFrameBuffer* GetFrames() const { return m_frames.Get(); }
    size_t GetFrameCount() const { return m_frames ? m_frames->Count() : 0; }

    bool IsRunning() const { return (m_state & kStateRunning) != 0; }
    void SetRunning(bool on) { SetStateBit(kStateRunning, on); }
    bool IsLooping() const { return (m_state & kStateLoop) != 0; }
    void SetLooping(bool on) { SetStateBit(kStateLoop, on); }
    uint32_t GetState() const { return m_state; }

    size_t GetFrameIndex() const { return (m_state & kFrameMask) >> kFrameShift; }
    // False, with nothing changed, outside the frames; the time on the frame starts at 0.
    bool SetFrameIndex(size_t index);
    float GetElapsed() const { return m_elapsed; }
    // Null without frames.
    const TileAnimationFrame* GetCurrentFrame() const;

    // Moves on by dt seconds, frame by frame, while the time spent covers the current frame's
    // duration: past the last frame a looping animation starts again at frame 0, any other stays
    // on its last frame with no time spent. A frame of duration 0 stops it there. Nothing happens
    // while it is stopped, with fewer than 2 frames, or for a step that is negative or not finite.
    void Advance(double dt);

  private:
    void SetStateBit(uint32_t bit, bool on) { m_state = on ? (m_state | bit) : (m_state & ~bit); }
    void StoreFrameIndex(size_t index) {
        m_state = (m_state & ~kFrameMask) | ((static_cast<uint32_t>(index) << kFrameShift) & kFrameMask);
    }

    Ref<TileFrameBuffer> m_frames;
    uint32_t m_state = 0;
    float m_elapsed = 0;
};

}  // namespace GKro
}  // namespace tw
