/*
 * Arranges items in a grid whose columns, rows or both are fixed; a count of zero is worked out
 * from the number of items. GetCellOf maps an item's position among the non-excluded ones to a
 * cell, and measuring and placing both rely on it, so they agree on where an item belongs. Column
 * and row extents come either from the items' natural sizes or from weighted shares of the given
 * rectangle. The weights sit in one array, columns first and rows after them, which SetDimensions
 * resizes and resets, so weights have to be set after the dimensions.
 */
#include "framework/gkro/ui/GridLayout.h"

#include <algorithm>
#include <numeric>

#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(GridLayout, LayoutWithItems, "tw::GKro::GridLayout")

namespace {

constexpr float U = kUnboundedSize;

// Rounds up so that a partly filled line counts: 7 items in 3 columns need (7 + 2) / 3 = 3 rows. A
// zero divisor gives 0.
int CeilDiv(int n, int d) { return d > 0 ? (n + d - 1) / d : 0; }

// Widths from weights: the share of the extent, 0 for all when the weights add up to nothing.
std::vector<float> Shares(float extent, const std::vector<float>& weights) {
    // An extent of 300 with weights 1 and 2 splits into 100 and 200.
    const float sum = std::accumulate(weights.begin(), weights.end(), 0.0f);
    std::vector<float> out(weights.size(), 0.0f);
    if (sum > 0)
        for (size_t i = 0; i < weights.size(); ++i) out[i] = extent * weights[i] / sum;
    return out;
}

// Weighted natural sizes: every entry becomes r × weight with r the largest size / weight.
void Weigh(std::vector<float>* sizes, const std::vector<float>& weights) {
    // Sizes 40 and 60 with weights 1 and 2 give r = max(40, 30) = 40 and become 40 and 80, so each
    // weighted entry still fits its size. An entry of weight 0 is left out of r and ends up 0.
    float r = 0;
    for (size_t i = 0; i < sizes->size(); ++i)
        if (weights[i] > 0) r = std::max(r, (*sizes)[i] / weights[i]);
    // Keeps an unbounded size over a small weight from pushing the ratio past the unbounded value.
    r = std::min(r, U);
    for (size_t i = 0; i < sizes->size(); ++i) (*sizes)[i] = r * weights[i];
}

// Several unbounded entries still add up to just the unbounded size.
float CappedSum(const std::vector<float>& v) {
    return std::min(std::accumulate(v.begin(), v.end(), 0.0f), U);
}

}  // namespace

void GridLayout::SetDimensions(int columns, int rows) {
    // At least one axis has to be fixed for a cell to be computed, so with neither given the grid
    // becomes a single column that grows downwards.
    if (columns < 1 && rows < 1) {
        columns = 1;
        rows = 0;
    }
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    m_weights.assign(size_t(m_columns) + size_t(m_rows), GridLayoutRowColumn{});
}

void GridLayout::SetColumnWeight(int index, float weight) {
    // A derived axis has a fixed count of 0, so weights set on it are ignored and its lines keep
    // the getter's default of 1.
    if (index >= 0 && index < m_columns && size_t(index) < m_weights.size())
        m_weights[size_t(index)].weight = weight;
}

void GridLayout::SetRowWeight(int index, float weight) {
    // With 3 columns, row 1 is entry 4. A negative index wraps here, but the range test below
    // rejects it before the value is used.
    const size_t at = size_t(m_columns) + size_t(index);
    if (index >= 0 && index < m_rows && at < m_weights.size()) m_weights[at].weight = weight;
}

float GridLayout::GetColumnWeight(int index) const {
    if (index < 0 || index >= m_columns || size_t(index) >= m_weights.size()) return 1.0f;
    return m_weights[size_t(index)].weight;
}

float GridLayout::GetRowWeight(int index) const {
    const size_t at = size_t(m_columns) + size_t(index);
    if (index < 0 || index >= m_rows || at >= m_weights.size()) return 1.0f;
    return m_weights[at].weight;
}

// Excluded items are dropped before numbering, so they leave no empty cell and the next item moves
// up.
std::vector<Ref<Layoutable>> GridLayout::CellItems() const {
    std::vector<Ref<Layoutable>> out;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext())
        if (!it->Params().Has(kExcluded)) out.emplace_back(it);
    return out;
}

int GridLayout::GetRowCount() const {
    return m_rows > 0 ? m_rows : CeilDiv(static_cast<int>(CellItems().size()), m_columns);
}

int GridLayout::GetColumnCount() const {
    return m_columns > 0 ? m_columns : CeilDiv(static_cast<int>(CellItems().size()), m_rows);
}

// Fixed columns fill row by row, and take precedence when both counts are fixed: with 3 columns
// item 7 is column 1, row 2. With only 3 rows fixed the fill goes down the columns, and item 7 is
// column 2, row 1.
void GridLayout::GetCellOf(int index, int* column, int* row) const {
    *column = *row = 0;
    if (index < 0) return;
    if (m_columns < 1) {
        if (m_rows < 1) return;
        *column = index / m_rows;
        *row = index % m_rows;
    } else {
        *column = index % m_columns;
        *row = index / m_columns;
    }
}

void GridLayout::NaturalExtents(SizeKind kind, std::vector<float>* columns, std::vector<float>* rows) const {
    columns->assign(size_t(GetColumnCount()), 0.0f);
    rows->assign(size_t(GetRowCount()), 0.0f);
    const std::vector<Ref<Layoutable>> items = CellItems();
    for (size_t k = 0; k < items.size(); ++k) {
        int c, r;
        GetCellOf(static_cast<int>(k), &c, &r);
        // With both counts fixed, items beyond the last row have no cell and don't affect the
        // extents.
        if (size_t(c) >= columns->size() || size_t(r) >= rows->size()) continue;
        const Size2 s = SizeOfKind(items[k].Get(), kind);
        (*columns)[size_t(c)] = std::max((*columns)[size_t(c)], s.width);
        (*rows)[size_t(r)] = std::max((*rows)[size_t(r)], s.height);
    }
}

void GridLayout::SetGeometry(const Rect& r) {
    Layoutable::SetGeometry(r);
    // Either mode bit makes the cells share the whole rectangle by weight; with neither, cells
    // take their preferred extents and the weights play no part.
    const bool natural = (m_mode & (kModeFill | kModeWeighted)) == 0;
    const Rect content = natural ? PlaceInCell(m_params, r, this) : r;
    const int rows = GetRowCount(), columns = GetColumnCount();
    if (rows <= 0 || columns <= 0) return;

    std::vector<float> columnWeights(static_cast<size_t>(columns)), rowWeights(static_cast<size_t>(rows));
    for (int i = 0; i < columns; ++i) columnWeights[size_t(i)] = GetColumnWeight(i);
    for (int i = 0; i < rows; ++i) rowWeights[size_t(i)] = GetRowWeight(i);

    std::vector<float> widths, heights;
    if (natural) {
        NaturalExtents(SizeKind::Preferred, &widths, &heights);
    } else {
        widths = Shares(content.Width(), columnWeights);
        heights = Shares(content.Height(), rowWeights);
    }
    // Running sums of the extents before each line: widths 50, 30, 20 start at 0, 50, 80.
    std::vector<float> xs(widths.size(), 0.0f), ys(heights.size(), 0.0f);
    for (size_t i = 1; i < xs.size(); ++i) xs[i] = xs[i - 1] + widths[i - 1];
    for (size_t i = 1; i < ys.size(); ++i) ys[i] = ys[i - 1] + heights[i - 1];

    const std::vector<Ref<Layoutable>> items = CellItems();
    for (size_t k = 0; k < items.size(); ++k) {
        int c, rw;
        GetCellOf(static_cast<int>(k), &c, &rw);
        // An item outside a fully fixed grid gets no geometry call and keeps what it had.
        if (c >= columns || rw >= rows) continue;
        const float x = content.x0 + xs[size_t(c)], y = content.y0 + ys[size_t(rw)];
        items[k]->SetGeometry(Rect(x, y, x + widths[size_t(c)], y + heights[size_t(rw)]));
    }
}

Size2 GridLayout::SizeOf(SizeKind kind) {
    std::vector<float> widths, heights;
    NaturalExtents(kind, &widths, &heights);
    // Only the weighted mode scales the measured sizes; fill mode alone still reports the plain
    // natural sums.
    if (m_mode & kModeWeighted) {
        std::vector<float> cw(widths.size()), rw(heights.size());
        for (size_t i = 0; i < cw.size(); ++i) cw[i] = GetColumnWeight(static_cast<int>(i));
        for (size_t i = 0; i < rw.size(); ++i) rw[i] = GetRowWeight(static_cast<int>(i));
        Weigh(&widths, cw);
        Weigh(&heights, rw);
    }
    return {CappedSum(widths), CappedSum(heights)};
}

float GridLayout::GetHeightForWidth(float width) {
    // Fixed rows make the height independent of the width; only a grid with derived rows trades
    // one for the other.
    if (m_rows > 0) return GetPreferredSize().height;
    const int columns = GetColumnCount();
    float sum = 0, widest = 0;
    for (int i = 0; i < columns; ++i) sum += GetColumnWeight(i);
    if (!(sum > 0)) return 0;
    // The widest column sets the height of every row: width 300 over three equal columns gives
    // 100, and with an aspect of 0.5 and 7 items (3 rows) the result is 100 * 0.5 * 3 = 150.
    for (int i = 0; i < columns; ++i) widest = std::max(widest, GetColumnWeight(i) * width / sum);
    return widest * CellAspect() * static_cast<float>(GetRowCount());
}

float GridLayout::GetWidthForHeight(float height) {
    if (m_columns > 0) return GetPreferredSize().width;
    const int rows = GetRowCount();
    float sum = 0, tallest = 0;
    for (int i = 0; i < rows; ++i) sum += GetRowWeight(i);
    // Weights that add up to nothing leave no cell to measure, and the test also avoids dividing
    // by zero.
    if (!(sum > 0)) return 0;
    for (int i = 0; i < rows; ++i) tallest = std::max(tallest, GetRowWeight(i) * height / sum);
    // The aspect is height over width, so going from height to width divides by it: a tallest row
    // of 100 at 0.5 makes columns 200 wide.
    return tallest / CellAspect() * static_cast<float>(GetColumnCount());
}

}  // namespace GKro
}  // namespace tw
