/*
 * Runs the atlas, the image store and the texture class on a real GL context. A Python script
 * first writes picture files and their raw RGBA pixels into a temporary folder, which the tests
 * then mount as the resource folder. Pictures are loaded through the atlas or the store, and their
 * texels are read back from the GL page and compared byte by byte with the raw files. The last
 * test reads filter and wrap settings back from GL.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/render/ImageStore.h"
#include "framework/gkro/render/Texture.h"
#include "tests/support/TempDir.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace {

using tw::test::TempDir;

std::string Read(const std::string& path) { return TempDir::ReadFile(path); }

// The texels of a rectangle of a GL texture, rows top first, read through a frame buffer.
std::vector<uint8_t> ReadTexels(GLuint texture, int x, int y, int w, int h) {
    // The caller's frame buffer binding is remembered here and put back at the end, so that
    // reading texels does not redirect later drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> out(size_t(w) * h * 4);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());  // texture rows start at y = 0
    } else {
        // An incomplete frame buffer gives an empty result, which callers catch by checking the
        // size or emptiness.
        out.clear();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &fbo);
    return out;
}

class AtlasGlTest : public ::testing::Test {
  protected:
    // Needs a GL context and a script run that exits with 0; a failure of either stops the test
    // before its body runs.
    void SetUp() override {
        ASSERT_NE(tw::test::GlTestContext::Get(), nullptr) << tw::test::GlTestContext::Why();
        std::string cmd = std::string(KRO_PYTHON3) + " " + KRO_GKRO_TEST_DIR +
                          "/render/make_png_fixtures.py " + dir_.Path() + " > /dev/null";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // The bitmap's texels on its page equal what Python wrote into the file.
    void ExpectPythonPixels(const tw::G2DBitmap* bitmap, const std::string& name) {
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(bitmap->GetPage(), nullptr);
        tw::Texture* texture = bitmap->GetPage()->GetTexture()->GetTexture();
        ASSERT_NE(texture, nullptr);
        // The rectangle is in texels of the page, so it says where on the shared texture this
        // picture lies.
        const G2DRect16& r = bitmap->GetRect();
        std::vector<uint8_t> texels = ReadTexels(texture->GetName(), r.x1, r.y1, r.Width(), r.Height());
        std::string expected = Read(dir_ / (name + ".rgba"));
        ASSERT_EQ(texels.size(), expected.size());
        // The string holds plain chars, which may be signed; going through uint8_t keeps a byte of
        // 200 from comparing as -56.
        for (size_t i = 0; i < texels.size(); ++i)
            ASSERT_EQ(int(texels[i]), int(uint8_t(expected[i]))) << "pixel " << i / 4 << " byte " << i % 4;
    }

    TempDir dir_;
};

TEST_F(AtlasGlTest, DecodedPicturesLandOnTheGlPageWithTheirBorderCleared) {
    tw::test::TestResFolder res({dir_.Path()});
    G2DAtlas atlas;
    tw::Ref<tw::G2DBitmap> palette = atlas.LoadBitmap("res://palette.png", 0);
    tw::Ref<tw::G2DBitmap> rgba = atlas.LoadBitmap("res://rgba.png", 0);
    ExpectPythonPixels(palette.Get(), "palette");
    ExpectPythonPixels(rgba.Get(), "rgba");
    ASSERT_EQ(atlas.GetPageCount(), 1);
    G2DAtlasPage* page = atlas.GetPage(0);
    tw::Texture* texture = page->GetTexture()->GetTexture();
    EXPECT_EQ(texture->GetWidth(), 512);
    EXPECT_EQ(texture->GetFormat(), tw::PixelFormatRGBA8888);
    // The border row above the second picture and the page's far corner are zero.
    const G2DRect16& r = rgba->GetRect();
    // The first strip is two rows high and reaches two texels past the picture on either side. New
    // GL storage has undefined contents, so zeros here mean the page was cleared, and that the
    // neighbouring picture stays out of the border.
    for (const std::vector<uint8_t>& strip :
         {ReadTexels(texture->GetName(), r.x1 - 2, r.y1 - 2, r.Width() + 4, 2),
          ReadTexels(texture->GetName(), 500, 500, 12, 12)}) {
        ASSERT_FALSE(strip.empty());
        for (uint8_t v : strip) ASSERT_EQ(v, 0);
    }
    // A file that does not exist gives an empty reference and, as the next check shows, no GL
    // error.
    EXPECT_FALSE(atlas.LoadBitmap("res://missing.png", 0));
    EXPECT_EQ(tw::test::DrainGlErrors(), GLenum(GL_NO_ERROR));
}

TEST_F(AtlasGlTest, AnImageByNameReachesItsPoolsGlPage) {
    TempDir::WriteFile(dir_ / "img/grey_alpha.png", Read(dir_ / "grey_alpha.png"));
    tw::test::TestResFolder res({dir_.Path()});
    ImageStore store;
    auto* image = tw::DynamicCast<tw::G2DBitmap>(store.GetImage("grey_alpha.png"));
    ExpectPythonPixels(image, "grey_alpha");
    // A name without a folder belongs to the pool with the empty name, and the picture must sit in
    // that pool's own atlas.
    EXPECT_EQ(image->GetPage()->GetAtlas(), &store.GetPool("")->GetAtlas());
    // The rectangle runs from (2, 1) to (5, 4), a cut of 3 × 3 pixels that must lie on the same
    // page as the whole picture.
    tw::G2DBitmap* cut = store.GetSubBitmap("grey_alpha.png", {2, 1, 5, 4});
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetPage(), image->GetPage());
}

GLint Parameter(tw::Texture* t, GLenum name) {
    GLint v = 0;
    // The query reads whatever is bound to GL_TEXTURE_2D, so the texture is bound first; it stays
    // bound afterwards.
    t->Bind();
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
}

TEST_F(AtlasGlTest, FilterAndWrapCodesReachGlAndPagesFilterLinearlyAndRepeat) {
    // Codes without an entry of their own fall back: 9 gives the fully linear mipmap filter, and
    // wrap codes 3, 4 and 9 repeat.
    struct Case {
        int code;
        GLint filter, wrap;
    } cases[] = {
        {0, GL_NEAREST, GL_REPEAT},
        {1, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {2, GL_NEAREST_MIPMAP_NEAREST, GL_MIRRORED_REPEAT},
        {3, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {4, GL_NEAREST_MIPMAP_LINEAR, GL_REPEAT},
        {9, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT},
    };
    tw::Texture2D texture;
    texture.SetFilter(0, 0);  // no GL name yet: nothing happens
    ASSERT_TRUE(texture.Create(8, 8, 0, tw::PixelFormatDefault));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The first argument sets the minifying filter and the second the magnifying one, which
        // therefore stays GL_NEAREST for every code.
        texture.SetFilter(c.code, 0);
        texture.SetWrap(c.code, c.code);
        EXPECT_EQ(Parameter(&texture, GL_TEXTURE_MIN_FILTER), c.filter);
        EXPECT_EQ(Parameter(&texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(Parameter(&texture, GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(Parameter(&texture, GL_TEXTURE_WRAP_T), c.wrap);
    }

    tw::test::TestResFolder res({dir_.Path()});
    G2DAtlas atlas;
    tw::Ref<tw::G2DBitmap> b = atlas.LoadBitmap("res://rgb.png", 0);
    ASSERT_TRUE(b);
    tw::Texture* page = b->GetPage()->GetTexture()->GetTexture();
    // The test sets nothing on this texture, so these values come from the way the atlas creates
    // its pages.
    EXPECT_EQ(Parameter(page, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(page, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(page, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(tw::test::DrainGlErrors(), GLenum(GL_NO_ERROR));
}

}  // namespace
