#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "framework/gkro/render/FreeTypeTextureFont.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/Label.h"
#include "framework/gkro/ui/UIToolkit.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"
#include "tests/framework/gkro/ui/UITestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

// Debian's fonts-dejavu-core, installed by ./dev.
const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// White text on the blue background: ink is any pixel with red in it.
bool Ink(const Rgba& p) { return p.r > 64; }

class LabelPixelsTest : public test::SceneFrameTest {
  protected:
    void SetUp() override {
        test::SceneFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        struct stat st;
        ASSERT_EQ(::stat(kFontPath, &st), 0) << kFontPath << " (Debian package fonts-dejavu-core)";
        font_ = FreeTypeTextureFont::Create(kFontPath, 10);
        ASSERT_TRUE(font_);
    }
    void TearDown() override {
        SetDefaultFont(nullptr);
        font_ = nullptr;
        test::SceneFrameTest::TearDown();
    }
    Ref<Label> MakeLabel(const char* text, uint8_t flags) {
        Ref<Label> label(static_cast<Label*>(Label::s_classInfo.CreateObject()));
        label->SetFont(font_.Get());
        label->SetText(text);
        label->SetLabelFlags(flags);
        label->SetColor(1, 1, 1, 1);
        return label;
    }
    // The box [x0, x1) × [y0, y1) around every inked pixel; empty (x0 >= x1) without ink.
    Rect InkBox() const {
        std::vector<Rgba> p = Pixels();
        Rect box(kSize, kSize, 0, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (Ink(p[size_t(y) * kSize + x])) {
                    box.x0 = std::min(box.x0, float(x));
                    box.y0 = std::min(box.y0, float(y));
                    box.x1 = std::max(box.x1, float(x + 1));
                    box.y1 = std::max(box.y1, float(y + 1));
                }
        return box;
    }
    float LineHeight() { return font_->GetLineHeight(); }
    Ref<FreeTypeTextureFont> font_;
};

// The size a label takes from its text: one line as the font measures it, wrapped lines as the
// widest one by the count of line heights (a line feed always breaks, with or without a width).
TEST_F(LabelPixelsTest, SizeToTextMeasuresOneLineOrTheWrappedLines) {
    float wide = 0, high = 0;
    font_->MeasureText(&wide, &high, "IIII", 4, false);
    float one = 0;
    font_->MeasureText(&one, &high, "I", 1, false);
    ASSERT_GT(wide, one);
    struct Case {
        const char* text;
        uint8_t flags;
        float width, lines;
    } cases[] = {
        {"IIII", 0, wide, 0},
        {"I\nIIII\nI", Label::kWordWrap, wide, 3},
        {"IIII", Label::kWordWrap, wide, 1},
        {"", Label::kWordWrap, 0, 0},
    };
    for (const Case& c : cases) {
        Ref<Label> label = MakeLabel(c.text, c.flags);
        label->SizeToText();
        Size2 want{c.width, c.lines > 0 ? c.lines * LineHeight() : high};
        if (c.flags == Label::kWordWrap && c.lines == 0) want.height = 0;
        EXPECT_NEAR(label->GetWidth(), want.width, 0.5f) << c.text;
        EXPECT_NEAR(label->GetHeight(), want.height, 0.5f) << c.text;
        EXPECT_EQ(label->HasHeightForWidth(), c.flags == Label::kWordWrap) << c.text;
        // Changing the text alone keeps the size.
        label->SetText("IIIIIIIIIIII");
        EXPECT_NEAR(label->GetWidth(), want.width, 0.5f) << c.text;
    }
    Ref<Label> wrapped = MakeLabel("II II II", Label::kWordWrap);
    EXPECT_NEAR(wrapped->GetHeightForWidth(1000), LineHeight(), 0.5f);
    EXPECT_NEAR(wrapped->GetHeightForWidth(wide), 3 * LineHeight(), 0.5f);
    Size2 max = wrapped->GetMaximumSize();
    EXPECT_EQ(max.width, kUnboundedSize);
    EXPECT_EQ(MakeLabel("II", 0)->GetHeightForWidth(1), 0);
}

// Text draws inside the label from its top-left corner; wrapped, each word goes on its own line
// below the first; centred, a short line sits in the middle of a wide label.
TEST_F(LabelPixelsTest, TextDrawsInsideTheLabelOnOneLineWrappedOrCentred) {
    float one = 0, high = 0;
    font_->MeasureText(&one, &high, "II", 2, false);
    struct Case {
        uint8_t flags;
        float width;
        int lines;
        bool centred;
    } cases[] = {
        {0, 26, 1, false},
        {Label::kWordWrap, one + 1, 2, false},
        {Label::kWordWrap | Label::kCentreLines, 26, 1, true},
        {Label::kWordWrap, 26, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " width " << c.width);
        Ref<Label> label = MakeLabel("II II", c.flags);
        if (c.centred) label->SetText("II");
        label->SetPosition(3, 2);
        label->SetSize(c.width, 2 * LineHeight());
        scene_->AddChild(label.Get());
        Render();
        Rect ink = InkBox();
        ASSERT_LT(ink.x0, ink.x1);
        EXPECT_GE(ink.x0, 3);
        EXPECT_GE(ink.y0, 2);
        EXPECT_LE(ink.y1, 2 + c.lines * LineHeight() + 0.5f);
        EXPECT_GT(ink.y1, 2 + (c.lines - 1) * LineHeight());
        if (c.lines == 2) {
            EXPECT_LE(ink.x1, 3 + one + 1.5f);
        }
        if (c.flags == 0) {
            EXPECT_GT(ink.x1, 3 + one + 2);
        }
        float mid = (ink.x0 + ink.x1) / 2;
        if (c.centred) {
            EXPECT_NEAR(mid, 3 + 13, 1.5f);
        } else {
            EXPECT_LT(mid, 3 + 13 - 3);
        }
        scene_->RemoveChild(label.Get());
    }
}

// A label draws with the default font when it has none, nothing without either, and its text
// stays inside a clipping parent that is smaller than the text.
TEST_F(LabelPixelsTest, ADefaultFontDrawsAndAClippingParentCutsTheText) {
    Ref<Label> label = MakeLabel("IIIIIIIIIIIIIIIIII", 0);
    label->SetFont(nullptr);
    label->SetPosition(0, 0);
    label->SetSize(200, 2 * LineHeight());
    scene_->AddChild(label.Get());
    Render();
    EXPECT_TRUE(BackgroundOutside(0, 0, 0, 0));

    SetDefaultFont(font_.Get());
    Render();
    Rect ink = InkBox();
    EXPECT_LT(ink.x0, ink.x1);
    EXPECT_GE(ink.x1, kSize - 1);

    scene_->RemoveChild(label.Get());
    Ref<ControlWithContent> view(new ControlWithContent());
    view->SetPosition(4, 4);
    view->SetSize(16, 20);
    view->SetClipping(true);
    label->SetPosition(-2, 0);
    view->AddChild(label.Get());
    scene_->AddChild(view.Get());
    Render();
    ink = InkBox();
    EXPECT_LT(ink.x0, ink.x1);
    EXPECT_TRUE(BackgroundOutside(4, 4, 20, 24));
}

// A half-transparent label draws its text at half strength over the background, not darker: the
// label hands the renderer its colour premultiplied once, by the coverage.
TEST_F(LabelPixelsTest, HalfAlphaHalvesTheTextsInk) {
    Ref<Label> label = MakeLabel("IIII", 0);
    label->SetPosition(2, 2);
    label->SizeToText();
    scene_->AddChild(label.Get());
    auto brightest = [this]() {
        int best = 0;
        for (const Rgba& p : Pixels()) best = std::max(best, int(p.r));
        return best;
    };
    Render();
    int full = brightest();
    ASSERT_GT(full, 200);
    label->SetAlpha(0.5f);
    Render();
    EXPECT_NEAR(brightest(), full / 2, 12);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
