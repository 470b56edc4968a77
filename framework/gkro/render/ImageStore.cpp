/*
 * Turns image names into loaded pictures and cut-out rectangles, and caches both. A request looks
 * in the name map first; on a miss, or when the cached picture has lost its page, it loads through
 * the current pool's atlas. Cut-outs are keyed by the address of their parent's map entry, which
 * holds because std::map nodes do not move and image entries are overwritten, not erased. Entries
 * hold references to their pool, so a pool replaced by ResetPool lives on while images loaded into
 * it stay cached.
 */
#include "framework/gkro/render/ImageStore.h"

#include <strings.h>

#include <cstring>
#include <tuple>

#include "framework/core/Log.h"

namespace tw {
namespace GKro {

// The entry is compared first, so all cuts of one image lie next to each other in the map;
// ForgetSubImagesOf relies on this.
bool ImageStoreSubImageEntryKey::operator<(const ImageStoreSubImageEntryKey& o) const {
    return std::tie(entry, x1, y1, x2, y2) < std::tie(o.entry, o.x1, o.y1, o.x2, o.y2);
}

}  // namespace GKro
}  // namespace tw

namespace {

ImageStore g_store;

// Case is ignored, so "Btn.9.PNG" matches ".9.png". The length test comes first, or name + length
// - n would point before a short name.
bool EndsWith(const char* name, size_t length, const char* suffix) {
    size_t n = std::strlen(suffix);
    return length >= n && strcasecmp(name + length - n, suffix) == 0;
}

// A picture's lost page shows it was detached from its atlas (the pool was cleared).
bool IsDetached(const tw::G2DImageBase* image) {
    const tw::G2DBitmap* bitmap;
    if (image->IsKindOf<tw::G2DBitmap>())
        bitmap = static_cast<const tw::G2DBitmap*>(image);
    else if (image->IsKindOf<tw::G2D9PatchImage>())
        bitmap = static_cast<const tw::G2D9PatchImage*>(image)->GetBitmap();
    else
        return false;
    // A nine-patch that has no bitmap counts as detached too, so GetImage loads it again.
    return !bitmap || !bitmap->GetPage();
}

}  // namespace

// Members are initialised in the order of their declaration, so m_defaultPool must stay declared
// before m_current, which reads it.
ImageStore::ImageStore()
    : m_basePath("res://img/"), m_defaultPool(new Pool()), m_current(m_defaultPool.Get()) {}

ImageStore* ImageStore::GetInstance() { return &g_store; }

tw::G2DImageBase* ImageStore::GetBitmap(const char* name) {
    tw::G2DImageBase* image = GetImage(name);
    if (!image) tw::Log("ImageStore::GetBitmap FAIL %s", name ? name : "");
    return image;
}

tw::G2DImageBase* ImageStore::GetImage(const char* name) {
    if (!name || !*name) return nullptr;
    auto it = m_images.find(tw::String(name));
    if (it != m_images.end() && !IsDetached(it->second.image.Get())) return it->second.image.Get();
    ImageEntry* entry = LoadEntry(m_current, name);
    return entry ? entry->image.Get() : nullptr;
}

ImageStore::ImageEntry* ImageStore::LoadEntry(Pool* pool, const char* name) {
    if (!pool || !name || !*name) return nullptr;
    const size_t length = std::strlen(name);
    tw::String url = std::strstr(name, "://") ? tw::String(name) : m_basePath + tw::String(name);
    G2DAtlas& atlas = pool->GetAtlas();
    tw::Ref<tw::G2DImageBase> image;
    // The nine-patch endings are tested first: "a.9.2.jpg" also ends in ".2.jpg" and would
    // otherwise load as a plain masked bitmap.
    if (EndsWith(name, length, ".9.2.jpg") || EndsWith(name, length, ".92.jpg"))
        image = atlas.LoadMaskedNinePatch(url.c_str(), 0);
    else if (EndsWith(name, length, ".2.jpg"))
        image = atlas.LoadMaskedBitmap(url.c_str(), 0);
    else if (EndsWith(name, length, ".9.png"))
        image = atlas.LoadNinePatch(url.c_str(), 0);
    else
        image = atlas.LoadBitmap(url.c_str(), 0);
    // Leaving before the map is touched keeps an existing entry of this name as it was.
    if (!image) return nullptr;
    ImageEntry& entry = m_images[tw::String(name)];
    // A replacement reuses the entry's address, so cuts of the old picture would otherwise be
    // found under the new one.
    ForgetSubImagesOf(&entry);
    entry.pool = pool;
    entry.image = image;
    return &entry;
}

void ImageStore::ForgetSubImagesOf(const ImageEntry* entry) {
    // Coordinates are unsigned, so the all-zero rectangle is the entry's smallest key and the
    // search lands on its first cut.
    auto it = m_subImages.lower_bound({entry, 0, 0, 0, 0});
    while (it != m_subImages.end() && it->first.entry == entry) it = m_subImages.erase(it);
}

tw::G2DBitmap* ImageStore::GetSubBitmap(const char* name, const G2DRect16& rect) {
    if (!GetImage(name)) return nullptr;
    // The lookup cannot miss, because GetImage returns a picture only when it is stored under this
    // name.
    ImageEntry& entry = m_images.find(tw::String(name))->second;
    tw::G2DBitmap* parent = tw::DynamicCast<tw::G2DBitmap>(entry.image.Get());
    if (!parent) return nullptr;
    const tw::GKro::ImageStoreSubImageEntryKey key = {&entry, rect.x1, rect.y1, rect.x2, rect.y2};
    auto it = m_subImages.find(key);
    // A kept cut whose page is gone is cut again, and the new one overwrites it below.
    if (it != m_subImages.end() && it->second.bitmap->GetPage()) return it->second.bitmap.Get();
    tw::Ref<tw::G2DBitmap> cut = parent->CreateSubBitmap(rect);
    if (!cut) return nullptr;
    tw::GKro::ImageStoreSubImageEntry& sub = m_subImages[key];
    sub.pool = m_current;
    sub.entry = &entry;
    sub.bitmap = cut;
    return cut.Get();
}

// Gives the slot rather than the pool, so that ResetPool can put a new pool in its place.
tw::Ref<ImageStore::Pool>* ImageStore::FindPoolSlot(const char* name) {
    if (!name || !*name) return &m_defaultPool;
    auto it = m_pools.find(tw::String(name));
    return it == m_pools.end() ? nullptr : &it->second;
}

ImageStore::Pool* ImageStore::GetPool(const char* name) {
    tw::Ref<Pool>* slot = FindPoolSlot(name);
    return slot ? slot->Get() : nullptr;
}

ImageStore::Pool* ImageStore::CreatePool(const char* name) {
    if (Pool* existing = GetPool(name)) return existing;
    tw::Ref<Pool>& slot = m_pools[tw::String(name)];
    slot = new Pool();
    return slot.Get();
}

bool ImageStore::ResetPool(const char* name) {
    tw::Ref<Pool>* slot = FindPoolSlot(name);
    if (!slot || !*slot) return false;
    // The current pool is not counted: it must not be left pointing at a pool that may now go.
    bool wasCurrent = slot->Get() == m_current;
    *slot = new Pool();
    if (wasCurrent) m_current = slot->Get();
    return true;
}

ImageStore::Pool* ImageStore::SelectPool(const char* name) {
    Pool* pool = GetPool(name);
    // m_current owns nothing: m_pools or m_defaultPool keeps the pool alive. Falling back to the
    // default keeps it from becoming null.
    m_current = pool ? pool : m_defaultPool.Get();
    return m_current;
}

void ImageStore::ClearPool(const char* name) {
    // Cached entries stay in the maps; the next request finds them detached and loads them again.
    if (Pool* pool = GetPool(name)) pool->GetAtlas().Clear();
}

void ImageStore::StartNewPage() { m_current->GetAtlas().StartNewPage(); }
