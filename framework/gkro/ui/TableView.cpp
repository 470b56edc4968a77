/*
 * Shows a column of rows and asks the data source for an item only when its row comes into view.
 * Each row keeps a top, a height and perhaps an item. UpdateContentSize computes the positions,
 * while RunActions scrolls first and then creates, hides or recycles items against the visible
 * band. Inserts, deletes and reloads are queued and applied together once no update block is open.
 * ApplyUpdates then rebuilds the row list and starts the animations, during which touches are
 * refused.
 */
#include "framework/gkro/ui/TableView.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/gkro/scene/CompositeActions.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(TableView, ScrollView, "tw::GKro::TableView")
TW_DEFINE_CLASS_NO_FACTORY(TableViewFinishAnimationAction, ActionWithDuration,
                           "tw::GKro::TableViewFinishAnimationAction")
TW_DEFINE_CLASS_NO_FACTORY(RemoveOrRecycleSelfAction, ActionWithDuration,
                           "tw::GKro::RemoveOrRecycleSelfAction")

namespace {
using FrameXIn = UIAnimator<float, RenderableObjectFrameXPropertySetter, InterpolationIn>;
using FrameXOut = UIAnimator<float, RenderableObjectFrameXPropertySetter, InterpolationOut>;
using FrameYIn = UIAnimator<float, RenderableObjectFrameYPropertySetter, InterpolationIn>;
using AlphaIn = UIAnimator<float, RenderableObjectAlphaPropertySetter, InterpolationIn>;
}  // namespace

TableView::TableView() = default;

bool TableView::SetRowHeight(float height) {
    // The result is true when the height was already this value, not when it changed. Existing
    // rows keep their positions until the next layout.
    bool same = m_rowHeight == height;
    m_rowHeight = height;
    return same;
}

bool TableView::SetRowSpacing(float spacing) {
    bool same = m_rowSpacing == spacing;
    m_rowSpacing = spacing;
    return same;
}

void TableView::LoadRows() {
    if (!m_contentControl) {
        m_contentControl = new Control();
        SetContent(m_contentControl);
    }
    int n = m_source ? m_source->GetRowCount(this) : 0;
    // Rows start without items and are appended to those already in the list; UpdateVisibleRows
    // fetches the items later, as the rows come into view.
    for (int i = 0; i < n; ++i) m_rows.push_back(TableViewItem());
    UpdateContentSize();
}

float TableView::GetRowHeight(int index) const {
    // A positive common height overrides all per-row heights. Otherwise this returns the stored
    // height without asking the source, unlike QueryRowHeight.
    if (m_rowHeight > 0) return m_rowHeight;
    return index >= 0 && index < GetRowCount() ? m_rows[size_t(index)].height : 0;
}

float TableView::QueryRowHeight(int index) {
    if (m_rowHeight > 0) return m_rowHeight;
    float h = m_source ? m_source->GetRowHeight(this, index) : 0;
    // Negative and NaN heights become 0, and a row of height 0 counts as never visible.
    return h > 0 ? h : 0;
}

int TableView::IndexOfItem(const RenderableObject* item) const {
    if (!item) return kNoIndex;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].item == item) return static_cast<int>(i);
    return kNoIndex;
}

void TableView::UpdateVisibleBand() {
    Rect view = GetLocalBounds();
    // The band is in content coordinates and follows the displayed offset, so it includes any
    // elastic overshoot.
    float y = GetDisplayedOffset().y;
    m_band = Rect(0, y, view.Width(), y + view.Height());
}

bool TableView::SpanVisible(float top, float bottom) const {
    // An empty band, as before the view has a size, shows no rows. The comparisons are strict:
    // with a band from 100 to 300, a row from 60 to 100 only touches the edge and is not visible.
    if (!(m_band.x1 > m_band.x0) || !(m_band.y1 > m_band.y0)) return false;
    return top < m_band.y1 && bottom > m_band.y0;
}

bool TableView::IsRowVisible(int index) const {
    if (index < 0 || index >= GetRowCount()) return false;
    const TableViewItem& r = m_rows[size_t(index)];
    return r.height != 0 && SpanVisible(r.y, r.y + r.height);
}

bool TableView::IsSpanVisible(int index, float top, float bottom) const {
    if (index < 0 || index >= GetRowCount() || m_rows[size_t(index)].height == 0) return false;
    return SpanVisible(top, bottom);
}

void TableView::UpdateContentSize() {
    Rect view = GetLocalBounds();
    // Without a width there is nothing to lay out yet; DoLayout comes back here once the view is
    // sized.
    if (!(view.Width() > 0)) return;
    UpdateVisibleBand();
    float y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i].y = y;
        m_rows[i].height = QueryRowHeight(static_cast<int>(i));
        y += m_rows[i].height;
        // Spacing goes between rows, not after the last. Three rows of 40 with spacing 10 start at
        // 0, 50 and 100, and the content is 140 high.
        if (i + 1 < m_rows.size()) y += m_rowSpacing;
    }
    if (m_contentControl &&
        (m_contentControl->GetWidth() != view.Width() || m_contentControl->GetHeight() != y))
        m_contentControl->SetSize(view.Width(), y);
}

void TableView::DoLayout() {
    UpdateContentSize();
    ScrollView::DoLayout();
}

// Needs a data source, which callers check, and a current band, whose width the item takes. The
// row's top must be set beforehand. If the source returns no item the row stays empty, and
// UpdateVisibleRows asks again while it is visible.
void TableView::CreateRowItem(TableViewItem& row, int index) {
    Ref<RenderableObject> item = m_source->GetItemForRow(this, index);
    if (!item) return;
    // A recycled item may still have its parent, so only a parentless one is added.
    if (!item->GetParent() && m_contentControl) m_contentControl->AddChild(item.Get());
    row.item = item.Get();
    row.height = QueryRowHeight(index);
    item->SetVisible(true);
    SetFrame(item.Get(), Rect(0, row.y, m_band.Width(), row.y + row.height));
    item->DoLayout();
}

void TableView::UpdateVisibleRows() {
    UpdateVisibleBand();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TableViewItem& row = m_rows[i];
        int index = static_cast<int>(i);
        if (IsRowVisible(index)) {
            if (!row.item && m_source) CreateRowItem(row, index);
            if (row.item) row.item->SetVisible(true);
        } else if (row.item) {
            // If the source takes the item back, the row must forget it, since it may serve
            // another row. Otherwise the row keeps it hidden and shows it again later without a
            // new request.
            if (m_source && m_source->RecycleItem(this, index, row.item))
                row.item = nullptr;
            else
                row.item->SetVisible(false);
        }
    }
}

void TableView::RunActions(double dt) {
    // Scroll animations move the offset first, so the rows are matched to the position about to be
    // shown.
    ScrollView::RunActions(dt);
    UpdateVisibleRows();
}

bool TableView::OnTouchEvent(const TouchEvent& view) {
    // Rows are moving: a touch now would land on the wrong one.
    if (m_runningAnimations > 0) return false;
    return ScrollView::OnTouchEvent(view);
}

void TableView::Queue(int kind, const int* rows, int count, int animation) {
    for (int i = 0; rows && i < count; ++i)
        if (rows[i] != kNoIndex) m_ops.push_back(TableViewItemOp{kind, animation, rows[i]});
    // Outside an update block each call is a batch of its own, so its indices refer to the table
    // as that call finds it.
    if (m_updateDepth == 0) ApplyUpdates();
}

void TableView::EndUpdates() {
    if (m_updateDepth > 0) --m_updateDepth;
    // Only the outermost end applies the queue, and a surplus call cannot take the depth below
    // zero.
    if (m_updateDepth == 0 && !m_ops.empty()) ApplyUpdates();
}

// Mode 0 slides a row to its new top, 1 takes its item away, and 2 and 3 bring an item in. Rows
// without an item have nothing to animate. The row's top must already be the final one, except in
// mode 1, which does not read it.
void TableView::AnimateRow(TableViewItem& row, int index, int mode, int animation) {
    const float kEasing = 0.3f;
    RenderableObject* item = row.item;
    if (!item) return;
    float w = m_band.Width();
    Ref<Action> animator, remove;
    if (mode == 0) {
        if (GetLocalRect(item).y0 != row.y) animator = new FrameYIn(m_duration, 0, row.y, kEasing, true);
    } else if (mode == 2 || mode == 3) {
        item->SetVisible(true);
        Rect frame(0, row.y, w, row.y + row.height);
        if (animation == TableViewItemOp::kNone) {
            SetFrame(item, frame);
        } else if (animation == TableViewItemOp::kSlideLeft || animation == TableViewItemOp::kSlideRight) {
            // The new item starts one view width to the side and ends at x 0. For kSlideLeft and
            // width 320 it moves from -320 to 0, while a removed item moves from 0 to 320, so in a
            // reload both travel the same way.
            float from = animation == TableViewItemOp::kSlideLeft ? -w : w;
            SetFrame(item, Rect(from, frame.y0, from + w, frame.y1));
            animator = new FrameXIn(m_duration, 0, 0, kEasing, true);
        } else {
            SetFrame(item, frame);
            animator = new AlphaIn(m_duration, 0, 1, kEasing, false);
        }
        item->DoLayout();
    } else if (mode == 1) {
        // The removal follows the animator in the sequence, so the item stays attached until it
        // has slid or faded out. It runs even when there is no animation.
        remove = new RemoveOrRecycleSelfAction(this, index);
        if (animation == TableViewItemOp::kNone)
            item->SetVisible(false);
        else if (animation == TableViewItemOp::kSlideLeft)
            animator = new FrameXOut(m_duration, 0, w, kEasing, true);
        else if (animation == TableViewItemOp::kSlideRight)
            animator = new FrameXOut(m_duration, 0, -w, kEasing, true);
        else
            animator = new UIAnimator<float, RenderableObjectAlphaPropertySetter, InterpolationOut>(
                m_duration, 0, 0, kEasing, true);
    }
    if (!animator && !remove) return;
    // Counted once per sequence and paired with the finish action at its end. OnTouchEvent refuses
    // touches while the count is above zero.
    ++m_runningAnimations;
    auto* seq = new ActionSeq();
    if (animator) seq->AddChild(animator.Get());
    if (remove) seq->AddChild(remove.Get());
    seq->AddChild(new TableViewFinishAnimationAction(this));
    item->RunAction(seq);
}

// Marks the affected rows, removes or empties them, inserts new ones, then lays everything out in
// one last pass. A row's pendingOp is an index into m_ops, so the queue must stay unchanged until
// that pass has reset the marks.
void TableView::ApplyUpdates() {
    // Deletes and reloads take their rows by the indices before the batch.
    for (size_t i = 0; i < m_ops.size(); ++i) {
        const TableViewItemOp& op = m_ops[i];
        if (op.kind == TableViewItemOp::kInsert || op.row < 0 || op.row >= GetRowCount()) continue;
        TableViewItem& row = m_rows[size_t(op.row)];
        if (row.pendingOp >= 0) Log("attempt to delete and reload the same item (index = %d)", op.row);
        // When two operations name the same row, the later one replaces the earlier.
        row.pendingOp = static_cast<int>(i);
    }
    std::vector<TableViewItem> kept;
    kept.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TableViewItem row = m_rows[i];
        if (row.pendingOp >= 0) {
            const TableViewItemOp& op = m_ops[size_t(row.pendingOp)];
            AnimateRow(row, static_cast<int>(i), 1, op.animation);
            if (op.kind == TableViewItemOp::kDelete) continue;
            // A reloaded row stays in the list but lets go of its old item, which is animating
            // out, so that the last pass fetches a new one.
            row.item = nullptr;
        }
        kept.push_back(row);
    }
    m_rows.swap(kept);
    // Inserts go by the indices after the deletes.
    for (size_t i = 0; i < m_ops.size(); ++i) {
        const TableViewItemOp& op = m_ops[i];
        if (op.kind != TableViewItemOp::kInsert) continue;
        // Out-of-range positions are clamped: row 9 in a table of three is inserted at 3, the end.
        // Inserts run in queue order, so each index also counts the rows inserted before it.
        size_t at = static_cast<size_t>(std::min(std::max(op.row, 0), GetRowCount()));
        TableViewItem row;
        row.pendingOp = static_cast<int>(i);
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    }

    UpdateVisibleBand();
    float y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TableViewItem& row = m_rows[i];
        int index = static_cast<int>(i);
        if (row.pendingOp >= 0) {
            const TableViewItemOp& op = m_ops[size_t(row.pendingOp)];
            row.y = y;
            row.height = QueryRowHeight(index);
            // New and reloaded rows outside the band get no item now; UpdateVisibleRows makes one
            // when they scroll in.
            if (row.height != 0 && SpanVisible(row.y, row.y + row.height)) {
                if (!row.item && m_source) CreateRowItem(row, index);
                AnimateRow(row, index, op.kind, op.animation);
            }
        } else {
            // The test covers the old and the new place together, so a row that slides into, out
            // of or across the band has an item to show. With a band from 100 to 300, a row of 50
            // moving from 320 to 270 spans 270 to 370 and is made.
            float h = GetRowHeight(index);
            if (!row.item && m_source && h != 0 &&
                SpanVisible(std::min(row.y, y), std::max(row.y + row.height, y + h))) {
                // Made where the row was, then slid to where it is now.
                CreateRowItem(row, index);
            }
            row.y = y;
            AnimateRow(row, index, 0, 0);
        }
        row.pendingOp = -1;
        y += GetRowHeight(index);
        if (i + 1 < m_rows.size()) y += m_rowSpacing;
    }
    Rect view = GetLocalBounds();
    if (m_contentControl) m_contentControl->SetSize(view.Width(), y);
    // Shrunken content could leave the view past its end. With offset 500, view height 300 and new
    // content height 600, the bottom at 800 is too far, so it scrolls to 300; content shorter than
    // the view scrolls to 0.
    if (GetDisplayedOffset().y + view.Height() > y)
        ScrollTo(0, std::max(0.0f, y - view.Height()), m_duration);
    m_ops.clear();
}

void TableViewFinishAnimationAction::Update(float /*progress*/) {
    if (!m_view) return;
    m_view->FinishAnimation();
    // Clearing the pointer makes any further update do nothing, so one sequence is not counted as
    // finished twice.
    m_view = nullptr;
}

void RemoveOrRecycleSelfAction::Update(float /*progress*/) {
    TableView* view = m_view;
    if (!view) return;
    // Cleared before the source is called, so the item is handed over at most once.
    m_view = nullptr;
    RenderableObject* item = DynamicCast<RenderableObject>(m_target);
    if (!item) return;
    ITableViewDataSource* source = view->GetDataSource();
    // The index is the row's position before the batch, not its current one. An item the source
    // does not take is detached from its parent.
    if (!source || !source->RecycleItem(view, m_index, item)) item->RemoveFromParent();
}

float RenderableObjectFrameXPropertySetter::Get(ActionTargetObject* target) {
    RenderableObject* node = DynamicCast<RenderableObject>(target);
    return node ? GetLocalRect(node).x0 : 0;
}

void RenderableObjectFrameXPropertySetter::Set(ActionTargetObject* target, float x) {
    // The animated value is the left edge, while SetX places the reference point: edge 5 with a
    // reference point at 20 sets x to 25.
    if (RenderableObject* node = DynamicCast<RenderableObject>(target))
        node->SetX(x + node->GetRefPointPixels().x);
}

float RenderableObjectFrameYPropertySetter::Get(ActionTargetObject* target) {
    RenderableObject* node = DynamicCast<RenderableObject>(target);
    return node ? GetLocalRect(node).y0 : 0;
}

void RenderableObjectFrameYPropertySetter::Set(ActionTargetObject* target, float y) {
    // The same conversion for the top edge, which lets AnimateRow use row tops directly as
    // targets.
    if (RenderableObject* node = DynamicCast<RenderableObject>(target))
        node->SetY(y + node->GetRefPointPixels().y);
}

}  // namespace GKro
}  // namespace tw
