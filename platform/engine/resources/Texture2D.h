#pragma once

#include <memory>
#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"

namespace eng {

class ImageAlpha;

// A loaded image: its size and where it came from. No pixels are kept headless, except the alpha
// of a real PNG file, read on first asking for it.
class Texture2D : public Ref {
  public:
    static Texture2D* create(const std::string& path, const Size& size);

    const std::string& getPath() const { return _path; }
    Size getContentSize() const { return _size; }
    int getPixelsWide() const { return static_cast<int>(_size.width); }
    int getPixelsHigh() const { return static_cast<int>(_size.height); }
    // The alpha of the image file when it is a real PNG (its size may differ from the texture's
    // listed one), else null. Read once.
    const ImageAlpha* getAlpha() const;

  private:
    Texture2D() = default;
    std::string _path;
    Size _size;
    mutable std::shared_ptr<const ImageAlpha> _alpha;
    mutable bool _alphaRead = false;
};

}  // namespace eng
