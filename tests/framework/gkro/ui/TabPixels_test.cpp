#include <gtest/gtest.h>

#include <cstdio>

#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/Texture.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/TabView.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"
#include "tests/framework/gkro/ui/UITestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

// A tab view over the whole frame: two tabs 10 wide (the selected one 14) and 12 high, the
// selected background red and the other green, over two pages filled yellow and white.
class TabPixelsTest : public test::SceneFrameTest {
  protected:
    void SetUp() override {
        test::SceneFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pictures_->Write("on.png", 2, 2, [](int, int) { return kRed; });
        pictures_->Write("off.png", 2, 2, [](int, int) { return kGreen; });
        view_ = new TabView();
        view_->SetSize(kSize, kSize);
        scene_->AddChild(view_.Get());
        const Rgba colours[2] = {kYellow, kWhite};
        for (const Rgba& c : colours) {
            Ref<Panel> page(new Panel());
            page->SetBackgroundColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
            view_->AddTab(Ref<TabBarItem>(new TabBarItem(nullptr, "a")), page);
        }
        TabBar* bar = view_->GetTabBar();
        bar->SetTabWidths(10, 14);
        bar->SetBarHeight(12);
        bar->SetBackgrounds(Nearest("on.png"), Nearest("off.png"));
        font_ = new test::FixedFont();
        bar->SetFont(font_.Get());
        view_->DoLayout();
    }
    G2DImageBase* Nearest(const char* name) {
        G2DImageBase* image = ImageStore::GetInstance()->GetImage(name);
        if (auto* bitmap = DynamicCast<G2DBitmap>(image))
            if (bitmap->GetPage()) bitmap->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
        return image;
    }
    void Tap(float x, float y) {
        for (TouchPointState s : {kTouchBegan, kTouchEnded}) {
            TouchEvent e;
            e.count = 1;
            e.points[0].id = 7;
            e.points[0].state = s;
            e.points[0].x = e.points[0].prevX = x;
            e.points[0].y = e.points[0].prevY = y;
            DispatchTouch(scene_.Get(), e, nullptr);
        }
    }
    // Whether any pixel of the column x in rows [y0, y1) is the colour.
    bool ColumnHas(int x, int y0, int y1, Rgba colour) const {
        std::vector<Rgba> p = Pixels();
        for (int y = y0; y < y1; ++y)
            if (::tw::test::PixelNear(p[static_cast<size_t>(y) * kSize + x], colour)) return true;
        return false;
    }

    Ref<TabView> view_;
    Ref<test::FixedFont> font_;
};

TEST_F(TabPixelsTest, TheSelectedTabAndItsPageFollowATap) {
    Render();
    // Tab 0 selected over 0-14, tab 1 over 14-24 (inside their outlines), then the bar's own
    // background (none) and page 0 below.
    EXPECT_TRUE(Region(2, 2, 12, 10, kRed));
    EXPECT_TRUE(Region(16, 2, 22, 10, kGreen));
    EXPECT_TRUE(Region(26, 0, 32, 12, kBackground));
    EXPECT_TRUE(Region(0, 13, 32, 32, kYellow));
    // Each tab is outlined in magenta on its edge between the two.
    EXPECT_TRUE(ColumnHas(13, 2, 10, kMagenta) || ColumnHas(14, 2, 10, kMagenta));
    // Titles centred in their tabs: 6 × 10 with the baseline 8 below the top.
    ASSERT_EQ(font_->drawn.size(), 2u);
    EXPECT_FLOAT_EQ(font_->drawn[0].x, 4);
    EXPECT_FLOAT_EQ(font_->drawn[1].x, 16);
    EXPECT_FLOAT_EQ(font_->drawn[1].y, 9);

    Tap(20, 6);
    font_->drawn.clear();
    Render();
    EXPECT_TRUE(Region(2, 2, 8, 10, kGreen));
    EXPECT_TRUE(Region(12, 2, 22, 10, kRed));
    EXPECT_TRUE(Region(0, 13, 32, 32, kWhite));
    ASSERT_EQ(font_->drawn.size(), 2u);
    EXPECT_FLOAT_EQ(font_->drawn[0].x, 2);
    EXPECT_FLOAT_EQ(font_->drawn[1].x, 14);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
