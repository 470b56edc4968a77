#pragma once

#include <vector>

#include "framework/gkro/ui/Layout.h"

namespace tw {
namespace GKro {

// One weight of a grid's column or row.
struct GridLayoutRowColumn {
    float weight = 1.0f;
};

// Items in cells, row by row (or column by column when only the rows are set). Cells either take
// the largest preferred size of their column and row, or share the rectangle by weight.
// Excluded items take no cell.
class GridLayout : public LayoutWithItems {
    TW_DECLARE_CLASS(GridLayout)
  public:
    enum : int {
        kModeFill = 0x1,      // cells share the rectangle; the grid answers height for width
        kModeWeighted = 0x2,  // natural sizes in proportion to the weights
    };

    GridLayout() = default;

    // Both below 1: one column, rows derived; a negative count is 0 (derived). All weights 1.
    void SetDimensions(int columns, int rows);
    void SetColumnWeight(int index, float weight);
    void SetRowWeight(int index, float weight);
    // 1.0 outside the set columns (rows).
    float GetColumnWeight(int index) const;
    float GetRowWeight(int index) const;
    int GetRowCount() const;
    int GetColumnCount() const;
    // Where the item at that index (among the laid-out items) sits.
    void GetCellOf(int index, int* column, int* row) const;
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // Height / width of a cell for height for width; 0 or less means 1.
    void SetCellAspect(float aspect) { m_cellAspect = aspect; }

    void SetGeometry(const Rect& r) override;
    Size2 GetMinimumSize() override { return SizeOf(SizeKind::Minimum); }
    Size2 GetMaximumSize() override { return SizeOf(SizeKind::Maximum); }
    Size2 GetPreferredSize() override { return SizeOf(SizeKind::Preferred); }
    bool HasHeightForWidth() override { return (m_mode & kModeFill) && m_columns > 0; }
    bool HasWidthForHeight() override { return (m_mode & kModeFill) && m_rows > 0; }
    float GetHeightForWidth(float width) override;
    float GetWidthForHeight(float height) override;

  protected:
    ~GridLayout() override = default;

  private:
    // The items that take cells, in list order.
    std::vector<Ref<Layoutable>> CellItems() const;
    // Per column and per row, the largest item size of the kind.
    void NaturalExtents(SizeKind kind, std::vector<float>* columns, std::vector<float>* rows) const;
    Size2 SizeOf(SizeKind kind);
    float CellAspect() const { return m_cellAspect > 0 ? m_cellAspect : 1.0f; }

    // Column weights first, then row weights.
    std::vector<GridLayoutRowColumn> m_weights;
    int m_columns = 1;
    int m_rows = 0;
    int m_mode = kModeFill;
    float m_cellAspect = 0;
};

}  // namespace GKro
}  // namespace tw
