// Pictures of the screen, read back from the PNG files with libpng: the sample world's screens
// drawn as the layout places them, their (Chinese) texts inked, a real image's own pixels, the same
// picture from the same state, and the tree dump and picture a failed screen test leaves.
#include "platform/host/picture/ScreenPicture.h"

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"
#include "platform/host/HostPackage.h"
#include "platform/host/picture/gl/PictureColours.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace tw {
namespace platform {
namespace host {
namespace {

#ifdef KRO_HOST_PICTURES

struct Rgb {
    int r, g, b;
};

Rgb RgbOf(uint32_t rgb) { return {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)}; }

// What libpng reads from the file: RGBA rows, top first.
struct PngPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

::testing::AssertionResult ReadPng(const std::string& path, PngPixels* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << path << ": " << image.message;
    image.format = PNG_FORMAT_RGBA;
    out->width = int(image.width);
    out->height = int(image.height);
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr))
        return ::testing::AssertionFailure() << path << ": " << image.message;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) > tolerance || std::abs(actual.g - expected.g) > tolerance ||
        std::abs(actual.b - expected.b) > tolerance)
        return ::testing::AssertionFailure()
               << "(" << actual.r << ", " << actual.g << ", " << actual.b << "), expected (" << expected.r
               << ", " << expected.g << ", " << expected.b << ")";
    return ::testing::AssertionSuccess();
}

// A box over what lies beneath: the box colour three quarters, the rest what was there.
Rgb Over(Rgb box, Rgb beneath) {
    auto mix = [](int top, int under) { return int(std::lround(0.75 * top + 0.25 * under)); };
    return {mix(box.r, beneath.r), mix(box.g, beneath.g), mix(box.b, beneath.b)};
}

class ScreenPictureTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string error;
        ASSERT_TRUE(HostPackage::Mount(KRO_SAMPLE_PACKAGE, &error)) << error;
        folder_ = std::make_unique<tw::test::TempDir>();
        setenv("KRO_SCREEN_DIR", folder_->Path().c_str(), 1);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        unsetenv("KRO_SCREEN_DIR");
    }

    // The picture the harness saves, read back.
    ::testing::AssertionResult Picture(const std::string& name, PngPixels* out) {
        std::string path;
        ::testing::AssertionResult saved = saveScreen(name, &path);
        if (!saved) return saved;
        return ReadPng(path, out);
    }

    // The node's box in picture pixels: x0, y0 (top left), x1, y1 (past the bottom right).
    static void BoxOf(eng::Node* node, int box[4]) {
        const eng::Size& s = node->getContentSize();
        const eng::Vec2 low = node->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(s.width, s.height));
        const float height = 1136;
        box[0] = int(std::lround(low.x));
        box[1] = int(std::lround(height - high.y));
        box[2] = int(std::lround(high.x));
        box[3] = int(std::lround(height - low.y));
    }

    // Pixels of the box (inset by its outline) that are not the colour the box would have bare.
    static int InkIn(const PngPixels& p, const int box[4], Rgb bare) {
        int ink = 0;
        for (int y = box[1] + 1; y < box[3] - 1; ++y)
            for (int x = box[0] + 1; x < box[2] - 1; ++x) ink += !Near(p.At(x, y), bare, 24);
        return ink;
    }

    std::unique_ptr<tw::test::TempDir> folder_;
};

TEST_F(ScreenPictureTest, AButtonIsDrawnAsItsBoxWhereTheLayoutPutsItWithItsChineseTitle) {
    ASSERT_NE(loadScreen("tongyong.csb"), nullptr);
    // The screen hides the "collected" stamp over the button until the reward is taken.
    find<eng::ui::ImageView*>("Image_had_get")->setVisible(false);
    auto* button = find<eng::ui::Button*>("Image_item/Button_get");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->getTitleText(), "领取");
    int box[4];
    BoxOf(button, box);
    // The sample layout's numbers: the item panel at (20, 225), the 120 × 56 button centred at
    // (480, 60) in it.
    EXPECT_EQ(box[0], 440);
    EXPECT_EQ(box[2], 560);
    EXPECT_EQ(box[1], 1136 - 313);

    PngPixels p;
    ASSERT_TRUE(Picture("tongyong", &p));
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 1136);
    // No image named: the button's box in its name's colour over the item panel's (over black),
    // its outline opaque on every side, nothing of it outside.
    const Rgb panel = Over(RgbOf(PictureBoxColour("Image_item")), {0, 0, 0});
    const Rgb bare = Over(RgbOf(PictureBoxColour("Button_get")), panel);
    const Rgb outline = RgbOf(PictureOutlineColour(PictureBoxColour("Button_get")));
    const int midY = (box[1] + box[3]) / 2, midX = (box[0] + box[2]) / 2;
    EXPECT_TRUE(Near(p.At(box[0], midY), outline));
    EXPECT_TRUE(Near(p.At(box[2] - 1, midY), outline));
    EXPECT_TRUE(Near(p.At(midX, box[1]), outline));
    EXPECT_TRUE(Near(p.At(midX, box[3] - 1), outline));
    EXPECT_TRUE(Near(p.At(box[0] + 2, box[1] + 2), bare));
    EXPECT_TRUE(Near(p.At(box[0] - 1, midY), panel));
    EXPECT_TRUE(Near(p.At(box[2], midY), panel));
    // The title "领取" (white, centred) inks the middle of the box: Chinese glyphs drew.
    const int ink = InkIn(p, box, bare);
    EXPECT_GT(ink, 60) << "the Chinese title left hardly any ink";
    int middle[4] = {midX - 30, midY - 16, midX + 30, midY + 16};
    EXPECT_EQ(InkIn(p, middle, bare), ink) << "ink outside the title's place";

    // Without its title the box is bare.
    button->setTitleText("");
    PngPixels bareButton;
    ASSERT_TRUE(Picture("tongyong-no-title", &bareButton));
    EXPECT_EQ(InkIn(bareButton, box, bare), 0);
}

TEST_F(ScreenPictureTest, TheSameStateGivesTheSamePictureWhateverWasDrawnBetween) {
    ASSERT_NE(loadScreen("tongyong.csb"), nullptr);
    auto* label = find<eng::ui::Text*>("Label_act_name");
    ASSERT_NE(label, nullptr);
    label->setString("每日活动 Daily 123");
    PngPixels first, other, again;
    ASSERT_TRUE(Picture("first", &first));
    // Other glyphs at other sizes fill the fonts' caches in between.
    label->setString("龙虎风云 其他文字 XYZ");
    label->setFontSize(33);
    ASSERT_TRUE(Picture("other", &other));
    EXPECT_NE(first.rgba, other.rgba);
    label->setString("每日活动 Daily 123");
    label->setFontSize(26);
    ASSERT_TRUE(Picture("again", &again));
    EXPECT_TRUE(first.rgba == again.rgba) << "two pictures of one state differ";
}

TEST_F(ScreenPictureTest, ARealImageDrawsItsOwnPixels) {
    // One of the package's real PNG files, drawn one pixel a point with its lower left at (200, 300).
    const std::string file = std::string(KRO_SAMPLE_PACKAGE) + "/zhujiemian/main_jianzhu.png";
    PngPixels source;
    ASSERT_TRUE(ReadPng(file, &source));
    eng::Sprite* sprite = eng::Sprite::create("zhujiemian/main_jianzhu.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(eng::Vec2(0, 0));
    sprite->setPosition(200, 300);
    showScreen(sprite);
    PngPixels p;
    ASSERT_TRUE(Picture("real", &p));
    int compared = 0;
    for (int y = 2; y < source.height - 2; y += 7)
        for (int x = 2; x < source.width - 2; x += 7) {
            const uint8_t* s = &source.rgba[(size_t(y) * source.width + x) * 4];
            // Over black: the colour times its alpha.
            const Rgb expected{s[0] * s[3] / 255, s[1] * s[3] / 255, s[2] * s[3] / 255};
            ASSERT_TRUE(Near(p.At(200 + x, 1136 - 300 - source.height + y), expected, 4)) << x << ", " << y;
            ++compared;
        }
    EXPECT_GT(compared, 100);
}

#else

class ScreenPictureTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string error;
        ASSERT_TRUE(HostPackage::Mount(KRO_SAMPLE_PACKAGE, &error)) << error;
        setenv("KRO_SCREEN_DIR", folder_.Path().c_str(), 1);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        unsetenv("KRO_SCREEN_DIR");
    }
    tw::test::TempDir folder_;
};

TEST_F(ScreenPictureTest, ABuildWithoutGlSaysPicturesAreNotAvailable) {
    ASSERT_NE(loadScreen("tongyong.csb"), nullptr);
    std::string why;
    EXPECT_FALSE(ScreenPicture::Available(&why));
    EXPECT_EQ(why, "pictures are not available in this build (it has no GL)");
    std::string path;
    ::testing::AssertionResult saved = saveScreen("none", &path);
    EXPECT_FALSE(saved);
    EXPECT_NE(std::string(saved.message()).find("not available"), std::string::npos) << saved.message();
    EXPECT_FALSE(std::filesystem::exists(path));
}

#endif

// A screen test that fails, registered only in the child process the next test starts (its
// environment says so): the test list of an ordinary run never has it.
const char kFailOnPurpose[] = "KRO_SCREEN_TEST_FAILS_ON_PURPOSE";

class FailingScreenTest : public eng::test::ScreenTest {
  public:
    void TestBody() override {
        std::string error;
        ASSERT_TRUE(HostPackage::Mount(KRO_SAMPLE_PACKAGE, &error)) << error;
        ASSERT_NE(loadScreen("tongyong.csb"), nullptr);
        ADD_FAILURE() << "failing on purpose";
    }
};

const bool g_failingRegistered = [] {
    if (!std::getenv(kFailOnPurpose)) return false;
    ::testing::RegisterTest("FailingScreenTest", "FailsOnPurpose", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> eng::test::ScreenTest* { return new FailingScreenTest(); });
    return true;
}();

TEST(ScreenPictureFailureTest, AFailedScreenTestLeavesItsTreeAndItsPicture) {
    tw::test::TempDir dir;
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=FailingScreenTest.FailsOnPurpose"};
    std::vector<std::string> env = {"KRO_SCREEN_DIR=" + dir.Path(), std::string(kFailOnPurpose) + "=1"};
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("KRO_SCREEN_DIR=", 0) != 0) env.push_back(*e);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0) << "the child's test did not fail";

    const std::string base = dir / "FailingScreenTest.FailsOnPurpose";
    std::string tree;
    if (FILE* f = std::fopen((base + ".txt").c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) tree.append(buffer, n);
        std::fclose(f);
    }
    EXPECT_NE(tree.find("the whole tree:"), std::string::npos) << tree;
    EXPECT_NE(tree.find("Button \"Button_get\""), std::string::npos) << tree;
#ifdef KRO_HOST_PICTURES
    PngPixels p;
    ASSERT_TRUE(ReadPng(base + ".png", &p));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 1136);
#else
    // No GL: the tree alone, and no half-written picture.
    EXPECT_FALSE(std::filesystem::exists(base + ".png"));
    EXPECT_FALSE(std::filesystem::exists(base + ".png.part"));
#endif
}

}  // namespace
}  // namespace host
}  // namespace platform
}  // namespace tw
