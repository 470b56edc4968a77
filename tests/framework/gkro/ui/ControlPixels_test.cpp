#include <gtest/gtest.h>

#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/Texture.h"
#include "framework/gkro/scene/Sprite.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/ContentControls.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/ImageView.h"
#include "framework/gkro/ui/PushButton.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"
#include "tests/framework/gkro/ui/UITestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};

class ControlPixelsTest : public test::SceneFrameTest {
  protected:
    // The store's image of that name, its page drawn with nearest filtering.
    G2DImageBase* Nearest(const char* name) {
        G2DImageBase* image = ImageStore::GetInstance()->GetImage(name);
        auto* bitmap = DynamicCast<G2DBitmap>(image);
        if (auto* patch = DynamicCast<G2D9PatchImage>(image)) bitmap = patch->GetBitmap();
        if (bitmap && bitmap->GetPage()) bitmap->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
        return image;
    }
    void Touch(int64_t id, TouchPointState state, float x, float y) {
        TouchEvent e;
        e.count = 1;
        e.points[0].id = id;
        e.points[0].state = state;
        e.points[0].x = e.points[0].prevX = x;
        e.points[0].y = e.points[0].prevY = y;
        EXPECT_TRUE(DispatchTouch(scene_.Get(), e, nullptr));
    }
};

// A button on the screen shows its normal image, the pressed one while a finger holds it, and the
// normal one again after the release; a pressed look without an image keeps the normal image,
// tinted and moved by its own fields.
TEST_F(ControlPixelsTest, APushButtonDrawsItsNormalAndPressedLooks) {
    pictures_->Write("up.png", 2, 2, [](int, int) { return kRed; });
    pictures_->Write("down.png", 2, 2, [](int, int) { return kGreen; });
    Ref<PushButton> button(static_cast<PushButton*>(PushButton::s_classInfo.CreateObject()));
    button->SetPosition(8, 8);
    button->SetSize(16, 12);
    scene_->AddChild(button.Get());
    PushButton::Appearance up, down;
    up.image = Nearest("up.png");
    down.image = Nearest("down.png");
    ASSERT_TRUE(up.image && down.image);
    button->SetNormalAppearance(up);
    button->SetPressedAppearance(down);

    Render();
    EXPECT_TRUE(Region(8, 8, 24, 20, kRed));
    EXPECT_TRUE(BackgroundOutside(8, 8, 24, 20));

    Touch(3, kTouchBegan, 12, 12);
    Render();
    EXPECT_TRUE(Region(8, 8, 24, 20, kGreen));
    EXPECT_TRUE(BackgroundOutside(8, 8, 24, 20));

    Touch(3, kTouchEnded, 12, 12);
    Render();
    EXPECT_TRUE(Region(8, 8, 24, 20, kRed));

    // Pressed without an image of its own: the normal image, half tint, two pixels right and down.
    PushButton::Appearance dimmed;
    dimmed.tint = {0.5f, 0.5f, 0.5f, 1};
    dimmed.offsetX = 2;
    dimmed.offsetY = 2;
    button->SetPressedAppearance(dimmed);
    Touch(4, kTouchBegan, 12, 12);
    Render();
    EXPECT_TRUE(Region(10, 10, 26, 22, Rgba{128, 0, 0, 255}));
    EXPECT_TRUE(BackgroundOutside(10, 10, 26, 22));
}

// A toggle's checked look after a click; a disabled button keeps its look whatever touches it.
TEST_F(ControlPixelsTest, AToggleShowsItsCheckedLookAndADisabledButtonDoesNotChange) {
    pictures_->Write("up.png", 1, 1, [](int, int) { return kRed; });
    pictures_->Write("on.png", 1, 1, [](int, int) { return kWhite; });
    Ref<PushButton> button(new PushButton());
    button->SetPosition(0, 0);
    button->SetSize(32, 32);
    scene_->AddChild(button.Get());
    PushButton::Appearance up, on;
    up.image = Nearest("up.png");
    on.image = Nearest("on.png");
    button->SetNormalAppearance(up);
    button->SetCheckedAppearance(on);
    button->SetToggle(true);
    Touch(5, kTouchBegan, 16, 16);
    Touch(5, kTouchEnded, 16, 16);
    Render();
    EXPECT_TRUE(Region(0, 0, 32, 32, kWhite));
    button->SetDisabled(true);
    Touch(6, kTouchBegan, 16, 16);
    Touch(6, kTouchEnded, 16, 16);
    Render();
    EXPECT_TRUE(Region(0, 0, 32, 32, kWhite));
    EXPECT_TRUE(button->IsChecked());
}

// A control without an image fills its bounds with its background colour times its own colour
// and alpha; without either it draws nothing.
TEST_F(ControlPixelsTest, AControlFillsItsBackgroundColourUnlessItHasNone) {
    Ref<Panel> panel(static_cast<Panel*>(Panel::s_classInfo.CreateObject()));
    ASSERT_STREQ(panel->GetClassInfo()->name, "tw::GKro::Panel");
    ASSERT_TRUE(panel->IsKindOf<Control>());
    panel->SetPosition(4, 6);
    panel->SetSize(10, 8);
    scene_->AddChild(panel.Get());
    Render();
    EXPECT_TRUE(BackgroundOutside(0, 0, 0, 0));
    panel->SetBackgroundColor(1, 1, 0, 1);
    panel->SetColor(1, 0.5f, 1, 1);
    Render();
    EXPECT_TRUE(Region(4, 6, 14, 14, Rgba{255, 128, 0, 255}));
    EXPECT_TRUE(BackgroundOutside(4, 6, 14, 14));
    panel->SetAlpha(0.5f);
    Render();
    EXPECT_TRUE(Region(4, 6, 14, 14, Rgba{128, 64, 128, 255}));
}

// A clipping content control shows its children only inside its content rectangle; its own
// background still covers its whole rectangle. Without clipping the child spills over.
TEST_F(ControlPixelsTest, AClippingContentControlKeepsItsChildrenInsideItsContent) {
    Ref<ControlWithContent> view(new ControlWithContent());
    view->SetPosition(4, 4);
    view->SetSize(24, 24);
    view->SetInsets({4, 4, 4, 4});
    view->SetExplicitInsets(true);
    view->SetBackgroundColor(1, 0, 0, 1);
    Ref<Sprite> child(new Sprite());
    child->SetPosition(-10, -10);
    child->SetSize(60, 60);
    child->SetColor(0, 1, 0, 1);
    view->AddChild(child.Get());
    scene_->AddChild(view.Get());
    EXPECT_EQ(view->GetTouchRole(), RenderableObject::TouchRole::ContentControl);
    EXPECT_TRUE(view->InterceptChildTouch());

    view->SetClipping(true);
    Render();
    EXPECT_TRUE(Region(8, 8, 24, 24, kGreen));
    EXPECT_TRUE(Region(4, 4, 28, 8, kRed));
    EXPECT_TRUE(Region(4, 24, 28, 28, kRed));
    EXPECT_TRUE(Region(4, 8, 8, 24, kRed));
    EXPECT_TRUE(BackgroundOutside(4, 4, 28, 28));

    view->SetClipping(false);
    Render();
    EXPECT_TRUE(Region(0, 0, 32, 32, kGreen));
}

// An image view centres its image at its natural size in the content rectangle, or fills it as
// its alignment says; without an image it draws nothing, not even its background.
TEST_F(ControlPixelsTest, AnImageViewPlacesItsImageByItsAlignment) {
    pictures_->Write("dot.png", 4, 2, [](int, int) { return kWhite; });
    Ref<ImageView> v(new ImageView());
    v->SetPosition(8, 8);
    v->SetSize(16, 12);
    v->SetBackgroundColor(1, 0, 0, 1);
    scene_->AddChild(v.Get());
    Render();
    EXPECT_TRUE(BackgroundOutside(0, 0, 0, 0));
    v->SetImage(Nearest("dot.png"));
    Render();
    EXPECT_TRUE(Region(14, 13, 18, 15, kWhite));
    EXPECT_TRUE(Region(8, 8, 24, 13, kRed));
    v->SetAlignment(kFillHorizontally | kAlignTop);
    Render();
    EXPECT_TRUE(Region(8, 8, 24, 10, kWhite));
    EXPECT_TRUE(Region(8, 10, 24, 20, kRed));
}

// The title is drawn centred in the content rectangle (inside the nine-patch's padding), beside
// its icon as the icon position says.
TEST_F(ControlPixelsTest, AButtonDrawsItsTitleCentredBesideItsIcon) {
    Ref<test::FixedFont> font(new test::FixedFont());
    pictures_->Write("icon.png", 4, 4, [](int, int) { return kWhite; });
    Ref<PushButton> b(new PushButton());
    b->SetPosition(0, 0);
    b->SetSize(32, 20);
    b->SetFont(font.Get());
    b->SetTitle("ab");  // 12 x 10
    b->SetNormalAppearance(PushButton::Appearance());
    scene_->AddChild(b.Get());
    struct Case {
        bool icon;
        int position;
        float x, y;  // the title's baseline start
        int iconX, iconY;
    } cases[] = {
        {false, kIconLeft, 10, 13, -1, -1},
        {true, kIconLeft, 14, 13, 6, 8},  // pair 4 + 4 + 12 = 20 wide from x 6
        {true, kIconRight, 6, 13, 22, 8},
        {true, kIconAbove, 10, 17, 14, 1},  // pair 4 + 4 + 10 = 18 high from y 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        font->drawn.clear();
        b->SetIcon(c.icon ? Nearest("icon.png") : nullptr);
        b->SetIconPosition(c.position);
        Render();
        ASSERT_EQ(font->drawn.size(), 1u);
        EXPECT_EQ(font->drawn[0].text, "ab");
        EXPECT_FLOAT_EQ(font->drawn[0].x, c.x);
        EXPECT_FLOAT_EQ(font->drawn[0].y, c.y);
        if (c.icon) {
            EXPECT_TRUE(Region(c.iconX, c.iconY, c.iconX + 4, c.iconY + 4, kWhite));
            EXPECT_TRUE(BackgroundOutside(c.iconX, c.iconY, c.iconX + 4, c.iconY + 4));
        }
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
