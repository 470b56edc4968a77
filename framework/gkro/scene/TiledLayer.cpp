/*
 * Turns a grid of cell codes into chunk meshes and draws them. Setters only mark the meshes;
 * Update or DrawSelf then runs RebuildChunks, which fixes the page and vertex colour, lays the
 * chunks if the grid's size changed, and has BuildChunk write every quad. Each code goes through
 * ResolveCell to a tile, BuildTileQuad writes its vertices and reports its kind, and LayIndices
 * uses the kinds to decide what is drawn. When nothing is marked, Update rewrites just the
 * animated cells against the page and colour of the last rebuild.
 */
#include "framework/gkro/scene/TiledLayer.h"

#include <algorithm>

#include "framework/gkro/render/G2DAtlasPage.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/Sprite.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(TiledLayer, Layer, "tw::GKro::TiledLayer")

namespace {

const int kVerticesPerCell = 4;
const int kIndicesPerCell = 6;
// The two triangles of a quad whose vertices are the source's top-left, top-right,
// bottom-right and bottom-left corners.
const uint16_t kQuadIndices[kIndicesPerCell] = {0, 1, 2, 0, 2, 3};

// Compares exactly, without a tolerance, so the smallest change in a component makes DrawSelf
// rebuild.
bool SameColor(const Color4& a, const Color4& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

G2DMesh TiledGrid::PictureMesh() const {
    G2DMesh mesh;
    mesh.vertices = vertices.data();
    mesh.indices = indices.data();
    mesh.indexCount = pictureIndexCount;
    return mesh;
}

G2DMesh TiledGrid::ColorMesh() const {
    G2DMesh mesh;
    mesh.vertices = vertices.data();
    mesh.indices = indices.data();
    // The colour indices end at the end of the list: with 6144 indices and 10 colour cells the
    // count is 60 and the offset 6084.
    mesh.indexOffset = static_cast<int>(indices.size()) - colorIndexCount;
    mesh.indexCount = colorIndexCount;
    return mesh;
}

// Marks even when the set is the same one, so setting it again after editing its items also
// rebuilds.
void TiledLayer::SetTileSet(TileSet* tileSet) {
    m_tileSet = tileSet;
    MarkGridChanged();
}

bool TiledLayer::SetGrid(TileCodeBuffer* cells, uint32_t columns, uint32_t rows) {
    // Multiplied in 64 bits: 65536 × 65536 would wrap to 0 in 32 bits and pass for an empty grid.
    // If either side is zero, both are stored as zero with a null buffer, so a null m_grid means
    // there are no cells to read.
    const uint64_t needed = static_cast<uint64_t>(columns) * rows;
    if (needed && (!cells || cells->Count() < needed)) return false;
    m_grid = needed ? cells : nullptr;
    m_columns = needed ? columns : 0;
    m_rows = needed ? rows : 0;
    MarkGridChanged();
    return true;
}

bool TiledLayer::SetGrid(const uint32_t* cells, size_t count, uint32_t columns, uint32_t rows) {
    const uint64_t needed = static_cast<uint64_t>(columns) * rows;
    if (needed > count || (needed && !cells)) return false;
    Ref<TileCodeBuffer> copy = TileCodeBuffer::Copy(cells, static_cast<size_t>(needed));
    return copy && SetGrid(copy.Get(), columns, rows);
}

uint32_t TiledLayer::GetCell(uint32_t column, uint32_t row) const {
    // This test also covers the null buffer of an empty grid, whose sides are both 0.
    if (column >= m_columns || row >= m_rows) return 0;
    return m_grid->Data()[static_cast<size_t>(row) * m_columns + column];
}

void TiledLayer::SetCellSize(uint32_t width, uint32_t height) {
    if (width == m_cellWidth && height == m_cellHeight) return;
    m_cellWidth = width;
    m_cellHeight = height;
    MarkGridChanged();
}

int TiledLayer::AddTileAnimation(TileFrameBuffer* frames) {
    if (m_animations.size() >= kMaxAnimationCount) return -1;
    TileAnimation animation;
    if (!animation.SetFrames(frames)) return -1;
    // Adding does not mark the meshes. Cells that already name this index are in their chunk's
    // animated list, so they pick the animation up at the next refresh with animations on, or at
    // the next rebuild.
    m_animations.push_back(animation);
    return static_cast<int>(m_animations.size() - 1);
}

TileAnimation* TiledLayer::GetTileAnimation(size_t index) {
    // Points into the vector, so adding or clearing animations can leave an earlier pointer
    // dangling.
    return index < m_animations.size() ? &m_animations[index] : nullptr;
}

void TiledLayer::AdvanceTileAnimations(double dt) {
    if (m_animations.empty() || !m_animationsOn) return;
    for (TileAnimation& animation : m_animations) animation.Advance(dt);
}

void TiledLayer::Update(double) {
    if (IsDetached()) return;
    // A rebuild has already written the animated cells with their current frames, so the refresh
    // is needed only when none ran.
    if (!RebuildChunks()) RefreshAnimatedChunks();
}

void TiledLayer::SetColor(float r, float g, float b, float a) {
    if (m_color.r == r && m_color.g == g && m_color.b == b && m_color.a == a) return;
    RenderableObject::SetColor(r, g, b, a);
    MarkGridChanged();
}

// Red, green and blue are multiplied by the alpha as well: colour (1, 0.5, 0, 1) at effective
// alpha 0.5 gives (0.5, 0.25, 0, 0.5).
Color4 TiledLayer::CurrentVertexColor() const {
    const float alpha = GetEffectiveAlpha(this);
    const Color4 c = GetEffectiveColor(this);
    return {c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha};
}

// Code 0x00030005 names item 5 with orientation 3; 0x00080002 has the animated bit, so it names
// animation 2 and the orientation bits of the code are ignored in favour of the frame's. The
// orientation may stay unwritten when the result is null.
const TileSetItem* TiledLayer::ResolveCell(uint32_t code, int* orientation) const {
    if (!m_tileSet) return nullptr;
    const size_t index = code & kCellIndexMask;
    if (!(code & kCellAnimated)) {
        *orientation = static_cast<int>((code >> kCellOrientationShift) & kCellOrientationMask);
        return m_tileSet->GetItem(static_cast<int>(index));
    }
    if (index >= m_animations.size()) return nullptr;
    const TileAnimationFrame* frame = m_animations[index].GetCurrentFrame();
    if (!frame) return nullptr;
    *orientation = frame->GetOrientation();
    return m_tileSet->GetItem(frame->GetItem());
}

void TiledLayer::LayChunks() {
    m_chunks.clear();
    m_chunkedColumns = m_columns;
    m_chunkedRows = m_rows;
    if (!m_columns || !m_rows) return;
    // One chunk per started block of cells: never more chunks than the grid has cells.
    // (Rounded up without adding first: a side near 2^32 must not wrap to a few chunks.)
    const size_t across = m_columns / kChunkColumns + (m_columns % kChunkColumns != 0);
    const size_t down = m_rows / kChunkRows + (m_rows % kChunkRows != 0);
    // A grid of 70 × 40 cells gives 3 × 2 = 6 chunks, filled below in the same row-by-row order.
    m_chunks.resize(across * down);
    size_t i = 0;
    // The step is cut to what remains, so the counter lands exactly on m_rows (0, 32, 64, then 70)
    // and cannot wrap past 2^32.
    for (uint32_t row = 0; row < m_rows; row += std::min(kChunkRows, m_rows - row)) {
        const uint32_t rows = std::min(kChunkRows, m_rows - row);
        for (uint32_t column = 0; column < m_columns; column += std::min(kChunkColumns, m_columns - column)) {
            TiledGrid& chunk = m_chunks[i++];
            chunk.firstColumn = column;
            chunk.firstRow = row;
            chunk.endColumn = column + std::min(kChunkColumns, m_columns - column);
            chunk.endRow = row + rows;
        }
    }
}

bool TiledLayer::RebuildChunks() {
    if (!(m_layerFlags & kLayerRebuildMeshes)) return false;
    if (m_tileSet) m_tileSet->UpdateCommonPage();
    // Page and colour must be set before any chunk is built, because BuildTileQuad reads both.
    // They also stay fixed for later refreshes, so old and rewritten quads in a mesh agree.
    m_builtPage = m_tileSet ? m_tileSet->GetCommonPage() : nullptr;
    m_builtColor = CurrentVertexColor();
    // Changes that keep the grid's size keep the chunks too, and with them their vertex and index
    // buffers.
    if (m_chunkedColumns != m_columns || m_chunkedRows != m_rows) LayChunks();
    for (TiledGrid& chunk : m_chunks) {
        const float x = static_cast<float>(m_cellWidth) * chunk.firstColumn;
        const float y = static_cast<float>(m_cellHeight) * chunk.firstRow;
        chunk.bounds = Rect(x, y, x + static_cast<float>(m_cellWidth) * chunk.Columns(),
                            y + static_cast<float>(m_cellHeight) * chunk.Rows());
        BuildChunk(chunk);
    }
    m_layerFlags &= static_cast<uint8_t>(~kLayerRebuildMeshes);
    return true;
}

// Between rebuilds only the animated cells' quads are written again; the index lists are laid
// again only in a chunk where a cell's kind changed (a frame with a picture after a colour).
void TiledLayer::RefreshAnimatedChunks() {
    // Relies on the chunks matching the grid: Update comes here only when no rebuild was pending,
    // since after a change of size the old chunks would give wrong positions in the new buffer.
    if (m_animations.empty() || !m_animationsOn || !m_grid) return;
    const uint32_t* grid = m_grid->Data();
    for (TiledGrid& chunk : m_chunks) {
        if (!chunk.hasAnimatedCells) continue;
        const uint32_t columns = chunk.Columns();
        bool kindsChanged = false;
        for (const uint16_t k : chunk.animatedCells) {
            // Uses the chunk's own width, as chunks at the right edge may be narrower: k = 37 is
            // column 5, row 1 in a chunk 32 wide, but column 1, row 6 in one 6 wide.
            const uint32_t column = chunk.firstColumn + k % columns, row = chunk.firstRow + k / columns;
            const uint8_t kind =
                BuildTileQuad(chunk, k, column, row, grid[static_cast<size_t>(row) * m_columns + column]);
            kindsChanged |= kind != chunk.cellKinds[k];
            chunk.cellKinds[k] = kind;
        }
        if (kindsChanged) LayIndices(chunk);
    }
}

void TiledLayer::BuildChunk(TiledGrid& chunk) {
    const size_t cells = static_cast<size_t>(chunk.Columns()) * chunk.Rows();
    if (chunk.vertices.size() != cells * kVerticesPerCell) {
        chunk.vertices.assign(cells * kVerticesPerCell, G2DVertex{});
        chunk.indices.assign(cells * kIndicesPerCell, 0);
        chunk.cellKinds.assign(cells, TiledGrid::kCellNone);
    }
    const uint32_t* grid = m_grid ? m_grid->Data() : nullptr;
    chunk.animatedCells.clear();
    size_t k = 0;
    for (uint32_t row = chunk.firstRow; row < chunk.endRow; ++row) {
        for (uint32_t column = chunk.firstColumn; column < chunk.endColumn; ++column, ++k) {
            const uint32_t code = grid[static_cast<size_t>(row) * m_columns + column];
            // A chunk has at most 1024 cells, so k fits 16 bits.
            if (code & kCellAnimated) chunk.animatedCells.push_back(static_cast<uint16_t>(k));
            chunk.cellKinds[k] = BuildTileQuad(chunk, k, column, row, code);
        }
    }
    chunk.hasAnimatedCells = !chunk.animatedCells.empty();
    LayIndices(chunk);
}

// Pictures' quads from the front of the index list, colours' from its back.
void TiledLayer::LayIndices(TiledGrid& chunk) {
    // Each cell takes at most one block of six, so the two ends cannot cross. Four cells built as
    // picture, colour, none, picture use indices 0-11 and 18-23; 12-17 keep old values but lie
    // outside both counts.
    size_t front = 0, back = chunk.indices.size();
    for (size_t k = 0; k < chunk.cellKinds.size(); ++k) {
        uint16_t* out = nullptr;
        if (chunk.cellKinds[k] == TiledGrid::kCellPicture) {
            out = &chunk.indices[front];
            front += kIndicesPerCell;
        } else if (chunk.cellKinds[k] == TiledGrid::kCellColor) {
            back -= kIndicesPerCell;
            out = &chunk.indices[back];
        }
        if (!out) continue;
        // Cell 2 starts at vertex 8 and gets 8, 9, 10, 8, 10, 11.
        const uint16_t first = static_cast<uint16_t>(k * kVerticesPerCell);
        for (int i = 0; i < kIndicesPerCell; ++i) out[i] = static_cast<uint16_t>(first + kQuadIndices[i]);
    }
    chunk.pictureIndexCount = static_cast<int>(front);
    chunk.colorIndexCount = static_cast<int>(chunk.indices.size() - back);
}

TiledGrid::CellKind TiledLayer::BuildTileQuad(TiledGrid& chunk, size_t k, uint32_t column, uint32_t row,
                                              uint32_t code) {
    int orientation = 0;
    const TileSetItem* item = ResolveCell(code, &orientation);
    // The cell's old vertices stay in place; they are not drawn because LayIndices gives this kind
    // no indices.
    if (!item) return TiledGrid::kCellNone;
    const G2DBitmap* bitmap = item->kind == TileSetItem::kBitmap ? item->bitmap.Get() : nullptr;
    // A picture draws only from the page the layer draws with (not one that is gone).
    const bool picture = bitmap && m_builtPage && bitmap->GetPage() == m_builtPage;
    if (!picture && item->kind != TileSetItem::kColor) return TiledGrid::kCellNone;

    G2DVertex* quad = &chunk.vertices[k * kVerticesPerCell];
    const float x = static_cast<float>(column) * m_cellWidth, y = static_cast<float>(row) * m_cellHeight;
    const bool turned = orientation >= OrientationTurn90Clockwise;
    // Orientations from OrientationTurn90Clockwise up swap the sides: a 32 × 16 cell then gives a
    // quad 16 wide and 32 high from the same top-left corner.
    const float w = static_cast<float>(turned ? m_cellHeight : m_cellWidth);
    const float h = static_cast<float>(turned ? m_cellWidth : m_cellHeight);
    // Destination corners: top-left, top-right, bottom-right, bottom-left.
    const float dx[4] = {x, x + w, x + w, x};
    const float dy[4] = {y, y, y + h, y + h};
    const Color4& c = m_builtColor;
    for (int from = 0; from < kVerticesPerCell; ++from) {
        // The vertex keeps the texture coordinates of its source corner and only its position
        // moves, so the index pattern is the same for every orientation.
        const int to = OrientationCornerLandsAt(orientation, from);
        G2DVertex& v = quad[from];
        v.x = dx[to];
        v.y = dy[to];
        v.z = m_z;
        if (picture) {
            const G2DRect16& r = bitmap->GetRect();
            // Taken as floats so the divisions below are not whole-number ones: a left edge at 64
            // on a page 256 wide gives u = 0.25.
            const float pw = m_builtPage->GetWidth(), ph = m_builtPage->GetHeight();
            v.u = (from == 0 || from == 3 ? r.x1 : r.x2) / pw;
            v.v = (from < 2 ? r.y1 : r.y2) / ph;
            v.r = c.r;
            v.g = c.g;
            v.b = c.b;
            v.a = c.a;
        } else {
            // Drawn with the white texture: any coordinate samples white. Straight ARGB, carried
            // premultiplied as the renderer's fills are.
            const float a = static_cast<float>(item->argb >> 24) / 255.0f;
            v.u = v.v = 0.5f;
            // For 0x80FF0000, a is 128 / 255, about 0.502, so red becomes 0.502 × c.r and green
            // and blue 0.
            v.r = static_cast<float>((item->argb >> 16) & 0xFF) / 255.0f * a * c.r;
            v.g = static_cast<float>((item->argb >> 8) & 0xFF) / 255.0f * a * c.g;
            v.b = static_cast<float>(item->argb & 0xFF) / 255.0f * a * c.b;
            v.a = a * c.a;
        }
    }
    return picture ? TiledGrid::kCellPicture : TiledGrid::kCellColor;
}

void TiledLayer::DrawSelf(G2DGraphics* g) {
    m_flags |= kFlagDrawn;
    if (!IsVisible() || !(GetEffectiveAlpha(this) > 0)) return;
    // Alpha and colour come down the tree into the vertices: a change anywhere above rebuilds.
    if (!SameColor(CurrentVertexColor(), m_builtColor)) MarkGridChanged();
    // Also covers a layer drawn before its first update, or changed since the last one.
    RebuildChunks();
    // With pictures on several pages the solid colours are left out as well.
    if (m_tileSet && !m_tileSet->HasOnePage()) return;
    // The page may have gone since the build (its atlas cleared): the pictures then draw nothing.
    G2DAtlasPage* page = m_tileSet ? m_tileSet->GetCommonPage() : nullptr;
    // The texture coordinates were computed for m_builtPage, so another page must not be used with
    // them. Without a page texture the colour cells are still drawn.
    Texture* pageTexture = page && page == m_builtPage ? page->GetTexture()->GetTexture() : nullptr;

    g->ResetBoundTexture();
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    const Matrix4x4& top = GetTopMatrix();
    g->SetMatrix(top);
    for (const TiledGrid& chunk : m_chunks) {
        // Chunks out of view are skipped whole; a visible one costs at most two draw calls, its
        // pictures first and then its colours.
        if (!IsRectVisible(top, chunk.bounds, m_z)) continue;
        if (pageTexture && chunk.pictureIndexCount) g->DrawMesh(pageTexture, chunk.PictureMesh());
        if (chunk.colorIndexCount) g->DrawMesh(g->GetWhiteTexture(), chunk.ColorMesh());
    }
}

}  // namespace GKro
}  // namespace tw
