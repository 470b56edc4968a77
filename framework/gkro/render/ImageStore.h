#pragma once

#include <map>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/render/G2DImage.h"

namespace tw {
namespace GKro {

// One atlas of the image store. Destroying the pool destroys the atlas: bitmaps still alive
// lose their page, and every page and texture goes.
class ImageStorePool : public BaseRefObject {
  public:
    ImageStorePool() = default;
    G2DAtlas& GetAtlas() { return m_atlas; }

  protected:
    ~ImageStorePool() override {}

  private:
    G2DAtlas m_atlas;
};

// A loaded image and the pool it was loaded into (declared first: released last).
struct ImageStoreImageEntry {
    Ref<ImageStorePool> pool;
    Ref<G2DImageBase> image;
};

// A rectangle cut out of a loaded image.
struct ImageStoreSubImageEntry {
    Ref<ImageStorePool> pool;
    const ImageStoreImageEntry* entry = nullptr;
    Ref<G2DBitmap> bitmap;
};

// The image entry (by identity) and the rectangle in the image's pixels.
struct ImageStoreSubImageEntryKey {
    const ImageStoreImageEntry* entry;
    uint16_t x1, y1, x2, y2;

    bool operator<(const ImageStoreSubImageEntryKey& o) const;
};

}  // namespace GKro
}  // namespace tw

// The toolkit's image cache: an image name becomes a loaded image (plain, nine-patch or masked,
// by the name's ending), kept under its name; rectangles cut out of images are kept too. New
// images go into the atlas of the current pool. GL thread only.
class ImageStore {
  public:
    using Pool = tw::GKro::ImageStorePool;
    using ImageEntry = tw::GKro::ImageStoreImageEntry;

    ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // The process's store.
    static ImageStore* GetInstance();

    // GetImage, logging "ImageStore::GetBitmap FAIL <name>" when there is none.
    tw::G2DImageBase* GetBitmap(const char* name);
    // The cached image of that name, else loaded into the current pool; null when it cannot be
    // loaded (nothing is cached then, so the next request tries again). A cached image whose
    // pool was cleared under it is loaded again.
    tw::G2DImageBase* GetImage(const char* name);
    // Loads the name into the pool and keeps it under the name, replacing an entry of that name
    // (and forgetting what was cut out of the replaced image).
    ImageEntry* LoadEntry(Pool* pool, const char* name);
    // A rectangle of the named bitmap, cut once and kept. Null when the image cannot be loaded, is
    // not a plain bitmap, or the rectangle is empty or leaves it.
    tw::G2DBitmap* GetSubBitmap(const char* name, const G2DRect16& rect);

    // The default pool for an empty name, else the named pool or null.
    Pool* GetPool(const char* name);
    // The named pool, made when there is none yet (the default pool for an empty name).
    Pool* CreatePool(const char* name);
    // A fresh empty pool takes the named one's place (a current pool stays current through its
    // replacement); false when the name has no pool.
    bool ResetPool(const char* name);
    // The named pool becomes current; the default one for an empty or unknown name.
    Pool* SelectPool(const char* name);
    // Clears the named pool's atlas (the default pool's for an empty name).
    void ClearPool(const char* name);
    // Keeps the next image off the current pool's last page.
    void StartNewPage();

    Pool* GetCurrentPool() const { return m_current; }
    const tw::String& GetBasePath() const { return m_basePath; }

  private:
    tw::Ref<Pool>* FindPoolSlot(const char* name);
    void ForgetSubImagesOf(const ImageEntry* entry);

    tw::String m_basePath;
    std::map<tw::String, tw::Ref<Pool>> m_pools;
    tw::Ref<Pool> m_defaultPool;
    Pool* m_current;
    std::map<tw::String, ImageEntry> m_images;
    std::map<tw::GKro::ImageStoreSubImageEntryKey, tw::GKro::ImageStoreSubImageEntry> m_subImages;
};
