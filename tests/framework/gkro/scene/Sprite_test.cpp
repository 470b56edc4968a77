/*
 * Tests sprites at two levels: plain arithmetic and properties without GL, then pixels read back
 * from a 32 × 32 frame. The drawing tests write small pictures, fetch them through the image
 * store, add sprites to the fixture's scene, call Render() and compare regions of the frame. Each
 * region check is usually paired with BackgroundOutside(), so that drawing too much fails as well
 * as drawing too little. One world unit is one pixel, which lets the expected rectangles be worked
 * out directly from positions and sizes.
 */
#include "framework/gkro/scene/Sprite.h"

#include <gtest/gtest.h>

#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/render/Texture.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST(SpriteEffectiveValuesTest, AlphaAndColourMultiplyDownTheTreeWhileNodesInherit) {
    struct Case {
        const char* what;
        bool childInheritsAlpha, childInheritsColour, middleInherits;
        float alpha;
        Color4 colour;
    } cases[] = {
        {"all inherit",
         true,
         true,
         true,
         0.5f * 0.5f * 0.8f,
         {0.5f * 1 * 0.5f, 1 * 0.25f * 1, 1, 1 * 1 * 0.5f}},
        {"the leaf keeps its own", false, false, true, 0.8f, {0.5f, 1, 1, 1}},
        {"the chain stops at the middle", true, true, false, 0.5f * 0.8f, {0.5f * 1, 0.25f, 1, 1}},
    };
    // With full inheritance alpha is 0.5 * 0.5 * 0.8 = 0.2. When the middle node stops inheriting,
    // the root's factor drops out and the leaf gets 0.5 * 0.8 = 0.4. Colour follows the same rule
    // channel by channel, its fourth component included, and is kept apart from the alpha value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Layer> root(new Layer()), middle(new Layer());
        Ref<Sprite> leaf(new Sprite());
        root->AddChild(middle.Get());
        middle->AddChild(leaf.Get());
        root->SetAlpha(0.5f);
        root->SetColor(0.5f, 1, 1, 0.5f);
        middle->SetAlpha(0.5f);
        middle->SetColor(1, 0.25f, 1, 1);
        leaf->SetAlpha(0.8f);
        leaf->SetColor(0.5f, 1, 1, 1);
        // Both flags switch together on the middle node, while the leaf's are set one at a time
        // below.
        middle->SetFlags(RenderableObject::kFlagInheritAlpha | RenderableObject::kFlagInheritColor,
                         c.middleInherits);
        leaf->SetFlags(RenderableObject::kFlagInheritAlpha, c.childInheritsAlpha);
        leaf->SetFlags(RenderableObject::kFlagInheritColor, c.childInheritsColour);
        EXPECT_FLOAT_EQ(GetEffectiveAlpha(leaf.Get()), c.alpha);
        Color4 got = GetEffectiveColor(leaf.Get());
        EXPECT_FLOAT_EQ(got.r, c.colour.r);
        EXPECT_FLOAT_EQ(got.g, c.colour.g);
        EXPECT_FLOAT_EQ(got.b, c.colour.b);
        EXPECT_FLOAT_EQ(got.a, c.colour.a);
    }
    // No node gives 1, the factor that changes nothing in a product.
    EXPECT_FLOAT_EQ(GetEffectiveAlpha(nullptr), 1);
}

TEST(SpriteFillAreaTest, TheGridStartsWithinOneCellBeforeTheRectangle) {
    struct Case {
        float offset, cell, start;
    } cases[] = {{10, 64, -54}, {-70, 64, -6}, {64, 64, 0},   {20, 64, -44},        {0, 64, 0},
                 {-64, 64, 0},  {-65, 64, -1}, {1e6f, 64, 0}, {-1e6f + 3, 64, -61}, {5, 0, 5}};
    // The start is the offset moved by whole cells into the range above -cell and up to 0. Offset
    // 10 gives 10 - 64 = -54, -70 gives -70 + 64 = -6, and 1e6 is exactly 15625 cells, so 0. A
    // cell size of 0 has no such range, and the offset comes back unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_FLOAT_EQ(SpriteFillArea::GridStart(c.offset, c.cell), c.start);
    }
}

TEST(SpriteFillAreaTest, CellSizeAndOffsetAreTwoFloatPropertiesAndOtherIdsGoToTheNode) {
    Ref<SpriteFillArea> area(new SpriteFillArea());
    EXPECT_EQ(area->GetCellWidth(), 64);
    const float two[2] = {8, 16};
    const float one = 3;
    EXPECT_TRUE(area->SetProperty(SpriteFillArea::kPropCellSize, PropertyKind::Float2, two));
    EXPECT_TRUE(area->SetProperty(SpriteFillArea::kPropCellOffset, PropertyKind::Float2, two));
    // A property of the wrong kind is refused and must leave the stored values alone, which the
    // getters below confirm. The Float4 call passes an array of only two floats, so the kind has
    // to be judged before the data is read.
    EXPECT_FALSE(area->SetProperty(SpriteFillArea::kPropCellSize, PropertyKind::Float, &one));
    EXPECT_FALSE(area->SetProperty(SpriteFillArea::kPropCellOffset, PropertyKind::Float4, two));
    EXPECT_EQ(area->GetCellWidth(), 8);
    EXPECT_EQ(area->GetCellHeight(), 16);
    EXPECT_EQ(area->GetOffsetX(), 8);
    EXPECT_EQ(area->GetOffsetY(), 16);
    // The size is not one of the fill area's own ids, so it has to reach the node's handling to
    // change the width.
    EXPECT_TRUE(area->SetProperty(kPropSize, PropertyKind::Float2, two));
    EXPECT_EQ(area->GetWidth(), 8);
    Ref<BaseRefObject> made(static_cast<BaseRefObject*>(Sprite::s_classInfo.CreateObject()));
    ASSERT_TRUE(made && made->IsKindOf<Sprite>());
    EXPECT_STREQ(made->GetClassInfo()->name, "tw::GKro::Sprite");
}

class SpriteDrawTest : public test::SceneFrameTest {
  protected:
    // The store's image of that name, its page drawn with nearest filtering.
    G2DImageBase* Nearest(const char* name) {
        G2DImageBase* image = ImageStore::GetInstance()->GetImage(name);
        auto* bitmap = DynamicCast<G2DBitmap>(image);
        // A nine-patch is not itself a bitmap, so the bitmap it wraps is the one that leads to the
        // page.
        if (auto* patch = DynamicCast<G2D9PatchImage>(image)) bitmap = patch->GetBitmap();
        // Smoothing would blend neighbouring texels of the stretched pictures, and the exact
        // colour edges the tests look for would blur. The filter belongs to the page's texture, so
        // it affects every image on that page.
        if (bitmap && bitmap->GetPage()) bitmap->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
        return image;
    }
    Sprite* Add(Sprite* s, float x, float y, float w, float h) {
        s->SetPosition(x, y);
        s->SetSize(w, h);
        // With the reference point at the corner, the position is the top left of the drawn
        // rectangle, and expected regions can be read from the arguments.
        s->SetRefPoint(0, 0);
        scene_->AddChild(s);
        return s;
    }
};

TEST_F(SpriteDrawTest, ASpriteWithoutAnImageFillsItsRectangleWithItsColourAtItsAlpha) {
    struct Case {
        const char* what;
        float alpha;
        bool proportional, visible;
        int x0, y0, x1, y1;  // what is drawn
        Rgba inside;
    } cases[] = {
        // Red at half coverage over blue: not darkened twice by the alpha.
        {"half alpha", 0.5f, false, true, 4, 6, 14, 26, {128, 0, 128, 255}},
        {"relative anchor", 1, true, true, 11, 6, 21, 26, kRed},
        {"invisible", 1, false, false, 0, 0, 0, 0, kRed},
        {"alpha 0", 0, false, true, 0, 0, 0, 0, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Sprite> s(new Sprite());
        s->SetColor(1, 0, 0, 1);
        s->SetAlpha(c.alpha);
        s->SetVisible(c.visible);
        s->SetSize(10, 20);
        if (c.proportional) {
            // Half of 10 × 20 is taken off the position: 16 - 5 = 11 and 16 - 10 = 6, so the
            // rectangle runs from (11, 6) to (21, 26).
            s->SetPosition(16, 16);
            s->SetRefPointProportion(0.5f, 0.5f);
        } else {
            s->SetPosition(4, 6);
            s->SetRefPoint(0, 0);
        }
        scene_->AddChild(s.Get());
        Render();
        // The undrawn cases have an empty rectangle. They skip the inside check, and
        // BackgroundOutside() then covers the whole frame.
        if (c.x1 > c.x0) {
            EXPECT_TRUE(Region(c.x0, c.y0, c.x1, c.y1, c.inside));
        }
        EXPECT_TRUE(BackgroundOutside(c.x0, c.y0, c.x1, c.y1));
        // The scene is shared by all cases, so a sprite left in it would be drawn again in the
        // next one.
        s->RemoveFromParent();
    }
}

TEST_F(SpriteDrawTest, AnImageIsStretchedOverTheRectangleTintedAndTurnedByTheOrientationCode) {
    // 2 × 2: red, green over white, black; drawn 8 × 8 each quadrant is 4 × 4.
    pictures_->Write("quad.png", 2, 2, [](int x, int y) {
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kWhite : kBlack);
    });
    Ref<Sprite> s(new Sprite());
    s->SetImage(Nearest("quad.png"));
    ASSERT_NE(s->GetImage(), nullptr);
    Add(s.Get(), 8, 8, 8, 8);
    Render();
    EXPECT_TRUE(Region(8, 8, 12, 12, kRed));
    EXPECT_TRUE(Region(12, 8, 16, 12, kGreen));
    EXPECT_TRUE(Region(8, 12, 12, 16, kWhite));
    EXPECT_TRUE(Region(12, 12, 16, 16, kBlack));
    EXPECT_TRUE(BackgroundOutside(8, 8, 16, 16));

    // The tint multiplies each channel: red times green is black, white times green is green.
    // Mirroring swaps the columns, so the top row reads green, black and the bottom row black,
    // green.
    s->SetColor(0, 1, 0, 1);  // the tint
    const int32_t mirrorX = 1;
    ASSERT_TRUE(s->SetProperty(kPropUserValue, PropertyKind::Int, &mirrorX));
    Render();
    EXPECT_TRUE(Region(8, 8, 12, 12, kGreen)) << "green, mirrored to the left";
    EXPECT_TRUE(Region(12, 8, 16, 12, kBlack)) << "red through a green tint";
    EXPECT_TRUE(Region(12, 12, 16, 16, kGreen)) << "white through a green tint, mirrored";
}

TEST_F(SpriteDrawTest, ANinePatchKeepsItsCornersAndStretchesItsCentre) {
    // 8 x 8 with a marker frame: stretch runs at 3-4 of the top row and left column give insets
    // of 2 around a 6 x 6 picture of 2 x 2 cells: corners red, edges green, centre white.
    const Rgba clear{0, 0, 0, 0}, marker{0, 0, 0, 255};
    pictures_->Write("panel.9.png", 8, 8, [&](int x, int y) {
        if (y == 0) return x == 3 || x == 4 ? marker : clear;
        if (x == 0) return y == 3 || y == 4 ? marker : clear;
        if (x == 7 || y == 7) return clear;
        // Picture pixels 1 to 6 fall into cells 0, 1 and 2, two pixels each. A cell that is in the
        // middle of neither axis is a corner, in the middle of both the centre, otherwise an edge.
        int cx = (x - 1) / 2, cy = (y - 1) / 2;
        return cx != 1 && cy != 1 ? kRed : cx == 1 && cy == 1 ? kWhite : kGreen;
    });
    Ref<Sprite> s(new Sprite());
    s->SetImage(Nearest("panel.9.png"));
    ASSERT_TRUE(s->GetImage() && s->GetImage()->IsKindOf<G2D9PatchImage>());
    // At 16 × 12 the corners stay 2 × 2 and the centre takes the rest: 16 - 4 = 12 wide, from 10
    // to 22, and 12 - 4 = 8 high, from 10 to 18.
    Add(s.Get(), 8, 8, 16, 12);
    Render();
    EXPECT_TRUE(Region(8, 8, 10, 10, kRed));
    EXPECT_TRUE(Region(22, 18, 24, 20, kRed));
    EXPECT_TRUE(Region(10, 8, 22, 10, kGreen));
    EXPECT_TRUE(Region(8, 10, 10, 18, kGreen));
    EXPECT_TRUE(Region(10, 10, 22, 18, kWhite));
    EXPECT_TRUE(BackgroundOutside(8, 8, 24, 20));
}

TEST_F(SpriteDrawTest, AFrameAnimatorShowsItsImagesOnTheSprite) {
    pictures_->Write("red.png", 1, 1, [](int, int) { return kRed; });
    pictures_->Write("green.png", 1, 1, [](int, int) { return kGreen; });
    Ref<FrameAnimation> animation(new FrameAnimation());
    animation->AddKeyFrame(0.1f, Nearest("red.png"));
    animation->AddKeyFrame(0.1f, Nearest("green.png"));
    Ref<Sprite> s(new Sprite());
    Add(s.Get(), 0, 0, 4, 4);
    s->RunAction(new FrameAnimator(animation.Get(), 0.2, -1));
    // The first image is set as soon as the action starts, before any update.
    EXPECT_EQ(s->GetImage(), ImageStore::GetInstance()->GetImage("red.png"));
    s->Update(0.05);  // an endless animator counts its first frame: 0.05 s, red
    s->Update(0.1);
    Render();
    EXPECT_TRUE(Region(0, 0, 4, 4, kGreen));
    // The time goes from 0.15 s, in the green frame, to 0.25 s. Less one cycle of 0.2 s that is
    // 0.05 s, red again.
    s->Update(0.1);
    Render();
    EXPECT_TRUE(Region(0, 0, 4, 4, kRed)) << "endless: the time wraps";
}

TEST_F(SpriteDrawTest, AFillAreaRepeatsWholeCellsFromItsOffsetAndReachesPastTheRightEdge) {
    // Each 8 × 8 cell: 4 columns red, then 4 green. Offset 2 starts the columns at −6.
    pictures_->Write("half.png", 2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; });
    Ref<SpriteFillArea> area(new SpriteFillArea());
    area->SetImage(Nearest("half.png"));
    area->SetCellSize(8, 8);
    area->SetOffset(2, 0);
    Add(area.Get(), 0, 4, 24, 8);
    Render();
    // The cell from -6 to 2 has its red half left of the frame, so only the last two green columns
    // show. Later cells start at 2, 10 and 18.
    EXPECT_TRUE(Region(0, 4, 2, 12, kGreen));
    for (int left = 2; left < 24; left += 8) {
        SCOPED_TRACE(left);
        EXPECT_TRUE(Region(left, 4, left + 4, 12, kRed));
        EXPECT_TRUE(Region(left + 4, 4, left + 8, 12, kGreen));
    }
    EXPECT_TRUE(BackgroundOutside(0, 4, 26, 12)) << "the last cell runs to 26, no further";

    area->SetCellSize(0.001f, 0.001f);  // hundreds of millions of cells: not drawn
    Render();
    // An empty rectangle makes the check cover every pixel, so nothing at all may be drawn.
    EXPECT_TRUE(BackgroundOutside(0, 0, 0, 0));

    area->SetImage(nullptr);
    area->SetColor(0, 1, 0, 1);
    Render();
    // Without an image there are no cells: the plain fill stops exactly at 24, and the tiny cell
    // size still set does not suppress it.
    EXPECT_TRUE(Region(0, 4, 24, 12, kGreen));
    EXPECT_TRUE(BackgroundOutside(0, 4, 24, 12));
}

TEST_F(SpriteDrawTest, TheOnScreenTestIsRecordedOnTheNode) {
    Ref<Sprite> on(new Sprite()), off(new Sprite());
    Add(on.Get(), 0, 0, 4, 4);
    Add(off.Get(), 100, 0, 4, 4);
    // The flag is read after a frame because drawing is what records it. The second sprite starts
    // at x = 100, beyond the camera's 32 units.
    Render();
    EXPECT_TRUE(on->HasFlags(RenderableObject::kFlagDrawn));
    EXPECT_FALSE(off->HasFlags(RenderableObject::kFlagDrawn));
    EXPECT_TRUE(BackgroundOutside(0, 0, 4, 4));
}

}  // namespace
}  // namespace GKro
}  // namespace tw
