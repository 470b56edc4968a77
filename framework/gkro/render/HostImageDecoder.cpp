// The Linux image decoder: libpng and libjpeg in place of the Java bitmap factory.
#ifndef __ANDROID__

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "framework/gkro/render/ImageDecoder.h"

namespace tw {

namespace {

// Larger pictures than a GL ES 2 device can hold as one texture are refused before any pixel
// memory is taken, whatever a header claims.
constexpr unsigned kMaxSide = 4096;
constexpr size_t kMaxBytes = size_t(64) << 20;

bool SizeAcceptable(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           size_t(width) * height * 4 <= kMaxBytes;
}

// Deflate turns at most about 1032 bytes out of one: a header whose rows could not come out of the
// file's length is refused before their memory is reserved.
bool PngRowsFit(png_uint_32 width, png_uint_32 height, int channels, int depth, size_t length) {
    size_t rowBytes = (size_t(width) * channels * depth + 7) / 8 + 1;
    return rowBytes * height <= length * 1032 + 4096;
}

bool IsPng(const uint8_t* data, size_t length) { return length >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool IsJpeg(const uint8_t* data, size_t length) { return length >= 3 && data[0] == 0xFF && data[1] == 0xD8; }

struct PngSource {
    const uint8_t* data;
    size_t length;
    size_t position;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->position) png_error(png, "truncated");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngQuiet(png_structp, png_const_charp) {}

// The full reader rather than libpng's simplified one: that one takes 16-bit samples for linear
// light and re-encodes them, where the platform's decoder just narrows them to 8 bits.
bool DecodePng(const uint8_t* data, size_t length, DecodedImage* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    PngSource source = {data, length, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        out->pixels.clear();
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!SizeAcceptable(width, height) ||
        !PngRowsFit(width, height, png_get_channels(png, info), png_get_bit_depth(png, info), length))
        png_error(png, "too large");
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected layout");
    out->pixels.resize(size_t(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out->pixels.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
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
