#include <gtest/gtest.h>

#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/Texture.h"
#include "framework/gkro/scene/TouchDispatch.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/PushButton.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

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

}  // namespace
}  // namespace GKro
}  // namespace tw
