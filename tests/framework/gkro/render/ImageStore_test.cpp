/*
 * Tests how a store turns a name into an image: the name is resolved to a URL, its ending picks
 * the loader, and the picture goes onto a page of the current pool's atlas and is cached by name.
 * Cut-outs are cached as well, and have to follow their image when it is reloaded or its pool
 * cleared. Much of the file concerns lifetime, that is, what stays alive when a pool is reset or
 * cleared while the cache or a caller still refers to it. Each test writes its pictures to a
 * temporary folder before asking for them.
 */
#include "framework/gkro/render/ImageStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/gl/TestResFolder.h"

namespace {

using tw::G2D9PatchImage;
using tw::G2DBitmap;
using tw::G2DImageBase;
using tw::test::AtlasTestScope;
using tw::test::TempDir;

// The log sink is a plain function pointer and can carry no state, so the lines are kept in a
// static shared by all tests; SetUp empties it.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

void KeepLine(int, const char*, const char* text) { LoggedLines().push_back(text); }

// A store over a "res://" folder of made-up pictures; pages live in memory.
class ImageStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LoggedLines().clear();
        previousSink_ = tw::SetLogSink(&KeepLine);
    }
    void TearDown() override { tw::SetLogSink(previousSink_); }

    // The path is relative to the resource root, so a picture meant to be found by its bare name
    // needs the "img/" in front. The same picture maker is used whatever the extension.
    void Write(const std::string& path, int w, int h) {
        tw::test::PictureFile f = tw::test::PatternPicture(w, h);
        TempDir::WriteFile(dir_ / path, std::string(f.begin(), f.end()));
    }

    // Order matters: res_ is built from dir_'s path, and members are destroyed in reverse, so
    // store_ gives up its pages while scope_ and the folder still exist.
    AtlasTestScope scope_;
    TempDir dir_;
    tw::test::TestResFolder res_{{dir_.Path()}};
    ImageStore store_;
    tw::LogSink previousSink_ = nullptr;
};

TEST_F(ImageStoreTest, TheNameEndingChoosesTheKindOfImage) {
    struct Case {
        const char* name;
        bool ninePatch;
        // A nine-patch loses one pixel on every side, 6 x 8 to 4 x 6. A masked picture keeps half
        // its height, 6 x 4, and a masked nine-patch loses both, 4 x 2. Case is ignored, and ".9"
        // counts only before ".png", ".2" only before ".jpg".
        int width, height;  // of the image made from a 6 x 8 picture
    } cases[] = {
        {"plain.png", false, 6, 8},    {"photo.jpg", false, 6, 8},    {"frame.9.png", true, 4, 6},
        {"FRAME.9.PNG", true, 4, 6},   {"masked.2.jpg", false, 6, 4}, {"Masked.2.JPG", false, 6, 4},
        {"panel.9.2.jpg", true, 4, 2}, {"panel.92.jpg", true, 4, 2},  {"not.9.jpg", false, 6, 8},
        {"almost.2.png", false, 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string("img/") + c.name, 6, 8);
        G2DImageBase* image = store_.GetImage(c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->IsKindOf<G2D9PatchImage>(), c.ninePatch);
        EXPECT_EQ(image->IsKindOf<G2DBitmap>(), !c.ninePatch);
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(image->GetHeight(), c.height);
    }
}

TEST_F(ImageStoreTest, NamesWithASchemeAreUrlsAndOthersLiveUnderTheImageFolder) {
    Write("img/hero.png", 4, 4);
    Write("cards/hero.png", 9, 9);
    G2DImageBase* relative = store_.GetImage("hero.png");
    G2DImageBase* absolute = store_.GetImage("res://cards/hero.png");
    ASSERT_TRUE(relative && absolute);
    // Two files with the same last part but different sizes, so the width tells which one was
    // opened.
    EXPECT_EQ(relative->GetWidth(), 4);
    EXPECT_EQ(absolute->GetWidth(), 9);
    EXPECT_EQ(store_.GetImage("cards/hero.png"), nullptr);  // that would be res://img/cards/hero.png
    EXPECT_STREQ(store_.GetBasePath().c_str(), "res://img/");
}

TEST_F(ImageStoreTest, ImagesAreCachedAndAFailureIsLoggedAndTriedAgain) {
    Write("img/a.png", 5, 5);
    G2DImageBase* a = store_.GetBitmap("a.png");
    EXPECT_EQ(store_.GetBitmap("a.png"), a);
    EXPECT_TRUE(LoggedLines().empty());

    // A failure must not be cached: once the file exists, the same name has to load without any
    // reset.
    EXPECT_EQ(store_.GetBitmap("late.png"), nullptr);
    ASSERT_EQ(LoggedLines().size(), 1u);
    EXPECT_EQ(LoggedLines()[0], "ImageStore::GetBitmap FAIL late.png");
    Write("img/late.png", 3, 3);
    EXPECT_NE(store_.GetBitmap("late.png"), nullptr);
    EXPECT_EQ(store_.GetSubBitmap("missing.png", {0, 0, 1, 1}), nullptr);
}

TEST_F(ImageStoreTest, SubBitmapsAreKeptPerNameAndRectangle) {
    Write("img/sheet.png", 64, 32);
    Write("img/frame.9.png", 10, 10);
    G2DBitmap* s = store_.GetSubBitmap("sheet.png", {0, 0, 16, 16});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(store_.GetSubBitmap("sheet.png", {0, 0, 16, 16}), s);
    // Each differs from the first rectangle in one coordinate only, so a cache key that left out
    // any of the four would return s.
    const G2DRect16 others[] = {{1, 0, 16, 16}, {0, 1, 16, 16}, {0, 0, 17, 16}, {0, 0, 16, 17}};
    for (const G2DRect16& r : others) {
        G2DBitmap* o = store_.GetSubBitmap("sheet.png", r);
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o, s);
    }
    EXPECT_EQ(s->GetParent(), store_.GetImage("sheet.png"));
    // The sheet is 64 wide, so a right edge of 65 is one pixel too far.
    EXPECT_EQ(store_.GetSubBitmap("sheet.png", {60, 0, 65, 8}), nullptr) << "leaves the image";
    EXPECT_EQ(store_.GetSubBitmap("sheet.png", {8, 8, 8, 9}), nullptr) << "empty";
    EXPECT_EQ(store_.GetSubBitmap("frame.9.png", {0, 0, 2, 2}), nullptr) << "not a plain bitmap";
}

TEST_F(ImageStoreTest, AReloadedImageIsNotServedTheOldImagesCutOuts) {
    Write("img/sheet.png", 64, 32);
    // Held by a Ref so that the old object can't be freed and its address reused, which would make
    // the comparison with the new cut-out meaningless.
    tw::Ref<G2DBitmap> old = store_.GetSubBitmap("sheet.png", {0, 0, 8, 8});
    ASSERT_TRUE(old);
    Write("img/sheet.png", 32, 32);
    // LoadEntry reads the file again although the name is cached, and replaces the entry. That is
    // the moment when cut-outs of the old image must stop being served.
    ImageStore::ImageEntry* entry = store_.LoadEntry(store_.GetCurrentPool(), "sheet.png");
    ASSERT_NE(entry, nullptr);
    G2DBitmap* fresh = store_.GetSubBitmap("sheet.png", {0, 0, 8, 8});
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old.Get());
    EXPECT_EQ(fresh->GetParent(), entry->image.Get());
    // 40-48 lay inside the old width of 64 but not the new 32, so an answer here would have to
    // come from stale data.
    EXPECT_EQ(store_.GetSubBitmap("sheet.png", {40, 0, 48, 8}), nullptr) << "outside the new, smaller image";
}

TEST_F(ImageStoreTest, ImagesGoIntoTheCurrentPoolsAtlas) {
    Write("img/a.png", 5, 5);
    Write("img/b.png", 5, 5);
    Write("img/c.png", 5, 5);
    EXPECT_EQ(store_.GetPool(""), store_.GetCurrentPool());
    EXPECT_EQ(store_.GetPool("battle"), nullptr);
    // An unknown name doesn't fail and doesn't keep the selection; callers who need to know must
    // look the pool up first.
    EXPECT_EQ(store_.SelectPool("battle"), store_.GetPool("")) << "an unknown name selects the default";
    EXPECT_FALSE(store_.ResetPool("battle"));

    ImageStore::Pool* battle = store_.CreatePool("battle");
    EXPECT_EQ(store_.GetPool("battle"), battle);
    EXPECT_EQ(store_.SelectPool("battle"), battle);
    auto* a = static_cast<G2DBitmap*>(store_.GetImage("a.png"));
    EXPECT_EQ(a->GetPage()->GetAtlas(), &battle->GetAtlas());
    // Both pictures are 5 x 5 and could share a page, so a second page can only come from this
    // call.
    store_.StartNewPage();
    auto* b = static_cast<G2DBitmap*>(store_.GetImage("b.png"));
    EXPECT_NE(b->GetPage(), a->GetPage());
    EXPECT_EQ(battle->GetAtlas().GetPageCount(), 2);

    store_.SelectPool("");
    auto* c = static_cast<G2DBitmap*>(store_.GetImage("c.png"));
    EXPECT_EQ(c->GetPage()->GetAtlas(), &store_.GetPool("")->GetAtlas());
}

TEST_F(ImageStoreTest, ResettingTheCurrentPoolKeepsACurrentPool) {
    Write("img/a.png", 5, 5);
    Write("img/b.png", 5, 5);
    store_.CreatePool("ui");
    ImageStore::Pool* first = store_.SelectPool("ui");
    ASSERT_TRUE(store_.ResetPool("ui"));
    ImageStore::Pool* second = store_.GetPool("ui");
    // Resetting replaces the pool object instead of emptying it, so a pointer taken earlier no
    // longer names the pool in use.
    EXPECT_NE(second, first);
    // The current pool is held as a pool and not as a name, so the reset has to move it to the
    // replacement when it was the one reset.
    EXPECT_EQ(store_.GetCurrentPool(), second);
    auto* b = static_cast<G2DBitmap*>(store_.GetImage("b.png"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPage()->GetAtlas(), &second->GetAtlas());

    ImageStore::Pool* oldDefault = store_.GetPool("");
    EXPECT_TRUE(store_.ResetPool(""));
    EXPECT_NE(store_.GetPool(""), oldDefault);
}

TEST_F(ImageStoreTest, AClearedPoolsImagesAreLoadedAgain) {
    Write("img/a.png", 5, 5);
    // The Refs keep both old images alive past the clearing, so their lost pages can be inspected
    // and their addresses can't be reused.
    tw::Ref<G2DImageBase> before = store_.GetImage("a.png");
    tw::Ref<G2DBitmap> cut = store_.GetSubBitmap("a.png", {1, 1, 3, 3});
    store_.ClearPool("");
    // A name without a pool is ignored.
    store_.ClearPool("nobody");
    EXPECT_EQ(static_cast<G2DBitmap*>(before.Get())->GetPage(), nullptr);
    EXPECT_EQ(cut->GetPage(), nullptr);
    auto* after = static_cast<G2DBitmap*>(store_.GetImage("a.png"));
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.Get());
    EXPECT_NE(after->GetPage(), nullptr);
    G2DBitmap* recut = store_.GetSubBitmap("a.png", {1, 1, 3, 3});
    ASSERT_NE(recut, nullptr);
    // The cut-out cached before the clearing has no page any more; getting one with a page shows
    // that it was cut anew from the reloaded image.
    EXPECT_NE(recut->GetPage(), nullptr);
}

TEST_F(ImageStoreTest, APoolsPagesGoWithItsLastReference) {
    Write("img/a.png", 5, 5);
    Write("img/b.png", 5, 5);
    store_.CreatePool("scene");
    store_.SelectPool("scene");
    tw::Ref<G2DImageBase> held = store_.GetImage("a.png");
    // Not held by the test, only by the store's cache, so the pointer isn't used again once the
    // entry has been replaced.
    G2DBitmap* cut = store_.GetSubBitmap("a.png", {0, 0, 2, 2});
    ASSERT_TRUE(held && cut);
    ASSERT_EQ(tw::test::MemoryAtlasTexture::Live().size(), 1u);
    ASSERT_TRUE(store_.ResetPool("scene"));
    EXPECT_EQ(tw::test::MemoryAtlasTexture::Live().size(), 1u) << "the cached entry keeps the old pool";
    // Loading the name into the fresh pool replaces the entry: the old pool's last reference goes,
    // and with it its atlas, page and texture; a picture still held elsewhere is only detached.
    ImageStore::ImageEntry* entry = store_.LoadEntry(store_.GetPool("scene"), "a.png");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->pool.Get(), store_.GetPool("scene"));
    EXPECT_EQ(static_cast<G2DBitmap*>(held.Get())->GetPage(), nullptr);
    // The same count as before the load, but for another page: the new pool added one texture and
    // the old pool's went away.
    EXPECT_EQ(tw::test::MemoryAtlasTexture::Live().size(), 1u) << "only the new pool's page is left";
    held = nullptr;
}

TEST(ImageStoreGlobalTest, OneStoreForTheProcess) {
    EXPECT_EQ(ImageStore::GetInstance(), ImageStore::GetInstance());
    // The shared store must have a pool to load into before anyone has created or selected one.
    EXPECT_NE(ImageStore::GetInstance()->GetCurrentPool(), nullptr);
}

}  // namespace
