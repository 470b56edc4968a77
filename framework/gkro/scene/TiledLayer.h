#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/scene/SharedArray.h"
#include "framework/gkro/scene/TileAnimation.h"
#include "framework/gkro/scene/TileSet.h"

class G2DAtlasPage;

namespace tw {
namespace GKro {

using TileCodeBuffer = SharedArray<uint32_t>;

// One chunk of a tiled layer's grid: a mesh of four vertices per cell, drawn in one call. The
// index block holds six indices per cell: those of pictures from the front (drawn with the
// common page), those of solid colours from the back (drawn with the renderer's white texture).
struct TiledGrid {
    // What a cell's quad was built as.
    enum CellKind : uint8_t { kCellNone = 0, kCellColor = 1, kCellPicture = 2 };

    std::vector<G2DVertex> vertices;      // 4 per cell, made on the first build and reused
    std::vector<uint16_t> indices;        // 6 per cell
    std::vector<uint8_t> cellKinds;       // per cell, rows outer
    std::vector<uint16_t> animatedCells;  // positions in cellKinds of the animated cells
    int pictureIndexCount = 0;            // from indices[0]
    int colorIndexCount = 0;              // ending at indices.back()
    bool hasAnimatedCells = false;
    Rect bounds;                                                        // in layer coordinates
    uint32_t firstColumn = 0, firstRow = 0, endColumn = 0, endRow = 0;  // ends exclusive

    uint32_t Columns() const { return endColumn - firstColumn; }
    uint32_t Rows() const { return endRow - firstRow; }
    G2DMesh PictureMesh() const;
    G2DMesh ColorMesh() const;
};

// A layer that draws a rectangular grid of cells, each naming a tile of its tile set with an
// orientation, or a tile animation. The grid is cut into chunks of 32 × 32 cells with one mesh
// each; the meshes are rebuilt when the layer is told the grid, the set, the colour or the alpha
// changed, and between rebuilds only animated cells are rewritten.
//
// A cell code (32 bits): bits 0-15 the index, bits 16-18 the orientation code, bit 19 animated (the
// index then names a tile animation, whose current frame gives the tile and orientation). A cell
// whose tile is empty or missing (an index outside the set or the animations, an animation
// without frames) draws nothing. All pictures of the set must share one atlas page: when they
// are spread over several, the layer draws nothing.
class TiledLayer : public Layer {
    TW_DECLARE_CLASS(TiledLayer)
  public:
    enum : uint32_t {
        kCellIndexMask = 0xFFFF,
        kCellOrientationShift = 16,
        kCellOrientationMask = 0x7,
        kCellAnimated = 1u << 19,
    };
    enum : uint8_t { kLayerRebuildMeshes = 0x01 };
    // 32 × 32 cells of 4 vertices keep every index of a chunk within 16 bits.
    static constexpr uint32_t kChunkColumns = 32, kChunkRows = 32;
    // Animations are named by 16 bits of a cell code.
    static constexpr size_t kMaxAnimationCount = 0x10000;

    TiledLayer() = default;

    void SetTileSet(TileSet* tileSet);
    TileSet* GetTileSet() const { return m_tileSet.Get(); }
    // The grid: columns × rows cell codes, row-major, at the start of a shared buffer that holds
    // at least that many. False, with nothing changed, when it holds fewer. Zero columns or rows
    // make an empty grid.
    bool SetGrid(TileCodeBuffer* cells, uint32_t columns, uint32_t rows);
    // The same from a copy of the first columns × rows of count codes.
    bool SetGrid(const uint32_t* cells, size_t count, uint32_t columns, uint32_t rows);
    TileCodeBuffer* GetGrid() const { return m_grid.Get(); }
    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetRows() const { return m_rows; }
    // A cell's code; 0 outside the grid.
    uint32_t GetCell(uint32_t column, uint32_t row) const;
    void SetCellSize(uint32_t width, uint32_t height);
    uint32_t GetCellWidth() const { return m_cellWidth; }
    uint32_t GetCellHeight() const { return m_cellHeight; }
    // The grid's codes or the tile set's items were changed in place: rebuild the meshes.
    void MarkGridChanged() { m_layerFlags |= kLayerRebuildMeshes; }

    // Appends an animation over the frames, stopped, not looping; its index, or −1 when the frames
    // are too many for one animation or the layer has all the animations cells can name.
    int AddTileAnimation(TileFrameBuffer* frames);
    // Null outside the list.
    TileAnimation* GetTileAnimation(size_t index);
    size_t GetTileAnimationCount() const { return m_animations.size(); }
    void ClearTileAnimations() { m_animations.clear(); }
    void SetAnimationsOn(bool on) { m_animationsOn = on ? 1 : 0; }
    bool AreAnimationsOn() const { return m_animationsOn != 0; }
    // With animations on, every running animation moves on by dt seconds; the cells follow at
    // the next update.
    void AdvanceTileAnimations(double dt);

    // Rebuilds the meshes when marked (returns whether it ran), else rewrites the animated cells.
    // The layer's own actions and children are not stepped.
    void Update(double dt) override;
    // Marks the meshes for rebuilding when the colour differs.
    void SetColor(float r, float g, float b, float a) override;
    void DrawSelf(G2DGraphics* g) override;

    // Only while marked: finds the set's common page, lays the chunks over the grid and builds
    // every chunk's mesh. Returns whether it ran.
    bool RebuildChunks();
    // With animations on, rewrites the quads of animated cells in place.
    void RefreshAnimatedChunks();

    const std::vector<TiledGrid>& GetChunks() const { return m_chunks; }
    uint8_t GetLayerFlags() const { return m_layerFlags; }

  protected:
    ~TiledLayer() override = default;

  private:
    // The colour every vertex is built with: the effective colour down the tree times the
    // effective alpha (the renderer's tint does not reach meshes).
    Color4 CurrentVertexColor() const;
    void LayChunks();
    // Writes every cell's quad, notes the animated cells, then lays the index lists.
    void BuildChunk(TiledGrid& chunk);
    // Writes the index lists again from what each cell of the chunk holds.
    void LayIndices(TiledGrid& chunk);
    // Writes the quad of cell (column, row) into vertices 4k…4k + 3; answers what it built.
    TiledGrid::CellKind BuildTileQuad(TiledGrid& chunk, size_t k, uint32_t column, uint32_t row,
                                      uint32_t code);
    // The item and orientation a cell code names now; null item when none.
    const TileSetItem* ResolveCell(uint32_t code, int* orientation) const;

    Ref<TileSet> m_tileSet;
    std::vector<TileAnimation> m_animations;
    Ref<TileCodeBuffer> m_grid;
    uint32_t m_cellWidth = 0, m_cellHeight = 0;
    uint32_t m_columns = 0, m_rows = 0;
    uint8_t m_layerFlags = kLayerRebuildMeshes;
    int32_t m_animationsOn = 0;
    std::vector<TiledGrid> m_chunks;
    // What the meshes were last built for.
    uint32_t m_chunkedColumns = 0, m_chunkedRows = 0;
    Color4 m_builtColor;
    G2DAtlasPage* m_builtPage = nullptr;
};

}  // namespace GKro
}  // namespace tw
