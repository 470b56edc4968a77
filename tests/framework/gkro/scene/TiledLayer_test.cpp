/*
 * Checks a tile-map layer in two groups. The first needs no GL: it cuts grids into chunk meshes,
 * offers grid sizes that do not match their cell arrays and steps tile animations. The second
 * draws through the scene manager into a 32 × 32 framebuffer and compares the pixels read back.
 * There, Cell fills grid_, ShowGrid hands it to the layer, Render draws one frame, and CellIs or
 * Region judges it. An edit to grid_ shows only after ShowGrid, and an animation step only after
 * Update.
 */
#include "framework/gkro/scene/TiledLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/render/RenderTarget.h"
#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/SceneManager.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"
#include "tests/support/gl/GlCallCounts.h"
#include "tests/support/gl/GlTestContext.h"
#include "tests/support/gl/TestResFolder.h"

namespace tw {
namespace GKro {
namespace {

using test::Rgba;

// With this bit set, the rest of the code is an index into the layer's animations, in order of
// adding, and not an item of the tile set.
uint32_t Animated(uint32_t animation) { return TiledLayer::kCellAnimated | animation; }
// The orientation, 0 to 7, has its own field above the item number, so Oriented(2, 4) still names
// item 2. The cast comes before the shift to keep the arithmetic unsigned.
uint32_t Oriented(uint32_t item, int orientation) {
    return item | uint32_t(orientation) << TiledLayer::kCellOrientationShift;
}
// Each frame pairs an item number with how long it stays, in the unit AdvanceTileAnimations takes:
// {1, 0.5f} shows item 1 for 0.5.
Ref<TileFrameBuffer> Frames(const std::vector<TileAnimationFrame>& frames) {
    return TileFrameBuffer::Copy(frames.data(), frames.size());
}

// ---- layout and input, without drawing

TEST(TiledLayerChunksTest, TheGridIsCutIntoChunksOf32By32Cells) {
    Ref<TiledLayer> layer = new TiledLayer();
    // 70 columns are 32 + 32 + 6 and 40 rows are 32 + 8, so the right and bottom chunks are
    // partial and the grid makes 3 × 2 chunks.
    std::vector<uint32_t> cells(70 * 40, 0xFFFF);
    ASSERT_TRUE(layer->SetGrid(cells.data(), cells.size(), 70, 40));
    layer->SetCellSize(8, 4);
    EXPECT_TRUE(layer->RebuildChunks());
    EXPECT_FALSE(layer->RebuildChunks());  // only while marked

    // Ranges are half-open and run left to right, then down. The last one, {64, 32, 70, 40}, holds
    // 6 × 8 = 48 cells.
    struct Range {
        uint32_t c0, r0, c1, r1;
    } want[] = {{0, 0, 32, 32},  {32, 0, 64, 32},  {64, 0, 70, 32},
                {0, 32, 32, 40}, {32, 32, 64, 40}, {64, 32, 70, 40}};
    const std::vector<TiledGrid>& chunks = layer->GetChunks();
    ASSERT_EQ(chunks.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TiledGrid& c = chunks[i];
        EXPECT_EQ(c.firstColumn, want[i].c0);
        EXPECT_EQ(c.firstRow, want[i].r0);
        EXPECT_EQ(c.endColumn, want[i].c1);
        EXPECT_EQ(c.endRow, want[i].r1);
        // Bounds are the cell range times the 8 × 4 cell size: the last chunk spans 512 to 560 in
        // x and 128 to 160 in y.
        EXPECT_EQ(c.bounds.x0, 8.0f * want[i].c0);
        EXPECT_EQ(c.bounds.y0, 4.0f * want[i].r0);
        EXPECT_EQ(c.bounds.x1, 8.0f * want[i].c1);
        EXPECT_EQ(c.bounds.y1, 4.0f * want[i].r1);
        const size_t cellCount = size_t(want[i].c1 - want[i].c0) * (want[i].r1 - want[i].r0);
        // Four corners and two triangles are set aside for each cell, drawn or not. A full chunk
        // has 1024 cells, so 4096 vertices and 6144 indices; the last one has 192 and 288.
        EXPECT_EQ(c.vertices.size(), 4 * cellCount);
        EXPECT_EQ(c.indices.size(), 6 * cellCount);
        EXPECT_EQ(c.pictureIndexCount + c.colorIndexCount, 0);  // no tile set: nothing to draw
    }

    // Rebuilds come after a colour change (not a repeated colour) and keep the chunks' blocks.
    const G2DVertex* block = chunks[0].vertices.data();
    // White is the colour a new layer already has, so this call sets no rebuild mark.
    layer->SetColor(1, 1, 1, 1);
    EXPECT_FALSE(layer->RebuildChunks());
    layer->SetColor(1, 0, 0, 1);
    EXPECT_NE(layer->GetLayerFlags() & TiledLayer::kLayerRebuildMeshes, 0);
    // Update does the pending rebuild itself and clears the mark, so no separate RebuildChunks
    // call is needed here.
    layer->Update(0);
    EXPECT_EQ(layer->GetLayerFlags() & TiledLayer::kLayerRebuildMeshes, 0);
    EXPECT_EQ(layer->GetChunks()[0].vertices.data(), block);
}

TEST(TiledLayerChunksTest, GridSizesFromOutsideAreHeldToTheCellsGiven) {
    // count is the number of cells offered, columns × rows the number asked for. 0x10000 × 0x10000
    // is 2^32, which becomes 0 in 32-bit arithmetic and would then seem to fit in 16 cells; the
    // size check must therefore work in a wider type or divide.
    struct Case {
        const char* what;
        size_t count;
        uint32_t columns, rows;
        bool accepted;
    } cases[] = {
        {"exact", 6, 3, 2, true},
        {"more cells than needed", 7, 3, 2, true},
        {"one cell short", 5, 3, 2, false},
        {"a product past 32 bits", 16, 0x10000, 0x10000, false},
        {"a product past 64 bits of bytes", 16, 0xFFFFFFFF, 0xFFFFFFFF, false},
        {"no rows: an empty grid", 0, 0xFFFFFFFF, 0, true},
        {"no columns: an empty grid", 0, 0, 0xFFFFFFFF, true},
    };
    // No count in the table is above 16, so this one array backs each case.
    const std::vector<uint32_t> cells(16, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<TiledLayer> layer = new TiledLayer();
        // A known 2 × 2 grid goes in first, so that a refusal has something to leave untouched.
        ASSERT_TRUE(layer->SetGrid(cells.data(), 4, 2, 2));
        EXPECT_EQ(layer->SetGrid(cells.data(), c.count, c.columns, c.rows), c.accepted);
        // The overload taking a shared buffer must accept and refuse exactly what the pointer
        // overload does. It gets no count of its own, so the buffer's size is the limit.
        Ref<TileCodeBuffer> shared = TileCodeBuffer::Wrap(const_cast<uint32_t*>(cells.data()), c.count);
        EXPECT_EQ(layer->SetGrid(shared.Get(), c.columns, c.rows), c.accepted);
        // If one dimension is 0, both read back as 0: 0xFFFFFFFF columns by 0 rows is stored as 0
        // × 0.
        const bool empty = c.accepted && (c.columns == 0 || c.rows == 0);
        // A refused grid leaves the one before.
        EXPECT_EQ(layer->GetColumns(), c.accepted ? (empty ? 0 : c.columns) : 2u);
        EXPECT_EQ(layer->GetRows(), c.accepted ? (empty ? 0 : c.rows) : 2u);
        layer->RebuildChunks();
        // An accepted 3 × 2 grid fits in one chunk, a refused one keeps the single chunk of the 2
        // × 2 grid, and an empty one has none.
        EXPECT_EQ(layer->GetChunks().size(), c.accepted ? (empty ? 0u : 1u) : 1u);
        EXPECT_EQ(layer->GetCell(5, 5), 0u);  // outside: no read
    }
    Ref<TiledLayer> layer = new TiledLayer();
    // A null source is refused by both overloads even where the sizes agree, as 4 cells do for 2 ×
    // 2.
    EXPECT_FALSE(layer->SetGrid(static_cast<const uint32_t*>(nullptr), 4, 2, 2));
    EXPECT_FALSE(layer->SetGrid(static_cast<TileCodeBuffer*>(nullptr), 2, 2));

    // Loaders make both by their class names.
    Ref<BaseRefObject> made(static_cast<BaseRefObject*>(TiledLayer::StaticClassInfo()->CreateObject()));
    EXPECT_STREQ(made->GetClassInfo()->name, "tw::GKro::TiledLayer");
    EXPECT_TRUE(made->IsKindOf(Layer::StaticClassInfo()));
    made = static_cast<BaseRefObject*>(TileSet::StaticClassInfo()->CreateObject());
    EXPECT_STREQ(made->GetClassInfo()->name, "tw::GKro::TileSet");
}

TEST(TiledLayerChunksTest, AnimationsAreNamedOnlyWhileTheLayerHasThem) {
    Ref<TiledLayer> layer = new TiledLayer();
    // Both animations are made from the same frame buffer but keep separate positions: below, the
    // first moves on while the second stays at frame 0.
    Ref<TileFrameBuffer> frames = Frames({{1, 0.5f}, {2, 0.5f}});
    EXPECT_EQ(layer->AddTileAnimation(frames.Get()), 0);
    EXPECT_EQ(layer->AddTileAnimation(frames.Get()), 1);
    EXPECT_EQ(layer->GetTileAnimation(2), nullptr);
    layer->GetTileAnimation(0)->SetRunning(true);
    layer->GetTileAnimation(0)->SetLooping(true);
    layer->AdvanceTileAnimations(0.6);  // animations are off
    EXPECT_EQ(layer->GetTileAnimation(0)->GetFrameIndex(), 0u);
    layer->SetAnimationsOn(true);
    // 0.6 passes the first frame's 0.5 and lands in the second. The 0.6 sent while animations were
    // off must not count: together they would make 1.2, which loops past the total of 1.0 and back
    // into frame 0.
    layer->AdvanceTileAnimations(0.6);
    EXPECT_EQ(layer->GetTileAnimation(0)->GetFrameIndex(), 1u);
    EXPECT_EQ(layer->GetTileAnimation(1)->GetFrameIndex(), 0u);  // not running
}

// ---- drawing, probed by pixels

// Draws a whole picture with the renderer's own image drawing, for comparison.
class ImageNode : public Layer {
  public:
    ImageNode(G2DBitmap* bitmap, float x, float y, int orientation)
        : m_bitmap(bitmap), m_x0(x), m_y0(y), m_orientation(orientation) {}
    // The position and orientation go to DrawImage and not into the node's own transform, so the
    // renderer does the turning that the tiles are compared with.
    void DrawSelf(G2DGraphics* g) override {
        g->SetMatrix(GetTopMatrix());
        g->DrawImage(m_bitmap->GetPiece(),
                     Rect(0, 0, float(m_bitmap->GetWidth()), float(m_bitmap->GetHeight())), m_x0, m_y0, 1,
                     m_orientation);
    }

  protected:
    // The protected destructor keeps nodes off the stack and away from a plain delete; they go
    // when their last reference does.
    ~ImageNode() override = default;

  private:
    // Holds a reference, so the picture lives at least as long as the node that draws it.
    Ref<G2DBitmap> m_bitmap;
    float m_x0, m_y0;
    int m_orientation;
};

// The same blue that Clear writes. Change the two together, or each check for an undrawn area
// fails.
constexpr Rgba kBackground{0, 0, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255},
    kYellow{255, 255, 0, 255};

// A 32 × 32 scene, one camera pixel per frame pixel, with a tile set cut from a 16 × 4 picture
// on a GL atlas page (nearest filtering): tile 0 in four 2 × 2 quadrants (red, green / white,
// yellow), tile 1 green, tile 2 white, tile 3 red; item 4 solid yellow, item 5 empty, item 6
// half-transparent red.
class TiledLayerDrawTest : public ::testing::Test {
  protected:
    // Eight cells of 4 pixels make 32, so the fixture's 8 × 8 grid covers the target exactly.
    static const int kSize = 32;

    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResetSceneGlobals();
        // Load, further down, gives the atlas picture bytes built by the test kit, so the decoder
        // has to be set before it. TearDown takes it out again.
        SetImageDecoder(&test::DecodeTestPicture);
        res_ = std::make_unique<test::TestResFolder>();
        target_ = new GLFrameBufferObject();
        ASSERT_TRUE(target_->Create(kSize, kSize));
        ASSERT_TRUE(target_->Bind());
        camera_ = new Camera();
        camera_->SetViewRect(Rect(0, 0, kSize, kSize), -10, 10);
        scene_ = new Scene();
        SceneManager& sm = GetSceneManager();
        sm.Init(nullptr, nullptr);
        sm.SetViewport(0, 0, kSize, kSize);
        sm.SetCamera(camera_.Get());
        sm.SetScene(scene_.Get());

        std::vector<Rgba> px(16 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rgba quadrants[4] = {kRed, kGreen, kWhite, kYellow};
                // x / 4 picks the tile, and inside tile 0 the quadrant index is the lower half's 2
                // plus the right half's 1. Pixel (2, 1) gives 0 + 1, green; pixel (1, 3) gives 2 +
                // 0, white.
                const Rgba tiles[4] = {quadrants[(y / 2) * 2 + (x % 4) / 2], kGreen, kWhite, kRed};
                px[y * 16 + x] = tiles[x / 4];
            }
        picture_ = Load(atlas_, 16, 4, px);
        ASSERT_TRUE(picture_);
        set_ = new TileSet();
        // Cutting 16 × 4 into 4 × 4 pieces makes items 0 to 3, so the solid colours start at 4.
        ASSERT_TRUE(set_->SetImage(picture_.Get(), 4, 4));
        set_->SetColorItem(4, 0xFFFFFF00u);
        // Makes item 5 exist with neither picture nor colour, which is a different case from a
        // number past the end of the set.
        set_->EnsureItemCount(6);
        // The colour is ARGB: alpha 0x80 is 128 of 255, about half cover.
        set_->SetColorItem(6, 0x80FF0000u);
        layer_ = new TiledLayer();
        layer_->SetTileSet(set_.Get());
        layer_->SetCellSize(4, 4);
        grid_.assign(8 * 8, 0xFFFF);  // outside the set: nothing
        Clear();
    }
    // The scene manager outlives the test, so it has to let go of this scene and camera and
    // release its graphics here. GL errors are read after that, so one raised by the release fails
    // the test as well.
    void TearDown() override {
        SceneManager& sm = GetSceneManager();
        sm.SetScene(nullptr);
        sm.SetCamera(nullptr);
        sm.ReleaseGraphics();
        SetImageDecoder(nullptr);
        EXPECT_EQ(test::DrainGlErrors(), GLenum(GL_NO_ERROR));
        target_ = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Returns null if the atlas cannot load the picture; callers assert on the result.
    static Ref<G2DBitmap> Load(G2DAtlas& atlas, int w, int h, const std::vector<Rgba>& colours) {
        std::vector<uint8_t> bytes;
        for (const Rgba& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        test::PictureFile f = test::PixelPicture(w, h, bytes);
        Ref<G2DBitmap> b = atlas.LoadBitmap(f.data(), f.size(), 0);
        // Linear filtering would mix in neighbouring texels at tile edges, and the colour checks
        // there would fail.
        if (b) b->GetPage()->GetTexture()->GetTexture()->SetFilter(0, 0);
        return b;
    }
    // Changes only grid_, which is row-major: Cell(3, 1, code) writes index 11. Column and row
    // must be 0 to 7, as nothing checks them.
    void Cell(uint32_t column, uint32_t row, uint32_t code) { grid_[row * 8 + column] = code; }
    void ShowGrid() {
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on.
        ASSERT_TRUE(layer_->SetGrid(grid_.data(), grid_.size(), 8, 8));
        // A test may put the layer under a parent of its own first; it then stays there and is not
        // added to the scene.
        if (!layer_->GetParent()) scene_->AddChild(layer_.Get());
    }
    void Clear() {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Clearing first means the pixels show this frame alone, so a cell that stops drawing turns
    // blue.
    void Render() {
        Clear();
        GetSceneManager().Render();
    }
    std::vector<Rgba> Pixels() const {
        std::vector<Rgba> p = test::ReadFramebuffer(static_cast<GLuint>(target_->GetName()), kSize, kSize);
        // Binds the target again after the read, so that the next Render still draws into it.
        target_->Bind();
        return p;
    }
    ::testing::AssertionResult Region(int x0, int y0, int x1, int y1, Rgba expected) const {
        // The right and bottom edges are exclusive: (0, 8, 2, 10) is 2 × 2 pixels. Each call reads
        // the whole framebuffer again.
        return test::RegionNear(Pixels(), kSize, x0, y0, x1, y1, expected);
    }
    // The 4 × 4 cell at (column, row) is all one colour.
    ::testing::AssertionResult CellIs(int column, int row, Rgba expected) const {
        return Region(column * 4, row * 4, column * 4 + 4, row * 4 + 4, expected);
    }

    std::unique_ptr<test::TestResFolder> res_;
    Ref<GLFrameBufferObject> target_;
    Ref<Camera> camera_;
    Ref<Scene> scene_;
    G2DAtlas atlas_;
    Ref<G2DBitmap> picture_;
    Ref<TileSet> set_;
    Ref<TiledLayer> layer_;
    std::vector<uint32_t> grid_;
};

TEST_F(TiledLayerDrawTest, CellsDrawTheTilesTheyNameAndNothingForTilesThatAreNotThere) {
    Cell(0, 0, 1);
    Cell(1, 0, 2);
    Cell(2, 0, 3);
    Cell(3, 0, 4);     // solid colour
    Cell(4, 0, 5);     // empty item
    Cell(5, 0, 9999);  // past the set's end
    Cell(6, 0, Animated(0));
    Cell(7, 0, Animated(7));                   // no such animation
    Cell(0, 1, Animated(1));                   // a frame naming a missing item
    Cell(1, 1, 6);                             // half-transparent red
    Cell(2, 1, Animated(2));                   // from an empty item to a picture
    Cell(3, 1, Oriented(2, 0) | 0xFFF00000u);  // bits above the code's fields are ignored
    // The order of adding gives the indices that the animated cells above refer to. This one,
    // index 0, shows white and then green.
    ASSERT_EQ(layer_->AddTileAnimation(Frames({{2, 0.5f}, {1, 0.5f}}).Get()), 0);
    ASSERT_EQ(layer_->AddTileAnimation(Frames({{300, 0.5f}, {300, 0.5f}}).Get()), 1);
    ASSERT_EQ(layer_->AddTileAnimation(Frames({{5, 0.5f}, {3, 0.5f}}).Get()), 2);
    // The first frame shows before any time has passed; running matters only once time is
    // advanced.
    for (size_t i = 0; i < 3; ++i) layer_->GetTileAnimation(i)->SetRunning(true);
    ShowGrid();
    Render();

    EXPECT_TRUE(CellIs(0, 0, kGreen));
    EXPECT_TRUE(CellIs(1, 0, kWhite));
    EXPECT_TRUE(CellIs(2, 0, kRed));
    EXPECT_TRUE(CellIs(3, 0, kYellow));
    EXPECT_TRUE(CellIs(6, 0, kWhite));
    for (int c : {4, 5, 7}) EXPECT_TRUE(CellIs(c, 0, kBackground)) << c;
    EXPECT_TRUE(CellIs(0, 1, kBackground));
    // Straight ARGB carried premultiplied: 128 red at half cover over the blue.
    EXPECT_TRUE(CellIs(1, 1, Rgba{128, 0, 127, 255}));
    EXPECT_TRUE(CellIs(2, 1, kBackground));
    EXPECT_TRUE(CellIs(3, 1, kWhite));
    EXPECT_TRUE(Region(0, 8, 32, 32, kBackground));

    // The animations move on; the next update rewrites only the animated cells.
    layer_->SetAnimationsOn(true);
    // 0.6 passes the 0.5 of each first frame, so cell (6, 0) goes from white to green. Cell (2, 1)
    // goes from the empty item to red, so a cell that drew nothing when its chunk was built must
    // be able to start drawing later.
    layer_->AdvanceTileAnimations(0.6);
    layer_->Update(0.6);
    Render();
    EXPECT_TRUE(CellIs(6, 0, kGreen));
    EXPECT_TRUE(CellIs(2, 1, kRed));
    EXPECT_TRUE(CellIs(0, 0, kGreen));
    EXPECT_TRUE(CellIs(3, 0, kYellow));
    EXPECT_TRUE(CellIs(1, 1, Rgba{128, 0, 127, 255}));
    // The total is now 1.1, past both frames. A looping animation would be back on its first
    // frame, with cell (6, 0) white.
    layer_->AdvanceTileAnimations(0.5);
    layer_->Update(0.5);
    Render();
    EXPECT_TRUE(CellIs(6, 0, kGreen));  // not looping: stays on its last frame
    EXPECT_TRUE(CellIs(2, 1, kRed));
}

TEST_F(TiledLayerDrawTest, EveryOrientationDrawsTheTileAsTheRendererTurnsAnImage) {
    // Tile 0 has four different quadrants, so no two of the eight orientations look alike.
    for (int o = 0; o < 8; ++o) Cell(uint32_t(o), 2, Oriented(0, o));
    ShowGrid();
    Render();
    const std::vector<Rgba> tiles = Pixels();
    // Two by hand: mirrored in x, and a quarter turn clockwise (the left column goes to the top).
    EXPECT_TRUE(Region(0, 8, 2, 10, kRed));
    EXPECT_TRUE(Region(2, 8, 4, 10, kGreen));
    EXPECT_TRUE(Region(4, 8, 6, 10, kGreen));
    EXPECT_TRUE(Region(6, 8, 8, 10, kRed));
    // Orientation 4 is the cell starting at x = 16. Red, green over white, yellow turns into
    // white, red over yellow, green.
    EXPECT_TRUE(Region(16, 8, 18, 10, kWhite));
    EXPECT_TRUE(Region(18, 8, 20, 10, kRed));
    EXPECT_TRUE(Region(18, 10, 20, 12, kGreen));
    EXPECT_TRUE(Region(16, 10, 18, 12, kYellow));

    // The layer comes out first, so that the second frame holds nothing but the reference images.
    scene_->RemoveChild(layer_.Get());
    Ref<G2DBitmap> tile0 = set_->GetItem(0)->bitmap;
    // Image o lands at (4 × o, 8), the corner of cell (o, 2), so the two frames can be compared
    // pixel by pixel.
    for (int o = 0; o < 8; ++o) scene_->AddChild(new ImageNode(tile0.Get(), float(o * 4), 8, o));
    Render();
    const std::vector<Rgba> images = Pixels();
    for (size_t i = 0; i < images.size(); ++i)
        ASSERT_TRUE(test::PixelNear(tiles[i], images[i])) << "pixel " << i % kSize << "," << i / kSize;
}

// A quarter turn swaps the drawn width and height but keeps the cell's top left corner. The 8 × 4
// cell at (0, 0) is therefore covered only up to x = 4, and the cell below it is left empty so
// that the overhang can be seen.
TEST_F(TiledLayerDrawTest, ATurnedTileOfAWideCellStandsUpright) {
    layer_->SetCellSize(8, 4);
    Cell(0, 0, Oriented(2, 4));  // turned: 4 wide and 8 high, reaching into the row below
    Cell(1, 1, Oriented(3, 1));  // mirrored only: the cell itself
    ShowGrid();
    Render();
    EXPECT_TRUE(Region(0, 0, 4, 8, kWhite));
    EXPECT_TRUE(Region(4, 0, 8, 4, kBackground));
    EXPECT_TRUE(Region(8, 4, 16, 8, kRed));
    EXPECT_TRUE(Region(16, 0, 32, 32, kBackground));
    EXPECT_TRUE(Region(0, 8, 32, 32, kBackground));
}

TEST_F(TiledLayerDrawTest, ColourAndAlphaComeDownTheTreeIntoTheTiles) {
    Cell(0, 0, 2);  // white picture
    Cell(1, 0, 4);  // yellow colour
    Ref<Layer> parent = new Layer();
    scene_->AddChild(parent.Get());
    // Has to come before ShowGrid, which would otherwise add the layer straight to the scene.
    parent->AddChild(layer_.Get());
    ShowGrid();
    // Expected pixels are the tinted tile blended over the blue background. With both alphas at
    // 0.5 the cover is 0.25: yellow gives 0.25 × 255 = 64 in red and green, and 0.75 × 255 = 191
    // of the blue remains. White adds its own 64 to that blue and reaches 255.
    struct Case {
        const char* what;
        Color4 parentColour;
        float parentAlpha;
        Color4 colour;
        float alpha;
        Rgba picture, solid;
    } cases[] = {
        {"plain", {1, 1, 1, 1}, 1, {1, 1, 1, 1}, 1, kWhite, kYellow},
        {"the layer's own colour", {1, 1, 1, 1}, 1, {1, 0, 1, 1}, 1, Rgba{255, 0, 255, 255}, kRed},
        {"the parent's colour", {0, 1, 1, 1}, 1, {1, 1, 1, 1}, 1, Rgba{0, 255, 255, 255}, kGreen},
        {"the parent's alpha",
         {1, 1, 1, 1},
         0.5f,
         {1, 1, 1, 1},
         1,
         Rgba{128, 128, 255, 255},
         Rgba{128, 128, 127, 255}},
        {"both alphas",
         {1, 1, 1, 1},
         0.5f,
         {1, 1, 1, 1},
         0.5f,
         Rgba{64, 64, 255, 255},
         Rgba{64, 64, 191, 255}},
        {"no alpha: nothing", {1, 1, 1, 1}, 1, {1, 1, 1, 1}, 0, kBackground, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets all four inputs, so nothing carries over from the one before. No Update
        // follows; the change has to show through Render alone.
        parent->SetColor(c.parentColour.r, c.parentColour.g, c.parentColour.b, c.parentColour.a);
        parent->SetAlpha(c.parentAlpha);
        layer_->SetColor(c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        layer_->SetAlpha(c.alpha);
        Render();
        EXPECT_TRUE(CellIs(0, 0, c.picture));
        EXPECT_TRUE(CellIs(1, 0, c.solid));
    }
    // Without inheriting, the parent's colour and alpha stay out.
    parent->SetColor(0, 0, 0, 1);
    parent->SetAlpha(0.25f);
    layer_->SetFlags(RenderableObject::kFlagInheritAlpha | RenderableObject::kFlagInheritColor, false);
    // The last case left the alpha at 0. If the parent still counted, the white tile would come
    // out as black at a quarter cover, (0, 0, 191).
    layer_->SetAlpha(1);
    Render();
    EXPECT_TRUE(CellIs(0, 0, kWhite));
    layer_->SetVisible(false);
    Render();
    EXPECT_TRUE(CellIs(0, 0, kBackground));
}

TEST_F(TiledLayerDrawTest, PicturesSpreadOverPagesOrGoneDrawNothing) {
    Cell(0, 0, 2);
    Cell(1, 0, 4);
    ShowGrid();
    Render();
    ASSERT_TRUE(CellIs(0, 0, kWhite));

    G2DAtlas other;
    Ref<G2DBitmap> elsewhere = Load(other, 4, 4, std::vector<Rgba>(16, kGreen));
    ASSERT_TRUE(elsewhere);
    // No cell names item 7. A picture on a second page anywhere in the set is enough to stop the
    // whole layer, the solid yellow cell included.
    set_->SetItem(7, elsewhere.Get());
    // The set has changed, not the grid, so the layer is marked by hand to have its chunks built
    // again from the set.
    layer_->MarkGridChanged();
    Render();
    EXPECT_TRUE(Region(0, 0, kSize, kSize, kBackground));

    // Its page gone, the stray picture no longer counts: the rest draws again.
    other.Clear();
    layer_->MarkGridChanged();
    Render();
    EXPECT_TRUE(CellIs(0, 0, kWhite));
    // The set's own page gone without a rebuild: the pictures draw nothing, the colours stay.
    atlas_.Clear();
    Render();
    EXPECT_TRUE(CellIs(0, 0, kBackground));
    // A chunk counts its picture and colour indices separately, so the solid cells can be drawn
    // without the page.
    EXPECT_TRUE(CellIs(1, 0, kYellow));
}

TEST_F(TiledLayerDrawTest, OnlyChunksInTheViewAreDrawnOneCallEach) {
    // 64 × 64 white cells of 4 pixels: four chunks of 128 × 128.
    std::vector<uint32_t> cells(64 * 64, 2);
    ASSERT_TRUE(layer_->SetGrid(cells.data(), cells.size(), 64, 64));
    // The grid went in directly, without ShowGrid, so the layer is added to the scene by hand.
    scene_->AddChild(layer_.Get());
    // The inner chunk borders lie 128 pixels from the layer's corner. At (-100, 0) the vertical
    // one is at x = 28, inside the 32-pixel view, so two chunks show; at (-112, -112) both are at
    // 16, so all four do. At (-300, 0) the layer already ends at x = -44.
    struct Case {
        float x, y;
        int draws;
    } cases[] = {{0, 0, 1}, {-130, -10, 1}, {-100, 0, 2}, {-112, -112, 4}, {-300, 0, 0}, {40, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        layer_->SetPosition(c.x, c.y);
        test::ResetGlCalls();
        Render();
        // The cells are all pictures from one page, so each visible chunk needs a single call.
        EXPECT_EQ(test::GlCalls().drawElements, c.draws);
        EXPECT_TRUE(Region(0, 0, kSize, kSize, c.draws ? kWhite : kBackground));
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
