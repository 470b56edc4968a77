/*
 * Tests a frame list filled from picture files written by each test: one cuts a strip into equal
 * slices, the other adds and replaces single frames. Results are compared with what the shared
 * image store returns for the same names, and refused calls must leave the list as it was.
 */
#include "framework/gkro/scene/FrameSet.h"

#include <gtest/gtest.h>

#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace GKro {
namespace {

class FrameSetTest : public ::testing::Test {
  protected:
    test::LogCapture log_;
    test::PictureFolder pictures_{false};
    ImageStore* store_ = ImageStore::GetInstance();
};

TEST_F(FrameSetTest, AStripIsCutIntoWholePixelSlicesOfTheSamePage) {
    pictures_.WritePattern("strip.png", 100, 10);
    Ref<FrameSet> set(new FrameSet());
    EXPECT_EQ(set->AddFramesFromStrip("strip.png", 0), 0);
    ASSERT_EQ(set->AddFramesFromStrip("strip.png", 3), 3);
    auto* whole = DynamicCast<G2DBitmap>(store_->GetImage("strip.png"));
    ASSERT_NE(whole, nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* slice = DynamicCast<G2DBitmap>(set->GetFrame(i)->image.Get());
        ASSERT_NE(slice, nullptr);
        EXPECT_EQ(set->GetFrame(i)->value, 0);
        EXPECT_EQ(slice->GetPage(), whole->GetPage());
        EXPECT_EQ(slice->GetWidth(), 33);
        EXPECT_EQ(slice->GetHeight(), 10);
        // 100 / 3 rounds down to 33, so the slices start 0, 33 and 66 pixels into the strip and
        // its last column belongs to none of them.
        EXPECT_EQ(slice->GetRect().x1, whole->GetRect().x1 + 33 * i);
    }
    EXPECT_EQ(set->AddFramesFromStrip("strip.png", 101), 0) << "slices under a pixel";
    EXPECT_EQ(set->AddFramesFromStrip("missing.png", 2), 0);
    EXPECT_TRUE(log_.Contains("ImageStore::GetBitmap FAIL missing.png"));
    // Neither failed call above appended anything; the three frames come from the one successful
    // cut.
    EXPECT_EQ(set->Count(), 3);
}

TEST_F(FrameSetTest, FramesAreReplacedOnlyInsideTheList) {
    pictures_.WritePattern("a.png", 4, 4);
    pictures_.WritePattern("b.png", 4, 4);
    Ref<FrameSet> set(new FrameSet());
    set->AddFrame("a.png", 7);
    set->AddFrame("nothing.png", 8);  // kept with no image
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->GetFrame(1)->image.Get(), nullptr);
    // With two frames, 2 is the first index past the end.
    for (int bad : {-1, 2, 1 << 30}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(set->SetFrame(bad, "b.png", 9));
        EXPECT_EQ(set->GetFrame(bad), nullptr);
    }
    EXPECT_EQ(set->Count(), 2);
    EXPECT_TRUE(set->SetFrame(1, "b.png", 9));
    // The same object as the store's, not a second copy.
    EXPECT_EQ(set->GetFrame(1)->image.Get(), store_->GetImage("b.png"));
    EXPECT_EQ(set->GetFrame(1)->value, 9);
    EXPECT_EQ(set->GetFrame(0)->value, 7);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
