#include <gtest/gtest.h>

#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/ScrollView.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

class ViewPixelsTest : public test::SceneFrameTest {};

Panel* Band(float y0, float y1, float r, float g) {
    Panel* p = new Panel();
    p->SetPosition(0, y0);
    p->SetSize(24, y1 - y0);
    p->SetBackgroundColor(r, g, 0, 1);
    return p;
}

// Content 60 high (green above red) in a view 24 high at (4, 4): scrolled by 20, the view shows
// 10 rows of green and 14 of red, and nothing of the content outside the view.
TEST_F(ViewPixelsTest, ScrolledContentIsClippedToTheView) {
    Ref<ScrollView> view(new ScrollView());
    view->SetPosition(4, 4);
    view->SetSize(24, 24);
    Ref<Panel> content(new Panel());
    content->SetSize(24, 60);
    content->AddChild(Band(0, 30, 0, 1));
    content->AddChild(Band(30, 60, 1, 0));
    view->SetContent(content.Get());
    scene_->AddChild(view.Get());

    Render();
    EXPECT_TRUE(Region(4, 4, 28, 28, kGreen));
    EXPECT_TRUE(BackgroundOutside(4, 4, 28, 28));

    view->ScrollTo(0, 20, 0);
    Render();
    EXPECT_TRUE(Region(4, 4, 28, 14, kGreen));
    EXPECT_TRUE(Region(4, 14, 28, 28, kRed));
    EXPECT_TRUE(BackgroundOutside(4, 4, 28, 28));
}

}  // namespace
}  // namespace GKro
}  // namespace tw
