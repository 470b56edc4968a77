/*
 * Exercises 2D and cube-map textures against a real GL context: creation, loading from a URL or
 * memory, sub-images and the post-loading hooks. The fixture installs a text-based decoder, so a
 * picture is a short string and no image codec takes part. Loads pass through that decoder, then
 * the optional processor, and end in a texture whose size and format the tests read back. TearDown
 * looks for GL errors, so refused input must not leave one behind either.
 */
#include "framework/gkro/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace {

using test::DrainGlErrors;

// A stand-in decoder for "W H R G B A": a W × H picture of one colour.
bool DecodeSolid(const uint8_t* data, size_t length, DecodedImage* out) {
    // The data is a counted block without a terminator, and sscanf needs one, hence the copy.
    std::string text(reinterpret_cast<const char*>(data), length);
    int w = 0, h = 0, r = 0, g = 0, b = 0, a = 0;
    // All six numbers must parse, so plain words and empty input are both refused, as is a size
    // below 1.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &w, &h, &r, &g, &b, &a) != 6 || w < 1 || h < 1)
        return false;
    out->width = w;
    out->height = h;
    out->pixels.clear();
    for (int i = 0; i < w * h; ++i)
        out->pixels.insert(out->pixels.end(), {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)});
    return true;
}

class TextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        SetImageDecoder(&DecodeSolid);
        DrainGlErrors();
    }
    void TearDown() override {
        // The decoder is set globally, not per texture, so it is removed before other tests run.
        SetImageDecoder(nullptr);
        EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
    }
};

TEST_F(TextureTest, CreateStoresSizeAndFormat) {
    Texture2D texture;
    ASSERT_TRUE(texture.Create(20, 10, 0, PixelFormatRGB565));
    EXPECT_NE(texture.GetName(), 0u);
    EXPECT_EQ(texture.GetWidth(), 20);
    EXPECT_EQ(texture.GetHeight(), 10);
    EXPECT_EQ(texture.GetFormat(), PixelFormatRGB565);
    EXPECT_TRUE(texture.Fill(0xFF00FF00, 0));
    // Neither Create nor Fill may leave a unit recorded; only BindToUnit does, and a negative unit
    // reads back as NoUnit.
    EXPECT_EQ(texture.GetUnit(), Texture::NoUnit);
    texture.BindToUnit(3);
    EXPECT_EQ(texture.GetUnit(), 3);
    texture.BindToUnit(-5);
    EXPECT_EQ(texture.GetUnit(), Texture::NoUnit);
    // Unit 3 may still be the active one, and that is context state which outlives this test.
    glActiveTexture(GL_TEXTURE0);

    Texture2D bad;
    EXPECT_FALSE(bad.Create(0, 10, 0, PixelFormatDefault));
    EXPECT_FALSE(bad.Create(10, 70000, 0, PixelFormatDefault));
    EXPECT_FALSE(bad.Fill(0xFFFFFFFF, 0));  // nothing to fill yet
}

TEST_F(TextureTest, LoadsFromEachKindOfSource) {
    test::TempDir dir;
    test::TempDir::WriteFile(dir / "img/solid.txt", "6 4 255 0 0 255");
    test::TestResFolder res({dir.Path()});
    const char memory[] = "3 5 0 0 255 255";

    Texture2D fromUrl, fromMemory;
    ASSERT_TRUE(fromUrl.LoadImage("res://img/solid.txt", PixelFormatRGBA4444));
    EXPECT_EQ(fromUrl.GetWidth(), 6);
    EXPECT_EQ(fromUrl.GetHeight(), 4);
    EXPECT_EQ(fromUrl.GetFormat(), PixelFormatRGBA4444);
    // The size leaves out the string's terminating zero. With no format argument the texture is
    // expected to report RGBA8888.
    ASSERT_TRUE(fromMemory.LoadImage(TextureImageSource(memory, sizeof(memory) - 1)));
    EXPECT_EQ(fromMemory.GetWidth(), 3);
    EXPECT_EQ(fromMemory.GetFormat(), PixelFormatRGBA8888);

    Texture2D failed;
    EXPECT_FALSE(failed.LoadImage("res://img/missing.txt"));
    EXPECT_FALSE(failed.LoadImage(TextureImageSource("not a picture", 13)));
    // The text itself is valid, but a length of 0 gives the decoder nothing to parse.
    EXPECT_FALSE(failed.LoadImage(TextureImageSource(memory, 0)));
    EXPECT_EQ(failed.GetWidth(), 0);
}

TEST_F(TextureTest, SubImagesMustLieInsideTheTexture) {
    Texture2D texture;
    ASSERT_TRUE(texture.Create(8, 8, 0, PixelFormatRGBA5551));
    const char two[] = "2 2 1 2 3 255";
    struct Case {
        int x, y;
        bool fits;
    };
    // A 2 × 2 picture in an 8 × 8 texture: at 6 it ends exactly on the edge (6 + 2 = 8), at 7 it
    // would reach 9. Overhanging pictures are refused, not clipped.
    const Case cases[] = {{0, 0, true},  {6, 6, true},   {7, 0, false},
                          {0, 7, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(texture.LoadSubImage(TextureImageSource(two, sizeof(two) - 1), c.x, c.y), c.fits)
            << c.x << ", " << c.y;
    }
    EXPECT_EQ(texture.GetWidth(), 8);  // a sub-image never resizes
    EXPECT_EQ(texture.GetFormat(), PixelFormatRGBA5551);

    // Without a prior Create there is no storage to write into, so even offset 0, 0 fails.
    Texture2D empty;
    EXPECT_FALSE(empty.LoadSubImage(TextureImageSource(two, sizeof(two) - 1), 0, 0));
}

TEST_F(TextureTest, ProcessorSeesTheDecodedPixels) {
    // Changes the height in the first hook and records what the second one receives. A height of 4
    // becomes 2, and both ProcessConverted and the finished texture must see 2. Shrinking is
    // harmless to the buffer, which still holds all four decoded rows.
    struct Halve : ITexturePostLoadingProcessor {
        bool ProcessPixels(uint8_t* pixels, int* width, int* height, int, int) override {
            if (pixels) seenWidth = *width;
            *height /= 2;
            return true;
        }
        bool ProcessConverted(uint8_t*, int, int height, int, int format) override {
            convertedHeight = height;
            convertedFormat = format;
            // Refusal comes from this second hook, after ProcessPixels has already accepted the
            // picture, and must still fail the whole load.
            return refuse == 0;
        }
        int seenWidth = 0, convertedHeight = 0, convertedFormat = 0, refuse = 0;
    } processor;
    const char picture[] = "4 4 9 9 9 255";
    Texture2D texture;
    EXPECT_TRUE(
        texture.LoadImage(TextureImageSource(picture, sizeof(picture) - 1), PixelFormatRGB565, &processor));
    EXPECT_EQ(processor.seenWidth, 4);
    EXPECT_EQ(processor.convertedHeight, 2);
    EXPECT_EQ(processor.convertedFormat, PixelFormatRGB565);
    EXPECT_EQ(texture.GetHeight(), 2);
    processor.refuse = 1;  // a processor that refuses fails the load
    EXPECT_FALSE(texture.LoadImage(TextureImageSource(picture, sizeof(picture) - 1), 0, &processor));
}

TEST_F(TextureTest, CubeMapFacesFollowGlOrder) {
    EXPECT_EQ(TextureCubeMap::FaceTarget(0), GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X));
    EXPECT_EQ(TextureCubeMap::FaceTarget(1), GLenum(GL_TEXTURE_CUBE_MAP_NEGATIVE_X));
    EXPECT_EQ(TextureCubeMap::FaceTarget(4), GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_Z));
    EXPECT_EQ(TextureCubeMap::FaceTarget(5), GLenum(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z));
    // An index out of range falls to the last face instead of yielding an invalid target.
    EXPECT_EQ(TextureCubeMap::FaceTarget(-1), GLenum(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z));
    TextureCubeMap cube;
    ASSERT_TRUE(cube.Create(4, 4, 0, PixelFormatDefault));
    // Matches the 4 × 4 size given to Create; GL needs all six faces square and equal in size for
    // a complete cube.
    const char face[] = "4 4 0 255 0 255";
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(cube.LoadImage(f, TextureImageSource(face, sizeof(face) - 1))) << f;
    // The texture is bound as a whole cube; the face targets serve only to address single images.
    EXPECT_EQ(cube.GetTarget(), GLenum(GL_TEXTURE_CUBE_MAP));
}

}  // namespace
}  // namespace tw
