/*
 * Feeds encoded pictures to the image decoder and compares the RGBA bytes that come out. Good PNGs
 * come from a Python script that also writes the expected pixels, and good JPEGs from libjpeg, so
 * the expected values don't depend on the decoder being tested. The damaged inputs are made by
 * cutting or patching those good files, and each must leave the output image empty. The last test
 * swaps in a decoder of its own, which is process-wide and has to be taken out again.
 */
#include "framework/gkro/render/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// After <cstdio>: jpeglib.h needs FILE and size_t declared.
#include <jpeglib.h>
#include <zlib.h>

#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
    std::string s = tw::test::TempDir::ReadFile(path);
    return Bytes(s.begin(), s.end());
}

// Runs the fixture script into `dir` and answers the names it wrote.
std::vector<std::string> MakeFixtures(const std::string& dir) {
    // The interpreter and test folder are string macros that must come from the build. The script
    // is expected to print the fixture names on one line, separated by spaces.
    std::string cmd =
        std::string(KRO_PYTHON3) + " " + KRO_GKRO_TEST_DIR + "/render/make_png_fixtures.py " + dir;
    std::vector<std::string> names;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return names;
    char line[512] = {0};
    bool read = fgets(line, sizeof line, p) != nullptr;
    // pclose stands first so that the pipe is closed even when nothing was read. Any failure gives
    // an empty list, which the callers assert on.
    if (pclose(p) != 0 || !read) return names;
    std::istringstream words(line);
    for (std::string w; words >> w;) names.push_back(w);
    return names;
}

TEST(ImageDecoderTest, PngPixelsEqualWhatPythonWroteIntoThem) {
    tw::test::TempDir dir;
    std::vector<std::string> names = MakeFixtures(dir.Path());
    ASSERT_EQ(names.size(), 5u) << "the fixture script did not run";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes file = ReadBytes(dir / (name + ".png"));
        Bytes expected = ReadBytes(dir / (name + ".rgba"));
        tw::DecodedImage image;
        ASSERT_TRUE(tw::DecodeImage(file.data(), file.size(), &image));
        EXPECT_EQ(image.width, 7);
        EXPECT_EQ(image.height, 5);
        ASSERT_EQ(image.pixels.size(), expected.size());
        // Compared as int because a uint8_t would be printed as a character in the failure
        // message.
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(int(image.pixels[i]), int(expected[i])) << "pixel " << i / 4 << " byte " << i % 4;
    }
}

// A JPEG written by libjpeg itself from a flat colour: the decoder keeps size and colour and makes
// every pixel opaque.
Bytes WriteFlatJpeg(int width, int height, const uint8_t rgb[3]) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // errors through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself; pointer and size are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first, and they would
    // overwrite a quality set earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(width * 3);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[x * 3 + c] = rgb[c];
    // The library advances next_scanline as rows are written. One row buffer serves them all
    // because the colour is flat.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    // Destroying the compressor doesn't release the memory destination's buffer; it belongs to the
    // caller and came from malloc.
    free(out);
    return bytes;
}

TEST(ImageDecoderTest, JpegDecodesOpaqueAtItsSize) {
    const uint8_t rgb[3] = {200, 90, 30};
    Bytes file = WriteFlatJpeg(19, 11, rgb);
    tw::DecodedImage image;
    ASSERT_TRUE(tw::DecodeImage(file.data(), file.size(), &image));
    EXPECT_EQ(image.width, 19);
    EXPECT_EQ(image.height, 11);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        // Even at quality 100 the colour conversion and rounding can shift a channel slightly, so
        // 2 either way is accepted. Alpha has no such allowance.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(image.pixels[i + c], rgb[c], 2) << "pixel " << i / 4;
        ASSERT_EQ(image.pixels[i + 3], 255);
    }
}

TEST(ImageDecoderTest, DamagedDataIsRefused) {
    tw::test::TempDir dir;
    ASSERT_FALSE(MakeFixtures(dir.Path()).empty());
    Bytes png = ReadBytes(dir / "rgba.png");
    const uint8_t grey[3] = {128, 128, 128};
    Bytes jpeg = WriteFlatJpeg(8, 8, grey);

    Bytes badCrc = png;
    // The signature takes bytes 0-7, the IHDR length 8-11, its type 12-15, its 13 data bytes 16-28
    // and the CRC 29-32. This flips a byte of the stored CRC itself.
    badCrc[30] ^= 0xFF;  // inside IHDR: its CRC no longer holds
    Bytes huge = png;    // IHDR claims 100000 x 100000, with a CRC that holds
    // Big-endian 0x000186A0 is 100000, written over the width at 16 and the height at 20.
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    // The CRC covers type and data, 4 + 13 = 17 bytes from offset 12. Recomputing it makes sure
    // the refusal isn't just another CRC failure.
    uLong crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = uint8_t(crc >> (24 - 8 * i));
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not an image", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"png signature only", Bytes(png.begin(), png.begin() + 8)},
        {"png cut in its data", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"png header damaged", badCrc},
        {"png too large", huge},
        {"jpeg markers only", Bytes{0xFF, 0xD8, 0xFF, 0xD9}},
        {"jpeg cut in its header", Bytes(jpeg.begin(), jpeg.begin() + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tw::DecodedImage image;
        EXPECT_FALSE(tw::DecodeImage(c.data.data(), c.data.size(), &image));
        // Some of these inputs have a readable header, so the size must be cleared or never set
        // when decoding fails later.
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(ImageDecoderTest, ADecoderWhosePixelsDoNotMatchItsSizeIsNotBelieved) {
    tw::SetImageDecoder([](const uint8_t*, size_t, tw::DecodedImage* out) {
        out->width = 4;
        out->height = 4;
        // One byte short of the 64 that 4 x 4 RGBA needs, while the callback still reports
        // success.
        out->pixels.assign(4 * 4 * 4 - 1, 0);
        return true;
    });
    const uint8_t data[1] = {1};
    tw::DecodedImage image;
    EXPECT_FALSE(tw::DecodeImage(data, sizeof data, &image));
    // Reached even if the check above fails, since EXPECT doesn't return, so the false decoder
    // can't leak into later tests.
    tw::SetImageDecoder(nullptr);
}

}  // namespace
