#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/ui/ScrollView.h"

namespace tw {
namespace GKro {

class TableView;

// One row: its item (a child of the content control, not counted here), top and height.
struct TableViewItem {
    RenderableObject* item = nullptr;
    float y = -1;
    float height = -1;
    int pendingOp = -1;  // index into the pending operations, −1 for none
};

struct TableViewItemOp {
    enum Kind : int { kDelete = 1, kReload = 2, kInsert = 3 };
    // 0 none, 3 in from the left / out to the right, 4 in from the right / out to the left, any
    // other value a fade.
    enum Animation : int { kNone = 0, kSlideLeft = 3, kSlideRight = 4, kFade = 5 };
    int kind;
    int animation;
    int row;
};

// Where the table's rows come from. Not owned by the view.
class ITableViewDataSource {
  public:
    // May hand out an item recycled before.
    virtual Ref<RenderableObject> GetItemForRow(TableView* view, int index) = 0;
    virtual int GetRowCount(TableView* view) = 0;
    // A negative answer counts as 0.
    virtual float GetRowHeight(TableView* view, int index) = 0;
    // True takes the item back: the row forgets it; it stays a child of the content control
    // until the source reuses, moves or hides it. False leaves it to the view.
    virtual bool RecycleItem(TableView* view, int index, RenderableObject* item) = 0;

  protected:
    virtual ~ITableViewDataSource() {}
};

// A vertical list on a scroll view: rows laid out one under the other, items asked for only
// while a row overlaps the visible band, and handed back or hidden when they leave it.
class TableView : public ScrollView {
    TW_DECLARE_CLASS(TableView)
  public:
    static constexpr int kNoIndex = 0x7FFFFFFF;

    TableView();

    void RunActions(double dt) override;
    bool OnTouchEvent(const TouchEvent& view) override;
    void DoLayout() override;

    void SetDataSource(ITableViewDataSource* source) { m_source = source; }
    ITableViewDataSource* GetDataSource() const { return m_source; }
    // Both answer whether the value was already that one.
    bool SetRowHeight(float height);
    bool SetRowSpacing(float spacing);

    // Appends the source's rows to those present, making the content control on first use.
    void LoadRows();
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const TableViewItem& GetRow(int index) const { return m_rows[size_t(index)]; }
    float GetRowHeight(int index) const;
    float QueryRowHeight(int index);
    int IndexOfItem(const RenderableObject* item) const;
    Control* GetContentControl() const { return m_contentControl; }

    void InsertRows(const int* rows, int count, int animation) {
        Queue(TableViewItemOp::kInsert, rows, count, animation);
    }
    void DeleteRows(const int* rows, int count, int animation) {
        Queue(TableViewItemOp::kDelete, rows, count, animation);
    }
    void ReloadRows(const int* rows, int count, int animation) {
        Queue(TableViewItemOp::kReload, rows, count, animation);
    }
    void BeginUpdates() { ++m_updateDepth; }
    void EndUpdates();

    bool IsRowVisible(int index) const;
    bool IsSpanVisible(int index, float top, float bottom) const;
    Rect GetVisibleBand() const { return m_band; }
    int GetRunningAnimations() const { return m_runningAnimations; }
    void FinishAnimation() { --m_runningAnimations; }
    double GetAnimationDuration() const { return m_duration; }
    void SetAnimationDuration(double d) { m_duration = d; }

    void UpdateVisibleBand();
    void UpdateContentSize();
    void UpdateVisibleRows();

  protected:
    ~TableView() override = default;

    void Queue(int kind, const int* rows, int count, int animation);
    void ApplyUpdates();
    void CreateRowItem(TableViewItem& row, int index);
    // Modes: 0 move to the row's top, 1 out, 2 reloaded in, 3 inserted in.
    void AnimateRow(TableViewItem& row, int index, int mode, int animation);
    bool SpanVisible(float top, float bottom) const;

    ITableViewDataSource* m_source = nullptr;
    float m_rowHeight = -1.0f;
    float m_rowSpacing = 0;
    std::vector<TableViewItem> m_rows;
    std::vector<TableViewItemOp> m_ops;
    int m_updateDepth = 0;
    Control* m_contentControl = nullptr;  // held as the scroll content
    int m_runningAnimations = 0;
    double m_duration = 0.25;
    Rect m_band;
};

// Ends one row animation of the view when its turn comes in the item's sequence.
class TableViewFinishAnimationAction : public ActionWithDuration {
    TW_DECLARE_CLASS(TableViewFinishAnimationAction)
  public:
    // The view outlives it: the item it runs on is the view's descendant, and a detached item
    // runs no actions.
    explicit TableViewFinishAnimationAction(TableView* view) : m_view(view) {}
    void Update(float progress) override;
    bool IsDone() const override { return !m_view || ActionWithDuration::IsDone(); }

  protected:
    ~TableViewFinishAnimationAction() override = default;
    TableView* m_view;
};

// Offers its item back to the view's source once the item has left; removes it when declined.
class RemoveOrRecycleSelfAction : public ActionWithDuration {
    TW_DECLARE_CLASS(RemoveOrRecycleSelfAction)
  public:
    RemoveOrRecycleSelfAction(TableView* view, int index) : m_view(view), m_index(index) {}
    void Update(float progress) override;
    bool IsDone() const override { return !m_view || ActionWithDuration::IsDone(); }

  protected:
    ~RemoveOrRecycleSelfAction() override = default;
    TableView* m_view;
    int m_index;
};

// The left and top edges of a node's frame, keeping its size.
struct RenderableObjectFrameXPropertySetter {
    static float Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, float x);
};
struct RenderableObjectFrameYPropertySetter {
    static float Get(ActionTargetObject* target);
    static void Set(ActionTargetObject* target, float y);
};

}  // namespace GKro
}  // namespace tw
