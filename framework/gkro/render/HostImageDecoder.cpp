// The Linux image decoder: libpng and libjpeg in place of the Java bitmap factory.
#ifndef __ANDROID__

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "framework/gkro/render/ImageDecoder.h"

namespace tw {

namespace {

// Larger pictures than a GL ES 2 device can hold as one texture are refused before any pixel
// memory is taken, whatever a header claims.
constexpr unsigned kMaxSide = 16384;
constexpr size_t kMaxBytes = size_t(256) << 20;

bool SizeAcceptable(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           size_t(width) * height * 4 <= kMaxBytes;
}

bool IsPng(const uint8_t* data, size_t length) { return length >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool IsJpeg(const uint8_t* data, size_t length) { return length >= 3 && data[0] == 0xFF && data[1] == 0xD8; }

bool DecodePng(const uint8_t* data, size_t length, DecodedImage* out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) return false;
    if (!SizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;  // 8 bits a channel, straight alpha
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    PremultiplyPixels(out->pixels.data(), out->pixels.size() / 4);
    return true;
}

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void JpegQuiet(j_common_ptr) {}

bool DecodeJpeg(const uint8_t* data, size_t length, DecodedImage* out) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.output_message = JpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        out->pixels.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !SizeAcceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;  // opaque: alpha 255, so already premultiplied
    jpeg_start_decompress(&info);
    size_t stride = size_t(info.output_width) * 4;
    out->pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool DecodeImageWithLibraries(const uint8_t* data, size_t length, DecodedImage* out) {
    if (!data) return false;
    if (IsPng(data, length)) return DecodePng(data, length, out);
    if (IsJpeg(data, length)) return DecodeJpeg(data, length, out);
    return false;
}

}  // namespace tw

#endif  // __ANDROID__
