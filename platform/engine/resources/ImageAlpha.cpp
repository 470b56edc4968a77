/*
 * Reads a PNG through libpng's simplified API, keeps only its alpha bytes row by row, and answers
 * point queries on them. A failed read gives a null pointer and a reason, so a caller never gets a
 * partly filled image.
 */
#include "platform/engine/resources/ImageAlpha.h"

#include <png.h>

#include <cstdio>

namespace eng {

namespace {
bool refuse(std::string* error, const std::string& path, const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
}

// The simplified reader keeps libpng's own error handling (no longjmp through our frames).
bool decode(const std::string& path, std::vector<uint8_t>* gray, uint32_t* w, uint32_t* h,
            std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return refuse(error, path, "cannot be opened");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const bool begun = png_image_begin_read_from_stdio(&image, f) != 0;
    bool ok = false;
    if (!begun) {
        refuse(error, path, std::string("not a readable PNG (") + image.message + ")");
    } else if (image.width == 0 || image.height == 0 || image.width > ImageAlpha::kMaxSide ||
               image.height > ImageAlpha::kMaxSide) {
        refuse(error, path, "image size out of range");
        // Finishing a read frees libpng's state, as does a failed begin; this path does neither,
        // so it has to free the state itself.
        png_image_free(&image);
    } else {
        image.format = PNG_FORMAT_GA;
        // Two bytes a pixel, gray then alpha.
        std::vector<uint8_t> pixels(size_t(image.width) * image.height * 2);
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
            refuse(error, path, std::string("damaged PNG (") + image.message + ")");
        } else {
            gray->resize(size_t(image.width) * image.height);
            // Alpha is the second byte of each pair: pixel 3 is read from byte 7.
            for (size_t i = 0; i < gray->size(); ++i) (*gray)[i] = pixels[2 * i + 1];
            *w = image.width;
            *h = image.height;
            ok = true;
        }
    }
    std::fclose(f);
    return ok;
}
}  // namespace

std::shared_ptr<const ImageAlpha> ImageAlpha::readPng(const std::string& path, std::string* error) {
    auto out = std::make_shared<ImageAlpha>();
    if (!decode(path, &out->_alpha, &out->_width, &out->_height, error)) return nullptr;
    return out;
}

uint8_t ImageAlpha::at(int64_t x, int64_t y) const {
    // Negative values must be turned away before the casts below, which would make them huge
    // indexes.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    // Rows are packed without padding: with width 10, x 3 and y 2 give index 23.
    return _alpha[size_t(y) * _width + size_t(x)];
}

}  // namespace eng
