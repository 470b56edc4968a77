/*
 * Tests a tile set: cutting an image into tiles, storing pictures or colours by index, and finding
 * the one atlas page all its pictures share. Bitmaps are loaded into atlases whose pages live in
 * memory, then given to a set through SetImage() or SetItem(). The common page is worked out by
 * UpdateCommonPage(), so the tests call it after changing items and before asking HasOnePage() or
 * GetCommonPage(). Reference counts and atlas clearing show how long pictures and pages stay
 * usable.
 */
#include "framework/gkro/scene/TileSet.h"

#include <gtest/gtest.h>

#include "framework/gkro/render/G2DAtlas.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"

namespace tw {
namespace GKro {
namespace {

using test::AtlasTestScope;
using test::PatternPicture;
using test::PictureFile;

// Pictures on in-memory atlas pages: no GL needed.
class TileSetTest : public ::testing::Test {
  protected:
    Ref<G2DBitmap> Load(G2DAtlas& atlas, int w, int h) {
        PictureFile f = PatternPicture(w, h);
        return atlas.LoadBitmap(f.data(), f.size(), 0);
    }
    // Declared before the atlas, so it is set up first and torn down after the atlas is gone.
    AtlasTestScope scope_;
    G2DAtlas atlas_;
};

TEST_F(TileSetTest, AnImageIsCutIntoWholeTilesRowsOuterOnItsOwnPage) {
    Ref<G2DBitmap> image = Load(atlas_, 100, 64);
    ASSERT_TRUE(image);
    Ref<TileSet> set = new TileSet();
    ASSERT_TRUE(set->SetImage(image.Get(), 32, 32));
    ASSERT_EQ(set->GetItemCount(), 6);  // three whole columns of 32 in 100, two rows
    const G2DRect16& at = image->GetRect();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TileSetItem* item = set->GetItem(i);
        ASSERT_EQ(item->kind, TileSetItem::kBitmap);
        const G2DBitmap* tile = item->bitmap.Get();
        EXPECT_EQ(tile->GetPage(), image->GetPage());
        // Tiles are numbered along a row first. Tile 4 is column 1, row 1, so it starts 32 pixels
        // right of and below the image's corner. The image can sit anywhere on its page, hence the
        // added corner.
        const uint16_t x = uint16_t(at.x1 + (i % 3) * 32), y = uint16_t(at.y1 + (i / 3) * 32);
        EXPECT_EQ(tile->GetRect(), (G2DRect16{x, y, uint16_t(x + 32), uint16_t(y + 32)}));
        EXPECT_EQ(tile->GetWidth(), 32);
    }
    EXPECT_EQ(set->GetItem(6), nullptr);
    EXPECT_EQ(set->GetItem(-1), nullptr);
    set->UpdateCommonPage();
    EXPECT_TRUE(set->HasOnePage());
    EXPECT_EQ(set->GetCommonPage(), image->GetPage());
    // The tiles keep the image's space taken after the set lets go of the image.
    G2DAtlasPage* page = image->GetPage();
    // From here the rectangle reference and the image pointer are no longer used; the page was
    // read beforehand.
    image = nullptr;
    EXPECT_EQ(atlas_.GetPageCount(), 1);
    EXPECT_EQ(set->GetCommonPage(), page);
}

TEST_F(TileSetTest, AnImageThatCannotBeCutStoresNoTiles) {
    Ref<G2DBitmap> image = Load(atlas_, 300, 200);
    struct Case {
        const char* what;
        G2DBitmap* image;
        int tileWidth, tileHeight;
        bool accepted;
    } cases[] = {
        {"no image", nullptr, 8, 8, false},
        {"zero width", image.Get(), 0, 8, false},
        {"negative height", image.Get(), 8, -8, false},
        {"more tiles than a set holds", image.Get(), 1, 1, false},  // 60000 tiles
        {"tiles larger than the image", image.Get(), 301, 8, true},
    };
    // 300 × 200 cut 1 × 1 would be 60000 tiles, over the bound of 32767. A tile wider than the
    // image is a valid request that yields no whole tile, so the image is kept with no items.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<TileSet> set = new TileSet();
        EXPECT_EQ(set->SetImage(c.image, c.tileWidth, c.tileHeight), c.accepted);
        EXPECT_EQ(set->GetItemCount(), 0);
        EXPECT_EQ(set->GetImage(), c.accepted ? c.image : nullptr);
    }
}

TEST_F(TileSetTest, ItemsAreStoredOnlyBelowTheSetsBound) {
    Ref<G2DBitmap> a = Load(atlas_, 8, 8), b = Load(atlas_, 8, 8);
    Ref<TileSet> set = new TileSet();
    struct Case {
        int index;
        bool stored;
        int countAfter;
    } cases[] = {{-1, false, 0},       {3, true, 4},          {0, true, 4},
                 {32766, true, 32767}, {32767, false, 32767}, {70000, false, 32767}};
    // Storing at an index grows the set to index + 1: index 3 gives four items, and index 0 then
    // leaves it at four. The last usable index is 32766.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(set->SetItem(c.index, a.Get()), c.stored);
        EXPECT_EQ(set->SetColorItem(c.index, 0xFF00FF00u), c.stored);
        EXPECT_EQ(set->GetItemCount(), c.countAfter);
    }
    EXPECT_FALSE(set->EnsureItemCount(32768));
    EXPECT_TRUE(set->EnsureItemCount(10));  // already longer: nothing changes
    EXPECT_EQ(set->GetItemCount(), 32767);
    // Growing past an index leaves the skipped items empty.
    EXPECT_EQ(set->GetItem(1)->kind, TileSetItem::kEmpty);

    // An item holds one count on its picture and gives it back when replaced.
    const int before = a->GetRefCount();
    ASSERT_TRUE(set->SetItem(5, a.Get()));
    EXPECT_EQ(a->GetRefCount(), before + 1);
    ASSERT_TRUE(set->SetItem(5, b.Get()));
    EXPECT_EQ(a->GetRefCount(), before);
    ASSERT_TRUE(set->SetColorItem(5, 0xFFFFFFFFu));
    // A colour also drops the picture that was there.
    EXPECT_EQ(set->GetItem(5)->bitmap, nullptr);
}

TEST_F(TileSetTest, TheCommonPageIsFoundOnlyWhenEveryPictureSharesIt) {
    G2DAtlas other;
    Ref<G2DBitmap> here1 = Load(atlas_, 8, 8), here2 = Load(atlas_, 8, 8), there = Load(other, 8, 8);
    ASSERT_TRUE(here1 && here2 && there);
    ASSERT_EQ(here1->GetPage(), here2->GetPage());

    Ref<TileSet> set = new TileSet();
    set->UpdateCommonPage();  // no pictures: one page, none named
    EXPECT_TRUE(set->HasOnePage());
    EXPECT_EQ(set->GetCommonPage(), nullptr);

    // Colours and the empty item at index 2 have no page, so they do not stand in the way of a
    // common one.
    set->SetColorItem(0, 0xFF0000FFu);
    set->SetItem(1, here1.Get());
    set->SetItem(3, here2.Get());
    set->UpdateCommonPage();
    EXPECT_TRUE(set->HasOnePage());
    EXPECT_EQ(set->GetCommonPage(), here1->GetPage());

    set->SetItem(4, there.Get());
    set->UpdateCommonPage();
    EXPECT_FALSE(set->HasOnePage());
    // Two different pages leave no page to name, even though most pictures are on the first.
    EXPECT_EQ(set->GetCommonPage(), nullptr);

    // Once a page is gone its pictures are passed over, and no stale page is handed out.
    other.Clear();
    set->UpdateCommonPage();
    EXPECT_TRUE(set->HasOnePage());
    EXPECT_EQ(set->GetCommonPage(), here1->GetPage());
    atlas_.Clear();
    // No UpdateCommonPage() call precedes this: clearing the atlas alone must make the remembered
    // page read as null.
    EXPECT_EQ(set->GetCommonPage(), nullptr);
}

}  // namespace
}  // namespace GKro
}  // namespace tw
