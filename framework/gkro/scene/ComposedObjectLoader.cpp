/*
 * Builds sprite templates from a descriptor, which is either a text with a frame grid and named
 * sequences or a plain strip of equal frames. Both ways fetch the image, cut frames from it, turn
 * each sequence into an animation with a single image track, and write the node's properties into
 * a blob. The template then carries the animations, the blob and a map from sequence names to
 * animation ids. Any step that fails gives up the whole template and returns null, so no partly
 * filled one gets out.
 */
#include "framework/gkro/scene/ComposedObjectLoader.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/ImageStore.h"
#include "framework/gkro/render/Texture.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/cot/ComposedObjectDescriptor.h"

namespace tw {
namespace GKro {

namespace {

using KeyFrameImage = ComposedObjectNodePropertyKeyFrameSpriteFrame;

// A node animation of one frame track: each frame shows for its duration (milliseconds).
struct TimedFrame {
    // A plain pointer for the short way to FrameAnimationOf, where the key frame's Ref takes it
    // over.
    G2DBitmap* image;
    double durationMs;
};

// Each frame starts where the one before ends: durations of 100, 50 and 200 ms give key frames at
// 0, 0.1 and 0.15 seconds and a total of 0.35. The last frame has no successor, so only the total
// duration says how long it shows. The sum is kept in double milliseconds and narrowed per key
// frame, so rounding does not add up.
Ref<ComposedObjectNodeAnimation> FrameAnimationOf(const std::vector<TimedFrame>& frames) {
    Ref<ComposedObjectNodePropertyAnimation> track(
        new ComposedObjectNodePropertyAnimation(std::make_unique<ComposedObjectNodePropertyDefFrame>()));
    double t = 0;
    for (const TimedFrame& f : frames) {
        track->AddKeyFrame(std::make_unique<KeyFrameImage>(static_cast<float>(t / 1000), f.image));
        t += f.durationMs;
    }
    Ref<ComposedObjectNodeAnimation> animation(new ComposedObjectNodeAnimation());
    animation->AddPropertyAnimation(track.Get());
    animation->SetTotalDuration(t / 1000);
    return animation;
}

// The builder is a shared instance, so whatever differs between templates must travel in
// builderData.
Ref<ComposedObjectTemplate> TemplateOf(ComposedObjectNodeAnimationCollection* collection,
                                       std::vector<uint8_t> blob) {
    Ref<ComposedObjectSpriteBuilderData> data(new ComposedObjectSpriteBuilderData());
    data->collection = collection;
    data->blob = std::move(blob);
    Ref<ComposedObjectTemplate> t(new ComposedObjectTemplate());
    t->builder = ComposedObjectSpriteBuilder::GetInstance();
    t->builderData = data.Get();
    return t;
}

// Callers in this file drop the result and use the comma operator to log and return null in one
// statement.
bool Refuse(const std::string& descriptor, const char* why) {
    Log("Composed object '%s': %s", descriptor.c_str(), why);
    return false;
}

// Frames of a cols × rows grid over the named bitmap, cut once each.
class FrameGrid {
  public:
    // Columns and rows are divisors and must be at least 1. The frame size may be fractional: 100
    // pixels in 3 columns give about 33.33.
    FrameGrid(const std::string& name, int imageWidth, int imageHeight, int columns, int rows)
        : m_name(name),
          m_columns(columns),
          m_rows(rows),
          m_fw(float(imageWidth) / float(columns)),
          m_fh(float(imageHeight) / float(rows)) {}

    float FrameWidth() const { return m_fw; }
    float FrameHeight() const { return m_fh; }
    // Indices come from the text: checked against the grid, the product taken in 64 bits.
    bool Holds(int64_t index) const { return index >= 0 && index < int64_t(m_columns) * int64_t(m_rows); }

    // Null for an index outside the grid or a picture that cannot be cut.
    G2DBitmap* Frame(int32_t index) {
        if (!Holds(index)) return nullptr;
        // Frames are numbered row by row: with 4 columns, index 5 is column 1 of row 1.
        float x = m_fw * float(index % m_columns), y = m_fh * float(index / m_columns);
        // Both edges are computed from the fractional size and then cut to whole pixels, so the
        // rounding is not multiplied by the column: at 33.33 wide, the first two frames span 0 to
        // 33 and 33 to 66.
        G2DRect16 r = {Pixel(x), Pixel(y), Pixel(x + m_fw), Pixel(y + m_fh)};
        return ImageStore::GetInstance()->GetSubBitmap(m_name.c_str(), r);
    }

  private:
    // Clamped first, since converting a float outside the target's range is undefined in C++.
    static uint16_t Pixel(float v) { return v <= 0 ? 0 : v >= 65535.0f ? 65535 : static_cast<uint16_t>(v); }

    std::string m_name;
    int m_columns, m_rows;
    float m_fw, m_fh;
};

// Appends to out and stops at the first frame that cannot be cut, leaving the earlier ones in it;
// callers must clear a reused list and discard it on failure.
bool TimedFramesOf(FrameGrid& grid, const std::vector<COTFrame>& seq, std::vector<TimedFrame>* out) {
    for (const COTFrame& f : seq) {
        G2DBitmap* image = grid.Frame(f.index);
        if (!image) return false;
        out->push_back({image, double(f.duration)});
    }
    return true;
}

Ref<ComposedObjectTemplate> LoadText(const std::string& descriptor, const std::string& name,
                                     const COTParseResult& r) {
    ImageStore* store = ImageStore::GetInstance();
    // The template's picture gets pages of its own.
    store->StartNewPage();
    auto* image = DynamicCast<G2DBitmap>(store->GetBitmap(name.c_str()));
    store->StartNewPage();
    if (!image) return Refuse(descriptor, "no plain image to cut into frames"), nullptr;
    // The filter is set on the page's texture, not on the bitmap, so it affects whatever shares
    // that page.
    if (r.nearestFiltering && image->GetPage() && image->GetPage()->GetTexture()) {
        if (Texture* texture = image->GetPage()->GetTexture()->GetTexture()) texture->SetFilter(0, 0);
    }
    // Counts that are missing or not positive become 1, so without a grid the whole image is one
    // frame.
    const int columns = r.columns > 0 ? r.columns : 1, rows = r.rows > 0 ? r.rows : 1;
    if (columns > image->GetWidth() || rows > image->GetHeight())
        return Refuse(descriptor, "the frame grid is finer than the image"), nullptr;
    FrameGrid grid(name, image->GetWidth(), image->GetHeight(), columns, rows);

    // All sequences are checked before the first cut, so a bad index in a late sequence does not
    // leave sub-bitmaps made for the earlier ones.
    auto outside = [&](const std::vector<COTFrame>& seq) {
        for (const COTFrame& f : seq)
            if (!grid.Holds(f.index)) return true;
        return false;
    };
    bool bad = outside(r.defaultSequence);
    for (const auto& s : r.sequences) bad = bad || outside(s.second);
    if (bad) return Refuse(descriptor, "a sequence names a frame outside the grid"), nullptr;

    Ref<ComposedObjectNodeAnimationCollection> collection(new ComposedObjectNodeAnimationCollection());
    std::map<std::string, int32_t> names;
    std::vector<TimedFrame> frames;
    // Stands in for an empty default sequence: frame 0 for 1 ms, so the sprite still has an image.
    const std::vector<COTFrame> single = {COTFrame{0, 1.0f}};
    if (!TimedFramesOf(grid, r.defaultSequence.empty() ? single : r.defaultSequence, &frames))
        return Refuse(descriptor, "a frame could not be cut"), nullptr;
    const int32_t defaultId = NextObjectId();
    // The temporary Ref lives until the end of the statement, by which time the collection's map
    // holds its own.
    collection->AddAnimation(static_cast<uint32_t>(defaultId), FrameAnimationOf(frames).Get());
    names[kDefaultSequenceName] = defaultId;
    // A loop count of 0 names no default animation: the id stays at -1, the collection's initial
    // value. The sequence can still be found by name.
    collection->SetDefaultAnimation(r.loopCount != 0 ? defaultId : -1, r.loopCount);
    for (const auto& s : r.sequences) {
        frames.clear();
        if (!TimedFramesOf(grid, s.second, &frames))
            return Refuse(descriptor, "a frame could not be cut"), nullptr;
        const int32_t id = NextObjectId();
        collection->AddAnimation(static_cast<uint32_t>(id), FrameAnimationOf(frames).Get());
        names[s.first] = id;
    }

    const float fw = grid.FrameWidth(), fh = grid.FrameHeight();
    ComposedObjectBlobWriter blob;
    blob.Bool(kPropVisible, true);
    // A negative width means that the text gave no size; the size of one grid cell is used then.
    if (r.sizeWidth >= 0)
        blob.Float2(kPropSize, r.sizeWidth, r.sizeHeight);
    else
        blob.Float2(kPropSize, fw, fh);
    blob.Float2(kPropScale, r.scaleX, r.scaleY);
    // The same two numbers are stored under a different property depending on whether they are
    // proportions or pixels.
    blob.Float2(r.anchorIsProportional ? kPropRefPointProportion : kPropRefPointPixels, r.anchorX, r.anchorY);

    Ref<ComposedObjectTemplate> t = TemplateOf(collection.Get(), blob.Take());
    t->sequenceNames = std::move(names);
    for (const auto& list : r.rectLists) {
        Ref<ComposedObjectMetaRectArray> rects(new ComposedObjectMetaRectArray());
        // Four values make a rectangle and an incomplete rest is dropped: 10 values give 2
        // rectangles.
        for (size_t i = 0; i + 4 <= list.second.size(); i += 4) {
            float v[4];
            for (int j = 0; j < 4; ++j) {
                const ValueORProportion& e = list.second[i + static_cast<size_t>(j)];
                // Percentages refer to one frame, not the image: the first and third values use
                // its width, the second and fourth its height. In a frame 64 wide, 50 percent as a
                // first value gives 32.
                v[j] = e.proportion ? e.value * (j % 2 == 0 ? fw : fh) / 100 : e.value;
            }
            rects->rects.push_back(Rect(v[0], v[1], v[2], v[3]));
        }
        t->metaData[list.first] = rects.Get();
    }
    for (const auto& list : r.numberLists) {
        Ref<ComposedObjectMetaFloatArray> numbers(new ComposedObjectMetaFloatArray());
        numbers->values = list.second;
        // Number lists share the map with the rectangle lists, so one of the same name replaces
        // the rectangles.
        t->metaData[list.first] = numbers.Get();
    }
    return t;
}

// The count divides the image width, so it must be at least 1.
Ref<ComposedObjectTemplate> LoadStrip(const std::string& descriptor, const std::string& name, int count,
                                      double durationMs) {
    auto* image = DynamicCast<G2DBitmap>(ImageStore::GetInstance()->GetBitmap(name.c_str()));
    if (!image) {
        Log("Failed to load '%s'", name.c_str());
        return nullptr;
    }
    // Whole-pixel division, unlike the grid above: 100 pixels in 3 frames give 33 each, and the
    // last column is left unused.
    const int fw = image->GetWidth() / count, h = image->GetHeight();
    if (fw < 1) return Refuse(descriptor, "the strip has more frames than the image has columns"), nullptr;
    std::vector<TimedFrame> frames;
    for (int i = 0; i < count; ++i) {
        G2DRect16 rect = {uint16_t(i * fw), 0, uint16_t((i + 1) * fw), uint16_t(h)};
        G2DBitmap* frame = ImageStore::GetInstance()->GetSubBitmap(name.c_str(), rect);
        if (!frame) return Refuse(descriptor, "a frame could not be cut"), nullptr;
        frames.push_back({frame, durationMs});
    }
    Ref<ComposedObjectNodeAnimationCollection> collection(new ComposedObjectNodeAnimationCollection());
    const int32_t id = NextObjectId();
    collection->AddAnimation(static_cast<uint32_t>(id), FrameAnimationOf(frames).Get());
    collection->SetDefaultAnimation(id, -1);

    ComposedObjectBlobWriter blob;
    blob.Bool(kPropVisible, true);
    blob.Float2(kPropSize, float(fw), float(h));
    blob.Float2(kPropRefPointProportion, 0.5f, 0.5f);
    Ref<ComposedObjectTemplate> t = TemplateOf(collection.Get(), blob.Take());
    // Registered as well, so that GetSequenceId finds a strip's one animation too.
    t->sequenceNames[kDefaultSequenceName] = id;
    return t;
}

}  // namespace

// A null or unreadable descriptor gives null before any image is fetched; any form other than Text
// is loaded as a strip.
Ref<ComposedObjectTemplate> LoadComposedObjectTemplate(const char* descriptor) {
    if (!descriptor) return nullptr;
    ComposedObjectDescriptor d;
    if (ReadComposedObjectDescriptor(descriptor, &d) != COTError::None) return nullptr;
    if (d.form == ComposedObjectDescriptor::Form::Text) return LoadText(descriptor, d.imageName, d.text);
    return LoadStrip(descriptor, d.imageName, d.frameCount, d.frameDurationMs);
}

}  // namespace GKro
}  // namespace tw
