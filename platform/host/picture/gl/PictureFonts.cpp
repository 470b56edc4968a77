#include "platform/host/picture/gl/PictureFonts.h"

#include <sys/stat.h>

#include <algorithm>

namespace tw {
namespace platform {
namespace host {

namespace {
const int kSmallest = 6;
const int kLargest = 160;
// Each size keeps a glyph texture; screens use a handful of sizes.
const size_t kMostSizes = 24;
}  // namespace

const char* const PictureFonts::kFontFiles[] = {
    // fonts-wqy-microhei (./dev installs it).
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    // fonts-noto-cjk.
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    // fonts-dejavu-core: no Chinese, but the Latin texts still draw.
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    nullptr,
};

const std::string& PictureFonts::File() {
    if (!looked_) {
        looked_ = true;
        for (const char* const* f = kFontFiles; *f; ++f) {
            struct stat st;
            if (::stat(*f, &st) == 0 && S_ISREG(st.st_mode)) {
                file_ = *f;
                break;
            }
        }
    }
    return file_;
}

IFont3D* PictureFonts::At(int pixels) {
    pixels = std::min(std::max(pixels, kSmallest), kLargest);
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second.Get();
    if (File().empty()) return nullptr;
    if (fonts_.size() >= kMostSizes) fonts_.clear();
    Ref<FreeTypeTextureFont> font = FreeTypeTextureFont::Create(file_.c_str(), static_cast<float>(pixels));
    if (!font) return nullptr;
    fonts_[pixels] = font;
    return font.Get();
}

}  // namespace host
}  // namespace platform
}  // namespace tw
