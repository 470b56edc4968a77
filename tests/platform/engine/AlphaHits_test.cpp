// Widgets whose hits are alpha-tested against the real pixels of their image.
#include <png.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// The package root of the test, with real images written by libpng.
class PackageDir {
  public:
    PackageDir() {
        char tmpl[] = "/tmp/eng_alpha_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~PackageDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    // A w × h image, opaque but for the transparent top-left quarter (rows from the top).
    void writeCornerCut(const std::string& name, int w, int h) const {
        std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4), 200);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgba[static_cast<size_t>((y * w + x) * 4 + 3)] = x < w / 2 && y < h / 2 ? 0 : 255;
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = static_cast<png_uint_32>(w);
        img.height = static_cast<png_uint_32>(h);
        img.format = PNG_FORMAT_RGBA;
        ASSERT_NE(png_image_write_to_file(&img, (path + "/" + name).c_str(), 0, rgba.data(), 0, nullptr), 0);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    }
    std::string path;
};

class AlphaHitsTest : public test::EngineTest {
  protected:
    test::EngineOptions options() const override {
        test::EngineOptions o;
        o.resourceRoot = dir.path;
        return o;
    }
    void SetUp() override {
        dir.writeCornerCut("cut.png", 8, 8);
        dir.writeCornerCut("small.png", 4, 4);  // listed as 100 × 100 below
        dir.write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "no chunks");
        EngineTest::SetUp();
        ResourceManifest& m = FileUtils::getInstance()->getManifest();
        m.addImage("small.png", Size(100, 100));
        m.addImage("listed.png", Size(100, 100));
        scene = engine->runScene();
        // What lies below: a button covering the whole area under the one tested.
        below = ui::Button::create("listed.png");
        below->setName("below");
        below->setPosition(Vec2(200, 200));
        below->ignoreContentAdaptWithSize(false);
        below->setContentSize(Size(300, 300));
        scene->addChild(below);
    }
    // A button of the image, 100 × 100 with its lower left corner at (100, 100), over "below".
    ui::Button* top(const std::string& image, bool alphaTested) {
        ui::Button* b = ui::Button::create(image);
        b->setName("top");
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(100, 100));
        b->setPosition(Vec2(150, 150));
        b->setAlphaTouchEnabled(alphaTested);
        scene->addChild(b, 1);
        return b;
    }
    std::string takerAt(const Vec2& p) {
        test::TapResult r = engine->tap(p);
        Node* n = r.taker();
        return n ? n->getName() : std::string("nobody");
    }
    PackageDir dir;
    Scene* scene = nullptr;
    ui::Button* below = nullptr;
};

TEST_F(AlphaHitsTest, ATouchOnATransparentPixelGoesToWhatLiesBelow) {
    const Vec2 transparent(120, 180);  // the image's top-left quarter
    const Vec2 opaque(180, 120);
    const struct {
        const char* image;
        bool alphaTested;
        const char* atTransparent;
        const char* atOpaque;
    } kCases[] = {
        {"cut.png", true, "below", "top"},
        {"small.png", true, "below", "top"},  // the file's pixels spread over the listed size
        {"cut.png", false, "top", "top"},     // off: the box decides
        {"listed.png", true, "top", "top"},   // no pixels known: the box decides
        {"broken.png", true, "top", "top"},   // a damaged file: the box decides
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.image + std::string(c.alphaTested ? " tested" : ""));
        ui::Button* b = top(c.image, c.alphaTested);
        EXPECT_EQ(takerAt(transparent), c.atTransparent);
        EXPECT_EQ(takerAt(opaque), c.atOpaque);
        b->removeFromParent();
    }
}

TEST_F(AlphaHitsTest, ACloneKeepsItsAlphaTestAndImageViewsTestTheirPicture) {
    ui::Button* b = top("cut.png", true);
    auto* copy = dynamic_cast<ui::Button*>(b->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isAlphaTouchEnabled());
    b->removeFromParent();

    ui::ImageView* picture = ui::ImageView::create("cut.png");
    picture->ignoreContentAdaptWithSize(false);
    picture->setContentSize(Size(100, 100));
    picture->setPosition(Vec2(150, 150));
    picture->setTouchEnabled(true);
    picture->setAlphaTouchEnabled(true);
    picture->setName("picture");
    scene->addChild(picture, 1);
    EXPECT_EQ(takerAt(Vec2(101, 199)), "below");
    EXPECT_EQ(takerAt(Vec2(151, 149)), "picture");
    EXPECT_EQ(takerAt(Vec2(199, 101)), "picture");  // the far corner belongs to the last pixel
}

TEST_F(AlphaHitsTest, TheAlphaOfARealFileIsReadOnceAndOtherFilesHaveNone) {
    auto alpha = ImageAlpha::readPng(dir.path + "/cut.png");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getWidth(), 8u);
    EXPECT_EQ(alpha->at(0, 0), 0);
    EXPECT_EQ(alpha->at(7, 7), 255);
    EXPECT_EQ(alpha->at(8, 0), 0) << "outside";
    EXPECT_EQ(alpha->at(-1, 5), 0) << "outside";
    std::string error;
    EXPECT_EQ(ImageAlpha::readPng(dir.path + "/broken.png", &error), nullptr);
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    EXPECT_EQ(ImageAlpha::readPng(dir.path + "/none.png", &error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;

    Sprite* s = Sprite::create("cut.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAlphaAt(Vec2(1, 7)), 0);  // y up: the top-left quarter
    EXPECT_EQ(s->getAlphaAt(Vec2(1, 1)), 255);
    EXPECT_EQ(Sprite::create("listed.png")->getAlphaAt(Vec2(1, 1)), -1);
    EXPECT_EQ(s->getTexture()->getAlpha(), s->getTexture()->getAlpha());
}

}  // namespace
}  // namespace eng
