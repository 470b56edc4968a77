/*
 * Drives a region of half-open rectangles through unions and subtractions and compares it with a
 * much simpler model, a flat grid of cells. Each random step changes both, then Matches walks the
 * region's rectangles in index order to check their ordering, their coverage and the bounding box.
 * A second test cuts pieces out of one rectangle and puts them back, which must collapse to a
 * single rectangle again. The random sequence has a fixed seed, so a failing round and step can be
 * replayed.
 */
#include "framework/gkro/render/G2DRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kSide = 40;

// The region against a plain grid of covered cells, after each step of a seeded sequence of
// unions and subtractions: the same cells, and the banded form holds.
struct Grid {
    std::vector<bool> cells = std::vector<bool>(kSide * kSide, false);
    void Apply(const G2DRect16& r, bool on) {
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x) cells[y * kSide + x] = on;
    }
};

::testing::AssertionResult Matches(const G2DRegion& region, const Grid& grid) {
    // Counts rather than flags, so a cell covered by two rectangles shows up as 2 and fails the
    // comparison with the grid below.
    std::vector<int> covered(kSide * kSide, 0);
    for (int i = 0; i < region.Count(); ++i) {
        const G2DRect16& r = region.At(i);
        if (r.IsEmpty()) return ::testing::AssertionFailure() << "empty rectangle " << i;
        for (int y = r.y1; y < r.y2; ++y)
            for (int x = r.x1; x < r.x2; ++x) ++covered[y * kSide + x];
        if (i > 0) {
            const G2DRect16& p = region.At(i - 1);
            bool sameBand = p.y1 == r.y1;
            // Spans in a band need a real gap between them: 0-4 and 4-8 touch, so p.x2 >= r.x1
            // rejects them, because the banded form holds them as 0-8.
            if (sameBand && (p.y2 != r.y2 || p.x2 >= r.x1))
                return ::testing::AssertionFailure() << "band broken at " << i;
            if (!sameBand && p.y2 > r.y1) return ::testing::AssertionFailure() << "bands overlap at " << i;
        }
    }
    // Two bands that meet never hold the same spans: they would have been one.
    std::vector<std::vector<std::pair<int, int>>> spans;
    std::vector<std::pair<int, int>> extents;
    for (int i = 0; i < region.Count(); ++i) {
        const G2DRect16& r = region.At(i);
        if (extents.empty() || extents.back().first != r.y1) {
            spans.emplace_back();
            extents.push_back({r.y1, r.y2});
        }
        spans.back().push_back({r.x1, r.x2});
    }
    for (size_t b = 1; b < spans.size(); ++b)
        if (extents[b - 1].second == extents[b].first && spans[b - 1] == spans[b])
            return ::testing::AssertionFailure() << "bands " << b - 1 << " and " << b << " should be one";
    for (int c = 0; c < kSide * kSide; ++c)
        if (covered[c] != (grid.cells[c] ? 1 : 0))
            return ::testing::AssertionFailure()
                   << "cell " << c % kSide << "," << c / kSide << " covered " << covered[c] << " times";
    // Starts inside out, so the first covered cell sets all four edges. Right and bottom take +1
    // because they are exclusive.
    G2DRect16 box = {kSide, kSide, 0, 0};
    for (int c = 0; c < kSide * kSide; ++c)
        if (grid.cells[c]) {
            box.x1 = std::min<uint16_t>(box.x1, c % kSide);
            box.y1 = std::min<uint16_t>(box.y1, c / kSide);
            box.x2 = std::max<uint16_t>(box.x2, c % kSide + 1);
            box.y2 = std::max<uint16_t>(box.y2, c / kSide + 1);
        }
    // With no cell covered the box is still inside out, so bounds are compared only for a region
    // that has rectangles.
    if (!region.IsEmpty() && !(region.Bounds() == box))
        return ::testing::AssertionFailure() << "bounds differ";
    return ::testing::AssertionSuccess();
}

TEST(G2DRegionTest, UnionsAndSubtractionsCoverWhatAGridDoes) {
    std::mt19937 random(20260);
    for (int round = 0; round < 40; ++round) {
        G2DRegion region;
        Grid grid;
        region.Set({0, 0, kSide, kSide});
        grid.Apply({0, 0, kSide, kSide}, true);
        for (int step = 0; step < 30; ++step) {
            uint16_t x1 = uint16_t(random() % kSide), y1 = uint16_t(random() % kSide);
            // The +1 lets a rectangle reach the far edge or have no width: with x1 = 39 the
            // remainder is 0 or 1, giving x2 = 39 or 40.
            uint16_t x2 = uint16_t(x1 + random() % (kSide - x1 + 1)),
                     y2 = uint16_t(y1 + random() % (kSide - y1 + 1));
            bool add = random() % 3 == 0;
            if (add)
                region.Union({x1, y1, x2, y2});
            else
                region.Subtract({x1, y1, x2, y2});
            grid.Apply({x1, y1, x2, y2}, add);
            ASSERT_TRUE(Matches(region, grid)) << "round " << round << " step " << step;
        }
    }
}

TEST(G2DRegionTest, GivingBackEveryPieceRestoresTheOneRectangle) {
    G2DRegion region;
    const G2DRect16 page = {0, 0, 64, 64};
    region.Set(page);
    const G2DRect16 pieces[] = {
        {0, 0, 16, 8}, {16, 0, 40, 24}, {0, 8, 8, 64}, {40, 40, 64, 64}, {20, 30, 30, 50}};
    for (const G2DRect16& p : pieces) region.Subtract(p);
    EXPECT_FALSE(region.Equals(page));
    for (const G2DRect16& p : pieces) region.Union(p);
    EXPECT_TRUE(region.Equals(page));
    EXPECT_EQ(region.Count(), 1);
    region.Subtract({10, 10, 10, 20});  // empty: nothing changes
    EXPECT_TRUE(region.Equals(page));
}

}  // namespace
