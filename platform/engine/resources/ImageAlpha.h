#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// The alpha channel of a real image file, for hit tests that let touches on transparent pixels
// through. Rows go from the top of the image down, as in the file.
class ImageAlpha {
  public:
    // Larger images are refused (the hit tests then fall back to the widget's box).
    static constexpr uint32_t kMaxSide = 4096;

    // The alpha of a PNG file (255 everywhere for one without alpha); null with the reason when the
    // file is missing, no PNG, damaged or too large.
    static std::shared_ptr<const ImageAlpha> readPng(const std::string& path, std::string* error = nullptr);

    uint32_t getWidth() const { return _width; }
    uint32_t getHeight() const { return _height; }
    // 0 outside the image.
    uint8_t at(int64_t x, int64_t y) const;

  private:
    uint32_t _width = 0;
    uint32_t _height = 0;
    std::vector<uint8_t> _alpha;
};

}  // namespace eng
