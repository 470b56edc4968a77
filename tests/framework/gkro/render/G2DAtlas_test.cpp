/*
 * Checks how an atlas packs pictures into texture pages, and when space, pages and textures are
 * given back. Tests load generated pattern pictures and compare the page's texels, read through an
 * in-memory texture, with the pattern. An AtlasTestScope is declared before the atlas in each
 * test. The references to bitmaps drive the rest: dropping one frees its block, and dropping the
 * last one on a page removes the page and its texture.
 */
#include "framework/gkro/render/G2DAtlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/Ref.h"
#include "framework/io/FileSystem.h"
#include "framework/io/ROByteArrayStream.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"
#include "tests/support/TempDir.h"
#include "tests/support/gl/TestResFolder.h"

namespace {

using tw::G2DBitmap;
using tw::Ref;
using tw::test::AtlasTestScope;
using tw::test::MemoryAtlasTexture;
using tw::test::PageTexture;
using tw::test::PatternPicture;
using tw::test::PatternPixel;

// The encoded file lives only until this returns, so a loaded bitmap must not depend on its bytes
// afterwards.
Ref<G2DBitmap> Load(G2DAtlas& atlas, int w, int h, int flags = 0) {
    tw::test::PictureFile f = PatternPicture(w, h);
    return atlas.LoadBitmap(f.data(), f.size(), flags);
}

// The picture's texels are where its rectangle says, and the page outside it is untouched there.
::testing::AssertionResult PixelsInPlace(const G2DBitmap* b) {
    const MemoryAtlasTexture* t = PageTexture(b->GetPage());
    const G2DRect16& r = b->GetRect();
    for (int y = 0; y < b->GetHeight(); ++y)
        for (int x = 0; x < b->GetWidth(); ++x) {
            uint8_t want[4];
            PatternPixel(x, y, want);
            // The rectangle leaves out the border, so its first corner is pixel (0, 0) of the
            // picture.
            const uint8_t* got = t->Texel(r.x1 + x, r.y1 + y);
            if (memcmp(got, want, 4) != 0)
                return ::testing::AssertionFailure() << "picture pixel " << x << "," << y << " differs";
        }
    return ::testing::AssertionSuccess();
}

bool Overlap(const G2DRect16& a, const G2DRect16& b) {
    // Rectangles are half open, so ones that merely touch do not overlap: 0 to 8 and 8 to 16 fail
    // the test 8 < 8.
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

TEST(G2DAtlasTest, NewPagesAreSizedToThePictureAndTheMinimum) {
    struct Case {
        const char* what;
        int w, h, flags;
        int minW, minH;
        int pageW, pageH, border;
    } cases[] = {
        {"the minimum exactly: no border", 512, 512, 0, 512, 512, 512, 512, 0},
        {"a smaller minimum exactly", 256, 128, 0, 256, 128, 256, 128, 0},
        {"wider than the minimum with its border", 600, 100, 0, 512, 512, 1024, 512, 2},
        {"the border alone pushes it over", 511, 20, 0, 512, 512, 1024, 512, 2},
        {"a small picture on the minimum", 100, 60, 0, 512, 512, 512, 512, 2},
        {"no border asked", 600, 100, G2DAtlas::kLoadNoBorder, 512, 512, 1024, 512, 0},
        {"a private page is sized to the picture", 100, 30, G2DAtlas::kLoadPrivatePage, 512, 512, 128, 32, 0},
        {"a private page holds one aligned block", 3, 5, G2DAtlas::kLoadPrivatePage, 512, 512, 8, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasTestScope scope;
        // A new atlas for each row, so that the picture always opens the first page and shows how
        // that page is sized.
        G2DAtlas atlas;
        atlas.SetMinPageSize(uint16_t(c.minW), uint16_t(c.minH));
        Ref<G2DBitmap> b = Load(atlas, c.w, c.h, c.flags);
        ASSERT_TRUE(b);
        ASSERT_EQ(atlas.GetPageCount(), 1);
        EXPECT_EQ(b->GetPage()->GetWidth(), c.pageW);
        EXPECT_EQ(b->GetPage()->GetHeight(), c.pageH);
        EXPECT_EQ(b->GetBorder(), c.border);
        // The picture begins right after its border, so 600 × 100 with a border of 2 lies at (2,
        // 2) - (602, 102).
        EXPECT_EQ(b->GetRect(), (G2DRect16{uint16_t(c.border), uint16_t(c.border), uint16_t(c.border + c.w),
                                           uint16_t(c.border + c.h)}));
        EXPECT_EQ(b->GetWidth(), c.w);
        EXPECT_EQ(b->GetHeight(), c.h);
        EXPECT_TRUE(b->GetFlags() & G2DBitmap::kFromFreeSpace);
        EXPECT_TRUE(PixelsInPlace(b.Get()));
    }
}

TEST(G2DAtlasTest, PicturesShareTheLastPageInAlignedBlocksWithTheirBorder) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    std::vector<Ref<G2DBitmap>> all;
    // Mostly sizes that are no multiple of 8. For example, 37 with its borders takes 41, so a
    // picture beside it can start no earlier than 48.
    const int sizes[][2] = {{100, 40}, {37, 37}, {200, 9}, {1, 1}, {60, 130}, {13, 250}, {300, 17}};
    for (auto& s : sizes) all.push_back(Load(atlas, s[0], s[1]));
    ASSERT_EQ(atlas.GetPageCount(), 1);
    EXPECT_EQ(atlas.GetBitmapCount(), int(all.size()));
    // Runs after all the pictures are loaded, so an upload that spilled over an earlier picture
    // shows up in the pixel check.
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(all[i]);
        const G2DRect16& r = all[i]->GetRect();
        EXPECT_EQ(all[i]->GetPage(), atlas.GetPage(0));
        EXPECT_EQ(all[i]->GetBorder(), 2);
        // Blocks start on multiples of 8, and the picture lies 2 further in because of its border.
        EXPECT_EQ((r.x1 - 2) % 8, 0);
        EXPECT_EQ((r.y1 - 2) % 8, 0);
        EXPECT_LE(r.x2 + 2, 512);
        EXPECT_LE(r.y2 + 2, 512);
        for (size_t j = 0; j < i; ++j) {
            // Widened by the border, so that neither this picture nor its frame may lie on an
            // earlier one.
            G2DRect16 a = {uint16_t(r.x1 - 2), uint16_t(r.y1 - 2), uint16_t(r.x2 + 2), uint16_t(r.y2 + 2)};
            EXPECT_FALSE(Overlap(a, all[j]->GetRect())) << "overlaps picture " << j;
        }
        EXPECT_TRUE(PixelsInPlace(all[i].Get()));
    }
    // A new page's texture is cleared first, in strips of at most 256 KiB.
    const MemoryAtlasTexture* t = PageTexture(atlas.GetPage(0));
    const uint8_t* corner = t->Texel(511, 511);
    // The bytes are joined with OR, so the result is 0 only if all four are.
    EXPECT_EQ(corner[0] | corner[1] | corner[2] | corner[3], 0);
    EXPECT_LE(MemoryAtlasTexture::LargestUpload(), size_t(G2DAtlasPage::kClearStripBytes));
    EXPECT_TRUE(atlas.GetPage(0)->GetFlags() & G2DAtlasPage::kTextureCleared);
}

TEST(G2DAtlasTest, APictureThatDoesNotFitStartsANewPageAndEarlierPagesAreNotRevisited) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    Ref<G2DBitmap> big = Load(atlas, 500, 400);
    // The first picture takes 504 × 404 with its border. Below it 108 rows are left where 204 are
    // needed, and beside it only 8 columns.
    Ref<G2DBitmap> wide = Load(atlas, 400, 200);  // no room below the first
    // It needs just 14 × 14, so page 0 has room; only the last page is tried.
    Ref<G2DBitmap> small = Load(atlas, 10, 10);   // would fit on page 0, goes on page 1
    ASSERT_EQ(atlas.GetPageCount(), 2);
    EXPECT_EQ(big->GetPage(), atlas.GetPage(0));
    EXPECT_EQ(wide->GetPage(), atlas.GetPage(1));
    EXPECT_EQ(small->GetPage(), atlas.GetPage(1));
}

TEST(G2DAtlasTest, APrivatePageAndStartNewPageKeepTheNextPictureOffTheLastPage) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    Ref<G2DBitmap> a = Load(atlas, 20, 20);
    Ref<G2DBitmap> own = Load(atlas, 64, 64, G2DAtlas::kLoadPrivatePage);
    // The private page is now the last one, and this flag keeps the next load from being placed on
    // it. The load of b then opens page 2, which c shares.
    EXPECT_TRUE(atlas.GetFlags() & G2DAtlas::kNextOnNewPage);
    Ref<G2DBitmap> b = Load(atlas, 20, 20);  // the private page is not shared
    Ref<G2DBitmap> c = Load(atlas, 20, 20);  // but the page after it is
    ASSERT_EQ(atlas.GetPageCount(), 3);
    EXPECT_EQ(own->GetPage(), atlas.GetPage(1));
    EXPECT_EQ(own->GetPage()->GetWidth(), 64);
    EXPECT_EQ(b->GetPage(), atlas.GetPage(2));
    EXPECT_EQ(c->GetPage(), atlas.GetPage(2));
    // Page 2 has plenty of room left, so the fourth page can only come from this call.
    atlas.StartNewPage();
    Ref<G2DBitmap> d = Load(atlas, 20, 20);
    EXPECT_EQ(atlas.GetPageCount(), 4);
    EXPECT_EQ(d->GetPage(), atlas.GetPage(3));
}

TEST(G2DAtlasTest, FreedSpaceIsReusedAndAnEmptiedPageIsDeleted) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    Ref<G2DBitmap> a = Load(atlas, 30, 30);
    Ref<G2DBitmap> b = Load(atlas, 30, 30);
    // Copied, because the bitmap is about to go. The page pointer below stays usable only while b
    // keeps the page alive.
    G2DRect16 placeOfA = a->GetRect();
    G2DAtlasPage* page = a->GetPage();
    a = nullptr;  // one of two: the page stays and the block merges back
    ASSERT_EQ(atlas.GetPageCount(), 1);
    EXPECT_EQ(page->GetAllocatedCount(), 1);
    EXPECT_EQ(atlas.GetBitmapCount(), 1);
    Ref<G2DBitmap> again = Load(atlas, 30, 30);
    // The same place again shows that the freed block was joined with the free space around it,
    // not left as an unusable gap.
    EXPECT_EQ(again->GetRect(), placeOfA);
    EXPECT_EQ(MemoryAtlasTexture::Live().size(), 1u);
    again = nullptr;
    b = nullptr;  // the last one: the page and its texture go
    EXPECT_EQ(atlas.GetPageCount(), 0);
    EXPECT_TRUE(MemoryAtlasTexture::Live().empty());
}

TEST(G2DAtlasTest, ClearingOrDestroyingTheAtlasDetachesItsBitmaps) {
    AtlasTestScope scope;
    // Declared outside the block so that these two outlive the atlas.
    Ref<G2DBitmap> kept, cut;
    {
        G2DAtlas atlas;
        kept = Load(atlas, 40, 40);
        cut = kept->CreateSubBitmap({5, 5, 10, 10});
        Ref<G2DBitmap> other = Load(atlas, 40, 40);
        ASSERT_TRUE(cut);
        // Bitmaps that are still referenced lose their page here, cut-outs included, and the
        // textures are freed at once. The atlas stays usable for new loads.
        atlas.Clear();
        EXPECT_EQ(kept->GetPage(), nullptr);
        EXPECT_EQ(other->GetPage(), nullptr);
        EXPECT_EQ(cut->GetPage(), nullptr);
        EXPECT_EQ(atlas.GetPageCount(), 0);
        EXPECT_TRUE(MemoryAtlasTexture::Live().empty());
        Ref<G2DBitmap> after = Load(atlas, 40, 40);
        EXPECT_EQ(atlas.GetPageCount(), 1);
        // The old bitmap is dropped here by this reference, but the cut-out still holds it as its
        // parent. The new one is attached when the atlas is destroyed.
        kept = Load(atlas, 8, 8);
    }  // the atlas goes first: its bitmaps must not reach it afterwards
    EXPECT_EQ(kept->GetPage(), nullptr);
    // The size belongs to the bitmap and survives the loss of its page.
    EXPECT_EQ(kept->GetWidth(), 8);
    EXPECT_TRUE(MemoryAtlasTexture::Live().empty());
    // Releasing detached bitmaps must not try to return space to an atlas that no longer exists.
    kept = nullptr;
    cut = nullptr;
}

TEST(G2DAtlasTest, SubBitmapsShareThePageAndAreCheckedAgainstTheirParent) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    Ref<G2DBitmap> parent = Load(atlas, 40, 30);
    const G2DRect16& p = parent->GetRect();
    // The corners are relative to the parent, and the right and bottom edges are exclusive: 25 -
    // 10 = 15 wide and 30 - 5 = 25 high. A bottom equal to the parent's height is still allowed.
    Ref<G2DBitmap> cut = parent->CreateSubBitmap({10, 5, 25, 30});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetPage(), parent->GetPage());
    EXPECT_EQ(cut->GetRect(),
              (G2DRect16{uint16_t(p.x1 + 10), uint16_t(p.y1 + 5), uint16_t(p.x1 + 25), uint16_t(p.y1 + 30)}));
    EXPECT_EQ(cut->GetWidth(), 15);
    EXPECT_EQ(cut->GetHeight(), 25);
    EXPECT_EQ(cut->GetParent(), parent.Get());
    EXPECT_EQ(cut->GetBorder(), 0);
    // A cut-out takes no block of its own, so it must not return one when it goes.
    EXPECT_FALSE(cut->GetFlags() & G2DBitmap::kFromFreeSpace);

    // In order: one too wide, one too high, zero width, left and right swapped, and a start at the
    // parent's far corner.
    const G2DRect16 bad[] = {
        {0, 0, 41, 10}, {0, 0, 10, 31}, {10, 10, 10, 20}, {20, 0, 10, 5}, {40, 30, 41, 31}};
    for (const G2DRect16& r : bad)
        EXPECT_FALSE(parent->CreateSubBitmap(r)) << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;

    // The cut-out keeps its parent, so the parent's space stays taken until both are gone.
    parent = nullptr;
    EXPECT_EQ(atlas.GetPageCount(), 1);
    // The count is 1 for the parent's block alone; the cut-out never added to it.
    EXPECT_EQ(atlas.GetPage(0)->GetAllocatedCount(), 1);
    cut = nullptr;
    EXPECT_EQ(atlas.GetPageCount(), 0);
}

TEST(G2DAtlasTest, FailedLoadsGiveBackTheirSpaceAndTheirFreshPage) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Bytes that are no picture, no bytes at all and a null path must fail without leaving a page
    // behind. The cast picks the overload that takes a path.
    EXPECT_FALSE(atlas.LoadBitmap(junk, sizeof junk, 0));
    EXPECT_FALSE(atlas.LoadBitmap(junk, 0, 0));
    EXPECT_FALSE(atlas.LoadBitmap(static_cast<const char*>(nullptr), 0));
    EXPECT_EQ(atlas.GetPageCount(), 0);

    // The switch stays on until it is set back, so each failure is confined to the loads between
    // the two assignments.
    MemoryAtlasTexture::FailCreate() = true;  // a fresh page without a texture
    EXPECT_FALSE(Load(atlas, 10, 10));
    EXPECT_EQ(atlas.GetPageCount(), 0);
    MemoryAtlasTexture::FailCreate() = false;

    Ref<G2DBitmap> first = Load(atlas, 10, 10);
    ASSERT_TRUE(first);
    MemoryAtlasTexture::FailUpload() = true;  // room on the last page, but the upload fails
    EXPECT_FALSE(Load(atlas, 10, 10));
    // The failed picture had already taken a block on the last page; a count of 1 shows it was
    // returned.
    EXPECT_EQ(atlas.GetPage(0)->GetAllocatedCount(), 1);
    // Too wide for the 512 page, so it opens a second page, which must be removed again when the
    // upload fails.
    EXPECT_FALSE(Load(atlas, 600, 10));  // a fresh page whose upload fails
    EXPECT_EQ(atlas.GetPageCount(), 1);
    MemoryAtlasTexture::FailUpload() = false;
    Ref<G2DBitmap> second = Load(atlas, 10, 10);
    // A picture of 10 with its border takes 14, rounded up to a block of 16, and the next one
    // starts at 16 + 2 = 18.
    EXPECT_EQ(second->GetRect().x1, 18);  // the block after the first, not beyond a lost one
}

TEST(G2DAtlasTest, ABorderlessPictureOnAnUnclearedPageGetsAZeroFrame) {
    AtlasTestScope scope;
    G2DAtlas atlas;
    Ref<G2DBitmap> a = Load(atlas, 10, 10);
    Ref<G2DBitmap> b = Load(atlas, 10, 10);
    // The second bitmap keeps the page alive, so the texels of the freed picture may still be
    // there when the next one is placed.
    a = nullptr;  // freeing marks the page as no longer all zero
    ASSERT_FALSE(atlas.GetPage(0)->GetFlags() & G2DAtlasPage::kTextureCleared);
    Ref<G2DBitmap> c = Load(atlas, 12, 6, G2DAtlas::kLoadNoBorder);
    ASSERT_EQ(c->GetPage(), atlas.GetPage(0));
    const MemoryAtlasTexture* t = PageTexture(c->GetPage());
    const G2DRect16& r = c->GetRect();
    // Walks the picture and a frame of 2 texels around it. The subtraction is done in int, so a
    // picture at the page's edge gives -2 instead of wrapping, and the loop skips such positions.
    for (int y = r.y1 - 2; y < r.y2 + 2; ++y)
        for (int x = r.x1 - 2; x < r.x2 + 2; ++x) {
            if (x < 0 || y < 0 || (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2)) continue;
            const uint8_t* v = t->Texel(x, y);
            EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0) << x << "," << y;
        }
    EXPECT_TRUE(PixelsInPlace(c.Get()));
}

TEST(G2DAtlasTest, EverySourceKindLoadsTheSamePicture) {
    AtlasTestScope scope;
    tw::test::TempDir dir;
    tw::test::PictureFile f = PatternPicture(12, 7);
    tw::test::TempDir::WriteFile(dir / "p.pic", std::string(f.begin(), f.end()));
    tw::test::TempDir::WriteFile(dir / "empty.pic", "");
    tw::test::TestResFolder res({dir.Path()});
    G2DAtlas atlas;
    tw::Ref<tw::IFile> file = tw::OpenFile("res://p.pic", tw::FileModeRead);
    tw::Ref<tw::IStream> stream = new tw::ROByteArrayStream(f.data(), int(f.size()));
    // The four overloads read the same bytes from memory, a path, an open file and a stream, so
    // the results must have the same pixels.
    Ref<G2DBitmap> loaded[] = {atlas.LoadBitmap(f.data(), f.size(), 0), atlas.LoadBitmap("res://p.pic", 0),
                               atlas.LoadBitmap(file.Get(), 0), atlas.LoadBitmap(stream.Get(), 0)};
    for (const Ref<G2DBitmap>& b : loaded) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->GetWidth(), 12);
        EXPECT_TRUE(PixelsInPlace(b.Get()));
    }
    EXPECT_FALSE(atlas.LoadBitmap("res://missing.pic", 0));
    EXPECT_FALSE(atlas.LoadBitmap("res://empty.pic", 0));
    // The cast picks the file overload, as a bare null would be ambiguous.
    EXPECT_FALSE(atlas.LoadBitmap(static_cast<tw::IFile*>(nullptr), 0));
    EXPECT_FALSE(atlas.LoadNinePatch("res://missing.pic", 0));
    EXPECT_FALSE(atlas.LoadMaskedBitmap("res://missing.pic", 0));
}

}  // namespace
