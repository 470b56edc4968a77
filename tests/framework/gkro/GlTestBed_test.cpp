#include <gtest/gtest.h>

#include <string>

#include "framework/core/Ref.h"
#include "framework/io/FileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/gl/GlCallCounts.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace test {
namespace {

TEST(GlTestBedTest, ClearsAFrameAndReadsTheColourBack) {
    REQUIRE_GL_CONTEXT();
    GlTestFrame frame(8, 4);
    ASSERT_TRUE(frame.IsComplete());
    frame.Clear({10, 200, 30, 255});
    EXPECT_TRUE(RegionNear(frame, 0, 0, 8, 4, {10, 200, 30, 255}, 0));

    // A scissored clear of the top-left pixel only: image row 0 is the frame's top.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so y = 3 in a frame 4 high is image row 0.
    glScissor(0, 3, 1, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring is context state and would go on limiting later clears.
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(PixelNear(frame.PixelAt(0, 0), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame.PixelAt(0, 3), {10, 200, 30, 255}, 0));
    EXPECT_TRUE(PixelNear(frame.ReadAll()[0], {255, 0, 0, 255}, 0));
    EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
}

TEST(GlTestBedTest, FrameHasAnEightBitStencil) {
    REQUIRE_GL_CONTEXT();
    GlTestFrame frame(4, 4);
    GLint bits = 0;
    // Asks about the framebuffer bound now, so this relies on the new frame being bound.
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, 8);
}

TEST(GlTestBedTest, CountsCallsAndPassesThemOn) {
    REQUIRE_GL_CONTEXT();
    GlTestFrame frame(4, 4);
    // Reset after the frame is built, so that only the two calls below are counted.
    ResetGlCalls();
    glScissor(0, 0, 2, 2);
    glScissor(1, 1, 2, 2);
    EXPECT_EQ(GlCalls().scissor, 2);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The box holds the second call's values, so the counted calls did reach GL.
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[2], 2);
}

TEST(GlTestBedTest, ResFolderServesTestFilesBeforeToolkitOnes) {
    TempDir dir;
    TempDir::WriteFile(dir / "a.txt", "from the test");
    TestResFolder res({dir.Path()});
    auto read = [](const char* url) {
        Ref<IFile> file = OpenFile(url, FileModeRead);
        // A marker that tells a file that did not open from an empty one.
        if (!file) return std::string("<none>");
        std::string text(static_cast<size_t>(file->GetLength()), '\0');
        file->Read(&text[0], static_cast<int>(text.size()));
        return text;
    };
    EXPECT_EQ(read("res://a.txt"), "from the test");
    // The temporary folder has no such file, so it comes from the toolkit's own resources.
    EXPECT_NE(read("res://gkro_default.vsh"), "<none>");
    EXPECT_EQ(read("res://missing.txt"), "<none>");
    EXPECT_EQ(read("res://../a.txt"), "<none>");
    EXPECT_EQ(OpenFile("res://a.txt", FileModeReplace), nullptr);
}

}  // namespace
}  // namespace test
}  // namespace tw
