#pragma once

#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"

namespace eng {

// A loaded image: its size and where it came from (no pixels are kept headless).
class Texture2D : public Ref {
  public:
    static Texture2D* create(const std::string& path, const Size& size);

    const std::string& getPath() const { return _path; }
    Size getContentSize() const { return _size; }
    int getPixelsWide() const { return static_cast<int>(_size.width); }
    int getPixelsHigh() const { return static_cast<int>(_size.height); }

  private:
    Texture2D() = default;
    std::string _path;
    Size _size;
};

}  // namespace eng
