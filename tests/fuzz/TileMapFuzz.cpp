// Tile maps: grids, their sizes and tile animations come from map files.
//   input: flags (u8: bit 0 animations loop, bit 1 animations on, bit 2 a picture on a second page),
//   columns, rows (u16 each), cell width, height (u8 each), animation count (u8), per animation a
//   frame count (u8) and frames (tile code u32, duration as float bits u32), a time step (double
//   bits, u64), then the cell codes (u32 each)
// The grid is taken only when the codes given cover it; every chunk's indices stay inside its
// vertices, and stepping the animations and rewriting their cells ends and keeps that so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/gkro/render/G2DAtlas.h"
#include "framework/gkro/scene/TiledLayer.h"
#include "tests/framework/gkro/render/AtlasTestKit.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using tw::GKro::TiledGrid;
using tw::GKro::TiledLayer;

uint32_t U32(kro_fuzz::FuzzInput& in) {
    uint32_t high = in.U16();
    return (high << 16) | in.U16();
}

void CheckChunks(const TiledLayer& layer) {
    size_t cells = 0;
    for (const TiledGrid& chunk : layer.GetChunks()) {
        const size_t count = size_t(chunk.Columns()) * chunk.Rows();
        cells += count;
        KRO_FUZZ_CHECK(count > 0 && chunk.Columns() <= TiledLayer::kChunkColumns &&
                       chunk.Rows() <= TiledLayer::kChunkRows);
        KRO_FUZZ_CHECK(chunk.vertices.size() == 4 * count && chunk.indices.size() == 6 * count);
        KRO_FUZZ_CHECK(chunk.pictureIndexCount >= 0 && chunk.colorIndexCount >= 0);
        KRO_FUZZ_CHECK(size_t(chunk.pictureIndexCount) + size_t(chunk.colorIndexCount) <=
                       chunk.indices.size());
        const tw::G2DMesh meshes[2] = {chunk.PictureMesh(), chunk.ColorMesh()};
        for (const tw::G2DMesh& mesh : meshes)
            for (int i = 0; i < mesh.indexCount; ++i)
                KRO_FUZZ_CHECK(mesh.indices[mesh.indexOffset + i] < chunk.vertices.size());
    }
    KRO_FUZZ_CHECK(cells == size_t(layer.GetColumns()) * layer.GetRows());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tw::test::AtlasTestScope scope;  // pages in memory: no GL needed
    kro_fuzz::FuzzInput in(data, size);
    const uint8_t flags = in.U8();
    const uint32_t columns = in.U16(), rows = in.U16();
    const uint32_t cellWidth = in.U8(), cellHeight = in.U8();

    G2DAtlas atlas, other;
    tw::test::PictureFile picture = tw::test::PatternPicture(16, 16);
    tw::Ref<tw::GKro::TileSet> set = new tw::GKro::TileSet();
    set->SetImage(tw::Ref<tw::G2DBitmap>(atlas.LoadBitmap(picture.data(), picture.size(), 0)).Get(), 4, 4);
    set->SetColorItem(16, 0x80FF0000u);
    set->EnsureItemCount(19);
    if (flags & 4)
        set->SetItem(19, tw::Ref<tw::G2DBitmap>(other.LoadBitmap(picture.data(), picture.size(), 0)).Get());

    tw::Ref<TiledLayer> layer = new TiledLayer();
    layer->SetTileSet(set.Get());
    layer->SetCellSize(cellWidth, cellHeight);
    const int animations = in.U8();
    for (int a = 0; a < animations; ++a) {
        std::vector<tw::GKro::TileAnimationFrame> frames(in.U8());
        for (tw::GKro::TileAnimationFrame& f : frames) {
            f.tileCode = U32(in);
            const uint32_t bits = U32(in);
            std::memcpy(&f.duration, &bits, sizeof bits);
        }
        tw::Ref<tw::GKro::TileFrameBuffer> buffer =
            tw::GKro::TileFrameBuffer::Copy(frames.data(), frames.size());
        const int index = layer->AddTileAnimation(buffer.Get());
        KRO_FUZZ_CHECK(index == a);
        layer->GetTileAnimation(size_t(index))->SetLooping(flags & 1);
        layer->GetTileAnimation(size_t(index))->SetRunning(true);
    }
    layer->SetAnimationsOn(flags & 2);
    const uint64_t stepBits = (uint64_t(U32(in)) << 32) | U32(in);
    double step;
    std::memcpy(&step, &stepBits, sizeof step);

    std::vector<uint32_t> cells(in.Remaining() / 4);
    for (uint32_t& c : cells) c = U32(in);
    const bool taken = layer->SetGrid(cells.data(), cells.size(), columns, rows);
    KRO_FUZZ_CHECK(taken == (uint64_t(columns) * rows <= cells.size()));
    layer->Update(0);
    CheckChunks(*layer);
    for (int i = 0; i < 3; ++i) {
        layer->AdvanceTileAnimations(step);
        layer->Update(step);
        CheckChunks(*layer);
    }
    for (size_t a = 0; a < layer->GetTileAnimationCount(); ++a) {
        const tw::GKro::TileAnimation* animation = layer->GetTileAnimation(a);
        KRO_FUZZ_CHECK(animation->GetFrameCount() == 0 ||
                       animation->GetFrameIndex() < animation->GetFrameCount());
    }
    return 0;
}
