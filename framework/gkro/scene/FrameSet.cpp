/*
 * Keeps a list of animation frames, filled from image pointers, from names looked up in the image
 * store, or by cutting a strip bitmap into slices. Each way of adding ends in the pointer form of
 * AddFrame, which appends, so frame indices follow the order of the calls.
 */
#include "framework/gkro/scene/FrameSet.h"

#include "framework/gkro/render/ImageStore.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(FrameSet, BaseRefObject, "tw::GKro::FrameSet")

void FrameSet::AddFrame(G2DImageBase* image, int32_t value) {
    m_frames.push_back(FrameSetEntry{image, value});
}

void FrameSet::AddFrame(const char* imageName, int32_t value) {
    // A failed lookup still appends an entry, so the indices of later frames do not shift.
    AddFrame(ImageStore::GetInstance()->GetImage(imageName), value);
}

bool FrameSet::SetFrame(int index, const char* imageName, int32_t value) {
    if (index < 0 || index >= Count()) return false;
    FrameSetEntry& e = m_frames[static_cast<size_t>(index)];
    e.image = ImageStore::GetInstance()->GetImage(imageName);
    e.value = value;
    return true;
}

const FrameSetEntry* FrameSet::GetFrame(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &m_frames[static_cast<size_t>(index)];
}

int FrameSet::AddFramesFromStrip(const char* imageName, int count) {
    if (count < 1) return 0;
    return SplitIntoFrames(DynamicCast<G2DBitmap>(ImageStore::GetInstance()->GetBitmap(imageName)), count);
}

int FrameSet::SplitIntoFrames(G2DBitmap* image, int count) {
    // A count above the width would make width / count 0 and every slice empty.
    if (!image || count < 1 || count > image->GetWidth()) return 0;
    // Bitmap sizes are 16-bit, so are the slices.
    const uint16_t w = static_cast<uint16_t>(image->GetWidth() / count);
    const uint16_t h = static_cast<uint16_t>(image->GetHeight());
    std::vector<Ref<G2DBitmap>> slices;
    slices.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Width 100 cut in 3 gives w = 33 and slices starting at 0, 33 and 66; the last pixel
        // column belongs to no slice.
        uint16_t x = static_cast<uint16_t>(i * w);
        Ref<G2DBitmap> slice = image->CreateSubBitmap({x, 0, static_cast<uint16_t>(x + w), h});
        if (!slice) return 0;  // a page that is gone: all or nothing
        slices.push_back(slice);
    }
    // m_frames is touched only now that every slice exists, so a failure above leaves the set as
    // it was.
    for (const Ref<G2DBitmap>& s : slices) AddFrame(s.Get(), 0);
    return count;
}

}  // namespace GKro
}  // namespace tw
