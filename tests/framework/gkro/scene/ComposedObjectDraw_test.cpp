#include <gtest/gtest.h>

#include "framework/gkro/scene/ComposedObjectLoader.h"
#include "framework/gkro/scene/Sprite.h"
#include "tests/framework/gkro/scene/ActionTestSupport.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

constexpr Rgba kColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}, {255, 255, 0, 255}};

// A 2 × 2 grid of 4 × 4 frames in four colours, drawn through the scene on the GL test bed.
class ComposedObjectDrawTest : public test::SceneFrameTest {
  protected:
    void SetUp() override {
        test::SceneFrameTest::SetUp();
        pictures_->Write("grid.png", 8, 8, [](int x, int y) { return kColours[(y / 4) * 2 + x / 4]; });
    }
    // Centred at (16, 16), drawn twice its size: frame pixels are 2 × 2 screen pixels.
    Ref<RenderableObject> Place(const char* descriptor) {
        Ref<RenderableObject> node = CreateComposedObject(descriptor);
        if (node) {
            node->SetPosition(16, 16);
            scene_->AddChild(node.Get());
        }
        return node;
    }
    test::LogCapture log_;
};

TEST_F(ComposedObjectDrawTest, EachFrameOfTheSequenceDrawsItsOwnCellOfTheImage) {
    Ref<RenderableObject> node = Place("grid.png;FRAME:2;FRAME_ROW:2;NQ;SCALE:2,2;FRAME_SEQ:[3(100),2,1,0]");
    ASSERT_TRUE(node);
    ::tw::GKro::test::FrameClock clock(scene_.Get());
    clock.Frame(0.05);  // starts the clocks
    clock.Frame(0.05);  // half way through the first frame: no sample on a boundary
    const int order[4] = {3, 2, 1, 0};
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        Render();
        EXPECT_TRUE(Region(12, 12, 20, 20, kColours[order[step % 4]]));
        EXPECT_TRUE(BackgroundOutside(12, 12, 20, 20));
        clock.Frame(0.1);
    }
}

TEST_F(ComposedObjectDrawTest, FramesOutsideTheGridDrawNothingAndNothingIsBuilt) {
    const char* bad[] = {"grid.png;FRAME:2;FRAME_ROW:2;FRAME_SEQ:[0,4]", "grid.png;FRAME:2;FS_hit:[2]",
                         "grid.png;FRAME:9", "grid.png#9"};
    for (const char* d : bad) {
        SCOPED_TRACE(d);
        EXPECT_FALSE(Place(d));
        Render();
        EXPECT_TRUE(BackgroundOutside(0, 0, 0, 0));
    }
    // The last frame of the grid is inside: it draws the bottom-right cell.
    ASSERT_TRUE(Place("grid.png;FRAME:2;FRAME_ROW:2;NQ;FRAME_SEQ:[3]"));
    Render();
    EXPECT_TRUE(Region(14, 14, 18, 18, kColours[3]));
    EXPECT_TRUE(BackgroundOutside(14, 14, 18, 18));
}

}  // namespace
}  // namespace GKro
}  // namespace tw
