/*
 * Turns text descriptors into templates over generated pictures and checks the cut frames, key
 * times, node properties, meta data, failures and caching. A descriptor is loaded into a template
 * whose builder data holds the animations; building the template gives a node with a controller,
 * and sequences are then played and queried through that controller by id. Ids are looked up by
 * sequence name in the template. Frames are compared by bitmap identity, which works because the
 * image store hands out one bitmap for one rectangle.
 */
#include "framework/gkro/scene/ComposedObjectLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/gkro/scene/Sprite.h"
#include "tests/framework/gkro/scene/SpriteTestKit.h"

namespace tw {
namespace GKro {
namespace {

// Templates loaded from descriptors over made-up pictures on pages in memory.
class ComposedObjectLoaderTest : public ::testing::Test {
  protected:
    // The sizes divide evenly into the grids used below: hero.png in four gives 64 × 64 cells,
    // fx.png in 2 × 2 gives 32 × 16, and walk.png in six gives 20 × 10.
    void SetUp() override {
        pictures_.WritePattern("hero.png", 256, 64);
        pictures_.WritePattern("fx.png", 64, 32);
        pictures_.WritePattern("a.png", 100, 80);
        pictures_.WritePattern("walk.png", 120, 10);
    }

    // The key frames of a template's animation: (time, the frame's rectangle in the image).
    struct Key {
        float time;
        G2DRect16 rect;
    };
    // Gives nullptr when the builder data is of another kind or has no collection, so that a test
    // can report a missing animation instead of crashing on it.
    static ComposedObjectNodeAnimation* Animation(ComposedObjectTemplate* t, int id) {
        auto* data = DynamicCast<ComposedObjectSpriteBuilderData>(t->builderData.Get());
        return data && data->collection ? data->collection->GetAnimation(static_cast<uint32_t>(id)) : nullptr;
    }
    // Unlike Animation, this checks nothing: the template must have loaded and must carry sprite
    // builder data with a collection.
    ComposedObjectNodeAnimationCollection* Collection(ComposedObjectTemplate* t) {
        return DynamicCast<ComposedObjectSpriteBuilderData>(t->builderData.Get())->collection.Get();
    }
    ::testing::AssertionResult KeysAre(const char* image, ComposedObjectNodeAnimation* a,
                                       const std::vector<Key>& keys) {
        if (!a || a->PropertyAnimationCount() != 1) return ::testing::AssertionFailure() << "not one track";
        const ComposedObjectNodePropertyAnimation* track = a->GetPropertyAnimation(0);
        // Comparing the counts first keeps every index in the loop below valid for both lists.
        if (track->KeyFrameCount() != int(keys.size()))
            return ::testing::AssertionFailure() << track->KeyFrameCount() << " key frames";
        for (size_t i = 0; i < keys.size(); ++i) {
            // A cast to a reference throws std::bad_cast for a key frame of another kind, so a
            // wrong track fails the test and is not misread.
            const auto& k = dynamic_cast<const ComposedObjectNodePropertyKeyFrameSpriteFrame&>(
                track->GetKeyFrame(int(i)));
            // The tolerance absorbs float rounding and is still a hundredth of the shortest gap
            // between keys used here, 0.0001 s.
            if (std::abs(k.time - keys[i].time) > 1e-6f)
                return ::testing::AssertionFailure() << "key " << i << " at " << k.time;
            // The store keeps each cut rectangle once: the same rectangle is the same bitmap.
            if (k.image.Get() != store_->GetSubBitmap(image, keys[i].rect))
                return ::testing::AssertionFailure() << "key " << i << " shows another rectangle";
        }
        return ::testing::AssertionSuccess();
    }

    // Declared first, so it is constructed before the pictures and destroyed after them.
    test::LogCapture log_;
    test::PictureFolder pictures_{false};
    ImageStore* store_ = ImageStore::GetInstance();
};

// As a vector the four edges can be compared, and printed on failure, in one expectation.
std::vector<float> Edges(const Rect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

TEST_F(ComposedObjectLoaderTest, AFourFrameSequenceCutsTheImageAndTimesItsKeyFrames) {
    // The 100 ms given for frame 0 holds for the rest of the range 0 to 3, so the keys lie at 0,
    // 0.1, 0.2 and 0.3 s. The last frame lasts its 100 ms too, which makes the total 0.4 s.
    Ref<ComposedObjectTemplate> t = LoadComposedObjectTemplate("hero.png;FRAME:4;FRAME_SEQ:[0(100)>3]");
    ASSERT_TRUE(t);
    int id = GetSequenceId(t.Get(), "DEFAULT_SEQ");
    ASSERT_NE(id, -1);
    EXPECT_EQ(Collection(t.Get())->GetDefaultAnimationId(), id);
    // With no LOOP in the descriptor the default sequence loops without end, and building the node
    // starts it.
    EXPECT_EQ(Collection(t.Get())->GetDefaultLoopCount(), -1);
    EXPECT_TRUE(KeysAre("hero.png", Animation(t.Get(), id),
                        {{0, {0, 0, 64, 64}},
                         {0.1f, {64, 0, 128, 64}},
                         {0.2f, {128, 0, 192, 64}},
                         {0.3f, {192, 0, 256, 64}}}));
    EXPECT_NEAR(Animation(t.Get(), id)->GetTotalDuration(), 0.4, 1e-9);

    Ref<RenderableObject> node = BuildComposedObject(t.Get());
    ASSERT_TRUE(node && node->IsKindOf<Sprite>());
    // The node takes the size of one cell, 256 / 4 = 64, not that of the image.
    EXPECT_EQ(node->GetWidth(), 64);
    EXPECT_EQ(node->GetHeight(), 64);
    EXPECT_TRUE(node->HasFlags(RenderableObject::kFlagRefPointProportional));
    EXPECT_EQ(node->GetRefX(), 0.5f);
    EXPECT_TRUE(node->IsVisible());
    EXPECT_EQ(GetComposedObjectController(node.Get())->GetTemplate(), t.Get());
    EXPECT_TRUE(IsAnimationPlaying(GetComposedObjectController(node.Get()), id));
}

TEST_F(ComposedObjectLoaderTest, DescriptorsSetSizeScaleAnchorAndTiming) {
    // A descriptor without FRAME_SEQ gets a one-frame DEFAULT_SEQ of 0.001 s, and the short form
    // with # or a bare name has 0.1 s as its default. For walk.png#6,80 the last key is at 5 *
    // 0.08 = 0.4 s and the total is 0.48 s. A negative side makes SIZE fall back to the picture's
    // 100 × 80 as a whole, and a frame count of 0 or less counts as one. REF gives the reference
    // point in pixels, REFP as a share of the size.
    struct Case {
        const char* descriptor;
        float width, height, scaleX, refX, refY;
        bool proportional;
        int frames;
        float lastKey;  // seconds
        double total;
        bool plays;  // one frame is a value, not a motion: nothing is scheduled for it
    } cases[] = {
        // Durations are milliseconds, the default too: 0.1 ms each.
        {"hero.png;FRAME:4;FRAME_SEQ:[0,1,2,3]", 64, 64, 1, 0.5f, 0.5f, true, 4, 0.0003f, 0.0004, true},
        {"fx.png;FRAME:2;FRAME_ROW:2;FS_hit:[3(50)];LOOP:0", 32, 16, 1, 0.5f, 0.5f, true, 1, 0, 0.001, false},
        {"a.png;SIZE:-1,5", 100, 80, 1, 0.5f, 0.5f, true, 1, 0, 0.001, false},
        {"a.png;SIZE:7,5;SCALE:2,3", 7, 5, 2, 0.5f, 0.5f, true, 1, 0, 0.001, false},
        {"a.png;REF:10,20", 100, 80, 1, 10, 20, false, 1, 0, 0.001, false},
        {"a.png;REFP:0,1;", 100, 80, 1, 0, 1, true, 1, 0, 0.001, false},
        {"walk.png#6,80", 20, 10, 1, 0.5f, 0.5f, true, 6, 0.4f, 0.48, true},
        {"walk.png#0", 120, 10, 1, 0.5f, 0.5f, true, 1, 0, 0.1, false},
        {"walk.png#-3", 120, 10, 1, 0.5f, 0.5f, true, 1, 0, 0.1, false},
        {"walk.png", 120, 10, 1, 0.5f, 0.5f, true, 1, 0, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        Ref<ComposedObjectTemplate> t = LoadComposedObjectTemplate(c.descriptor);
        ASSERT_TRUE(t);
        Ref<RenderableObject> node = BuildComposedObject(t.Get());
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetWidth(), c.width);
        EXPECT_EQ(node->GetHeight(), c.height);
        EXPECT_EQ(node->GetScaleX(), c.scaleX);
        EXPECT_EQ(node->GetRefX(), c.refX);
        EXPECT_EQ(node->GetRefY(), c.refY);
        EXPECT_EQ(node->HasFlags(RenderableObject::kFlagRefPointProportional), c.proportional);
        int id = GetSequenceId(t.Get(), "DEFAULT_SEQ");
        ComposedObjectNodeAnimation* a = Animation(t.Get(), id);
        // The track is read through this pointer next, so a missing sequence has to stop the test
        // here.
        ASSERT_NE(a, nullptr);
        const ComposedObjectNodePropertyAnimation* track = a->GetPropertyAnimation(0);
        ASSERT_EQ(track->KeyFrameCount(), c.frames);
        EXPECT_NEAR(track->GetKeyFrame(c.frames - 1).time, c.lastKey, 1e-6);
        EXPECT_NEAR(a->GetTotalDuration(), c.total, 1e-9);
        EXPECT_EQ(IsAnimationPlaying(GetComposedObjectController(node.Get()), id), c.plays);
    }
}

TEST_F(ComposedObjectLoaderTest, NamedSequencesGetTheirOwnIdsAndFrames) {
    Ref<ComposedObjectTemplate> t =
        LoadComposedObjectTemplate("fx.png;FRAME:2;FRAME_ROW:2;FS_hit:[3(50)];FS_a:[1,2];LOOP:0");
    ASSERT_TRUE(t);
    // No sequence is set to start by itself, yet DEFAULT_SEQ exists and can be found by name
    // below.
    EXPECT_EQ(Collection(t.Get())->GetDefaultAnimationId(), -1);
    EXPECT_EQ(Collection(t.Get())->GetDefaultLoopCount(), 0);
    int hit = GetSequenceId(t.Get(), "hit"), a = GetSequenceId(t.Get(), "a"),
        def = GetSequenceId(t.Get(), "DEFAULT_SEQ");
    EXPECT_EQ(GetSequenceId(t.Get(), "miss"), -1);
    EXPECT_TRUE(hit != a && a != def && hit != def);
    // Without FRAME_SEQ the default sequence shows cell 0, the top left one.
    EXPECT_TRUE(KeysAre("fx.png", Animation(t.Get(), def), {{0, {0, 0, 32, 16}}}));
    EXPECT_TRUE(
        KeysAre("fx.png", Animation(t.Get(), hit), {{0, {32, 16, 64, 32}}}));  // the bottom-right quarter
    EXPECT_NEAR(Animation(t.Get(), hit)->GetTotalDuration(), 0.05, 1e-9);
    // Cells are numbered row by row: cell 1 is right of cell 0, and cell 2 starts the second row
    // at (0, 16). Neither has a time, so the second key follows after the default 0.1 ms.
    EXPECT_TRUE(KeysAre("fx.png", Animation(t.Get(), a), {{0, {32, 0, 64, 16}}, {0.0001f, {0, 16, 32, 32}}}));
    // Index 0 names the template itself when it has no child under that key; other unknown indices
    // give nullptr.
    EXPECT_EQ(GetChildTemplate(t.Get(), 0), t.Get());
    EXPECT_EQ(GetChildTemplate(t.Get(), -1), nullptr);
    EXPECT_EQ(GetChildTemplate(t.Get(), 3), nullptr);
}

TEST_F(ComposedObjectLoaderTest, RectangleAndNumberListsBecomeMetaData) {
    Ref<ComposedObjectTemplate> t = LoadComposedObjectTemplate(
        "a.png;V4_box:[10% 0 50% 100%, 1 2 3 4];V4_signs:[%10 0 %50 %100];V_speed:[1.5, -2.25];"
        "V4_speed:[1 1 1 1]");
    ASSERT_TRUE(t);
    // A list of another kind, or none, comes back empty, which is why the sizes are asserted
    // before any element is read.
    auto rects = [&](const char* name) {
        auto* m = DynamicCast<ComposedObjectMetaRectArray>(t->metaData[name].Get());
        return m ? m->rects : std::vector<Rect>();
    };
    std::vector<Rect> box = rects("box");
    ASSERT_EQ(box.size(), 2u);
    // A percent sign after the number scales by the picture, x by its width 100 and y by its
    // height 80, so 100% becomes 80.
    EXPECT_EQ(Edges(box[0]), (std::vector<float>{10, 0, 50, 80}));
    EXPECT_EQ(Edges(box[1]), (std::vector<float>{1, 2, 3, 4}));
    std::vector<Rect> signs = rects("signs");
    ASSERT_EQ(signs.size(), 1u);
    // With the sign in front the number is taken as it stands: %100 stays 100 and is not scaled to
    // 80.
    EXPECT_EQ(Edges(signs[0]), (std::vector<float>{10, 0, 50, 100}));
    // Both lists share one name, and the number list wins although the rectangle list comes later
    // in the descriptor.
    auto* speed = DynamicCast<ComposedObjectMetaFloatArray>(t->metaData["speed"].Get());
    ASSERT_NE(speed, nullptr) << "a number list replaces a rectangle list of its name";
    EXPECT_EQ(speed->values, (std::vector<float>{1.5f, -2.25f}));
}

TEST_F(ComposedObjectLoaderTest, BadDescriptorsGiveNoTemplateAndCacheNothing) {
    // Where logged is nullptr, just the general FAILED line is checked. The grid cases sit one
    // past the limit: FRAME:2 has cells 0 and 1, a 2 × 2 grid has 0 to 3, and a 100 × 80 picture
    // cannot be cut into 101 columns or 81 rows of whole pixels.
    struct Case {
        const char* descriptor;
        const char* logged;
    } cases[] = {
        {"a.png;FRAME 4", "missing '':'' before 'INT'"},
        {"a.png;FRAME_SEQ:[]", nullptr},
        {"missing.png;FRAME:2", "ImageStore::GetBitmap FAIL missing.png"},
        {"missing.png#3", "Failed to load 'missing.png'"},
        {"a.png;FRAME:2;FRAME_SEQ:[0,2]", "outside the grid"},
        {"a.png;FRAME:2;FRAME_ROW:2;FS_x:[0>4]", "outside the grid"},
        {"a.png;FRAME_SEQ:[-1]", nullptr},
        {"a.png;FRAME:101", "finer than the image"},
        {"a.png;FRAME_ROW:81;FRAME_SEQ:[0]", "finer than the image"},
        {"a.png#101", "more frames than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        // The captured lines are shared by all cases, so a message left from the previous case
        // could satisfy the checks below.
        test::LogCapture::Lines().clear();
        EXPECT_FALSE(ComposedObjectTemplate::GetCachedTemplate(c.descriptor));
        EXPECT_FALSE(CreateComposedObject(c.descriptor));
        EXPECT_TRUE(log_.Contains(std::string("ComposedObjectTemplate::GetCachedTemplate '") + c.descriptor +
                                  "' FAILED"));
        if (c.logged) {
            EXPECT_TRUE(log_.Contains(c.logged));
        }
    }
    // The count is kept for the class, not for one descriptor, so it also covers templates cached
    // before this test.
    EXPECT_EQ(ComposedObjectTemplate::CachedCount(), 0);
}

TEST_F(ComposedObjectLoaderTest, TheCacheLoadsADescriptorOnceUntilItIsRemoved) {
    pictures_.WritePattern("once.png", 8, 8);
    Ref<ComposedObjectTemplate> first = ComposedObjectTemplate::GetCachedTemplate("once.png#2");
    ASSERT_TRUE(first);
    // A second load would make a new template with new ids.
    EXPECT_EQ(ComposedObjectTemplate::GetCachedTemplate("once.png#2"), first);
    ComposedObjectTemplate::RemoveCachedTemplate("once.png#2");
    Ref<ComposedObjectTemplate> again = ComposedObjectTemplate::GetCachedTemplate("once.png#2");
    ASSERT_TRUE(again);
    // The first template is still held here, so the new one cannot have been given its address and
    // the comparison is meaningful.
    EXPECT_NE(again, first);
    // Ids are handed out anew at each load, so an id is good just for the template it was read
    // from.
    EXPECT_NE(GetSequenceId(again.Get(), "DEFAULT_SEQ"), GetSequenceId(first.Get(), "DEFAULT_SEQ"));
}

TEST_F(ComposedObjectLoaderTest, ANodeKeepsItsTemplateAliveAfterTheCacheLetsGo) {
    Ref<RenderableObject> node = CreateComposedObject("hero.png;FRAME:4;FS_run:[1,2]");
    ASSERT_TRUE(node);
    ComposedObjectController* c = GetComposedObjectController(node.Get());
    ASSERT_NE(c, nullptr);
    ComposedObjectTemplate::ClearCache();
    ASSERT_EQ(c->GetTemplate()->GetRefCount(), 1) << "held by the controller alone";
    int run = GetSequenceId(c->GetTemplate(), "run");  // read through the controller: still whole
    ASSERT_NE(run, -1);
    // The arguments after the id are the loop count, the start offset in seconds and the speed.
    PlayAnimation(c, run, 1, 0, 1);
    EXPECT_TRUE(IsAnimationPlaying(c, run));
    // Two frames at the default 0.1 ms each; an id the template lacks has a duration of 0.
    EXPECT_NEAR(GetAnimationDuration(c, run), 0.0002, 1e-9);
    EXPECT_EQ(GetAnimationDuration(c, 123456789), 0);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
