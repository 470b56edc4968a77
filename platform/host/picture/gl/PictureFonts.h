#pragma once

#include <map>
#include <string>

#include "framework/core/Ref.h"
#include "framework/gkro/render/FreeTypeTextureFont.h"

namespace tw {
namespace platform {
namespace host {

// The fonts pictures draw their texts in: one FreeType glyph cache a pixel size, from the first
// font file of the list that exists (a CJK one first, so that Chinese texts draw).
class PictureFonts {
  public:
    // Debian's fonts that have Chinese, then DejaVu (Latin only), by their paths.
    static const char* const kFontFiles[];

    // The font at that pixel size (clamped to a sane range), or null when no font file exists.
    IFont3D* At(int pixels);
    // The file the fonts come from ("" when none exists).
    const std::string& File();

  private:
    bool looked_ = false;
    std::string file_;
    std::map<int, Ref<FreeTypeTextureFont>> fonts_;
};

}  // namespace host
}  // namespace platform
}  // namespace tw
