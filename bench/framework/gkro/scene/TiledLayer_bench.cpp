// Per-frame cost of a tiled layer's animated cells: a 256 x 256 map (64 chunks) with one cell in
// a hundred animated, spread over every chunk (water and torches across a whole map).
//
// Reference in the same run: the full rebuild of every chunk's mesh that a colour change or a
// new grid costs. Between rebuilds only the animated quads are rewritten (a chunk's index lists
// are laid again only when a cell's kind changed), so a frame's refresh must stay under a quarter
// of a rebuild (about a hundredth here: the frames are colours both).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Ratios.h"
#include "framework/gkro/scene/TiledLayer.h"

namespace {

using tw::GKro::TiledLayer;

const uint32_t kSide = 256;

// Solid-colour tiles keep the map free of atlas pages; their quads take the same walk.
tw::Ref<TiledLayer> MakeMap() {
    tw::Ref<tw::GKro::TileSet> set = new tw::GKro::TileSet();
    for (int i = 0; i < 8; ++i) set->SetColorItem(i, 0xFF000000u | uint32_t(i * 0x203040));
    tw::Ref<TiledLayer> layer = new TiledLayer();
    layer->SetTileSet(set.Get());
    layer->SetCellSize(16, 16);
    const tw::GKro::TileAnimationFrame frames[2] = {{1, 0.25f}, {2 | 1u << 15, 0.25f}};
    tw::Ref<tw::GKro::TileFrameBuffer> buffer = tw::GKro::TileFrameBuffer::Copy(frames, 2);
    layer->AddTileAnimation(buffer.Get());
    layer->GetTileAnimation(0)->SetLooping(true);
    layer->GetTileAnimation(0)->SetRunning(true);
    layer->SetAnimationsOn(true);
    std::vector<uint32_t> cells(kSide * kSide);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = i % 100 == 7 ? (TiledLayer::kCellAnimated | 0) : uint32_t(i % 8) | uint32_t(i % 3) << 16;
    layer->SetGrid(cells.data(), cells.size(), kSide, kSide);
    layer->RebuildChunks();
    return layer;
}

void BM_RefreshAnimatedCells(benchmark::State& state) {
    tw::Ref<TiledLayer> layer = MakeMap();
    for (auto _ : state) {
        layer->AdvanceTileAnimations(0.3);
        layer->Update(0.3);
        benchmark::DoNotOptimize(layer->GetChunks().data());
    }
}
BENCHMARK(BM_RefreshAnimatedCells);

void BM_RebuildAllChunks(benchmark::State& state) {
    tw::Ref<TiledLayer> layer = MakeMap();
    for (auto _ : state) {
        layer->AdvanceTileAnimations(0.3);
        layer->MarkGridChanged();
        layer->Update(0.3);
        benchmark::DoNotOptimize(layer->GetChunks().data());
    }
}
BENCHMARK(BM_RebuildAllChunks);

}  // namespace

KRO_BENCHMARK_MAIN_WITH_RATIOS({"BM_RefreshAnimatedCells", "BM_RebuildAllChunks", 0.25})
