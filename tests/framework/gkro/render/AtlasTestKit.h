#pragma once

// Atlas pages in memory and pictures made up by the test, so that packing, uploads and cleared
// frames are read back texel by texel without a GL context or image files.

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/render/IAtlasTexture.h"
#include "framework/gkro/render/ImageDecoder.h"

namespace tw {
namespace test {

class MemoryAtlasTexture : public IAtlasTexture {
  public:
    MemoryAtlasTexture() { Live().insert(this); }
    ~MemoryAtlasTexture() override { Live().erase(this); }

    bool HasName() const override { return created_; }
    bool Create(int width, int height) override {
        if (FailCreate()) return false;
        width_ = width;
        height_ = height;
        // Fresh GL storage holds anything: 0xCD marks texels nobody wrote.
        texels_.assign(size_t(width) * height * 4, 0xCD);
        created_ = true;
        return true;
    }
    bool Upload(int x, int y, int w, int h, const uint8_t* pixels) override {
        if (FailUpload() || !created_ || x < 0 || y < 0 || x + w > width_ || y + h > height_) return false;
        LargestUpload() = std::max(LargestUpload(), size_t(w) * h * 4);
        for (int row = 0; row < h; ++row)
            std::memcpy(&texels_[(size_t(y + row) * width_ + x) * 4], pixels + size_t(row) * w * 4,
                        size_t(w) * 4);
        return true;
    }

    const uint8_t* Texel(int x, int y) const { return &texels_[(size_t(y) * width_ + x) * 4]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    static std::set<MemoryAtlasTexture*>& Live() {
        static std::set<MemoryAtlasTexture*> live;
        return live;
    }
    static bool& FailCreate() {
        static bool fail = false;
        return fail;
    }
    static bool& FailUpload() {
        static bool fail = false;
        return fail;
    }
    static size_t& LargestUpload() {
        static size_t largest = 0;
        return largest;
    }
    static IAtlasTexture* Make() { return new MemoryAtlasTexture(); }

  private:
    bool created_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> texels_;
};

inline MemoryAtlasTexture* PageTexture(const G2DAtlasPage* page) {
    return static_cast<MemoryAtlasTexture*>(page->GetTexture());
}

// A made-up picture file: "TPIC", width and height (16-bit little-endian), then either nothing
// (the pixels follow PatternPixel) or width x height RGBA pixels.
using PictureFile = std::vector<uint8_t>;

inline void PatternPixel(int x, int y, uint8_t out[4]) {
    out[0] = uint8_t(x * 7 + 1);
    out[1] = uint8_t(y * 13 + 2);
    out[2] = uint8_t((x >> 8) | ((y >> 8) << 4));
    out[3] = uint8_t(200 + (x + y) % 50);
}

inline PictureFile PatternPicture(int width, int height) {
    return {'T', 'P', 'I', 'C', uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
}

inline PictureFile PixelPicture(int width, int height, const std::vector<uint8_t>& rgba) {
    PictureFile f = PatternPicture(width, height);
    f.insert(f.end(), rgba.begin(), rgba.end());
    return f;
}

inline bool DecodeTestPicture(const uint8_t* data, size_t length, DecodedImage* out) {
    if (length < 8 || std::memcmp(data, "TPIC", 4) != 0) return false;
    out->width = data[4] | (data[5] << 8);
    out->height = data[6] | (data[7] << 8);
    size_t bytes = size_t(out->width) * out->height * 4;
    if (length == 8) {
        out->pixels.resize(bytes);
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x)
                PatternPixel(x, y, &out->pixels[(size_t(y) * out->width + x) * 4]);
        return true;
    }
    if (length != 8 + bytes) return false;
    out->pixels.assign(data + 8, data + length);
    return true;
}

// Installs the memory pages and the made-up decoder for a test's life.
class AtlasTestScope {
  public:
    AtlasTestScope() {
        SetAtlasTextureFactory(&MemoryAtlasTexture::Make);
        SetImageDecoder(&DecodeTestPicture);
        MemoryAtlasTexture::FailCreate() = false;
        MemoryAtlasTexture::FailUpload() = false;
        MemoryAtlasTexture::LargestUpload() = 0;
    }
    ~AtlasTestScope() {
        SetAtlasTextureFactory(nullptr);
        SetImageDecoder(nullptr);
        MemoryAtlasTexture::FailCreate() = false;
        MemoryAtlasTexture::FailUpload() = false;
    }
};

}  // namespace test
}  // namespace tw
