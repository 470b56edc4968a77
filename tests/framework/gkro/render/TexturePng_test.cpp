#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "tests/framework/gkro/render/RendererFixture.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace test {
namespace {

// PNG files written by a Python script with zlib and struct alone, each with the premultiplied
// pixels Python computed for it: loaded into a texture from "res://", drawn 1:1 over clear black
// and read back from GL, the frame holds those pixels.
TEST_F(RendererTest, PngLoadedFromResDrawsThePixelsPythonComputed) {
    TempDir dir;
    std::string command =
        std::string(KRO_PYTHON3) + " " + KRO_GKRO_TEST_DIR + "/render/make_png_fixtures.py " + dir.Path();
    FILE* script = popen(command.c_str(), "r");
    ASSERT_NE(script, nullptr);
    char line[512] = {0};
    bool read = fgets(line, sizeof line, script) != nullptr;
    ASSERT_EQ(pclose(script), 0);
    ASSERT_TRUE(read);
    TestResFolder res({dir.Path()});

    std::istringstream names(line);
    int drawn = 0;
    for (std::string name; names >> name; ++drawn) {
        SCOPED_TRACE(name);
        std::string expected = TempDir::ReadFile(dir / (name + ".rgba"));
        Texture2D texture;
        ASSERT_TRUE(texture.LoadImage(("res://" + name + ".png").c_str()));
        ASSERT_EQ(texture.GetWidth(), 7);
        ASSERT_EQ(texture.GetHeight(), 5);
        ASSERT_EQ(expected.size(), 7u * 5u * 4u);
        texture.SetFilters(GL_NEAREST, GL_NEAREST);
        Clear({0, 0, 0, 0});
        g_->DrawTexture(&texture, RectF(0, 0, 7, 5), 3, 2, 7, 5, 1, 0);
        std::vector<Rgba> pixels = Pixels();
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const char* e = &expected[(y * 7 + x) * 4];
                Rgba want{uint8_t(e[0]), uint8_t(e[1]), uint8_t(e[2]), uint8_t(e[3])};
                ASSERT_TRUE(PixelNear(pixels[(2 + y) * kSize + 3 + x], want, 1)) << x << ", " << y;
            }
        }
    }
    EXPECT_GE(drawn, 4);
}

}  // namespace
}  // namespace test
}  // namespace tw
