#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DImage.h"

namespace tw {
namespace GKro {

// One frame: an image (may be null) and a number of the caller's.
struct FrameSetEntry {
    Ref<G2DImageBase> image;
    int32_t value = 0;
};

// An ordered list of images with one number each, for animation frames. Names are looked up in
// the process's image store.
class FrameSet : public BaseRefObject {
    TW_DECLARE_CLASS(FrameSet)
  public:
    FrameSet() = default;

    void AddFrame(G2DImageBase* image, int32_t value);
    // The store's image of that name, which may be null.
    void AddFrame(const char* imageName, int32_t value);
    // Replaces an entry; false, with nothing changed, for an index outside the list.
    bool SetFrame(int index, const char* imageName, int32_t value);
    // Cuts the named bitmap into count slices of equal width (width / count, whole pixels) and
    // appends them with value 0; answers how many were appended. Nothing is appended for a count
    // below 1, for a missing image or one that is no plain bitmap, or for slices under a pixel.
    int AddFramesFromStrip(const char* imageName, int count);
    // The slices of AddFramesFromStrip of a given bitmap.
    int SplitIntoFrames(G2DBitmap* image, int count);

    int Count() const { return static_cast<int>(m_frames.size()); }
    // Null for an index outside the list.
    const FrameSetEntry* GetFrame(int index) const;

  protected:
    ~FrameSet() override = default;

  private:
    std::vector<FrameSetEntry> m_frames;
};

}  // namespace GKro
}  // namespace tw
