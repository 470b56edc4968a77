/*
 * Implements the layouts that hold items, the spacer and the placement arithmetic they share.
 * Items form a singly linked chain in which each one owns the next, while the parent pointer leads
 * back up for finding the host and for leaving a list. A rectangle passed to a stack is recorded,
 * reduced to the stack's own area and handed to its items; size questions go the other way, from
 * the items up. Adding or moving an item must detach it first, then adopt it, then link it.
 */
#include "framework/gkro/ui/Layout.h"

#include <algorithm>

#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/LayoutObject.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(Layout, Layoutable, "tw::GKro::Layout")
TW_DEFINE_CLASS_NO_FACTORY(LayoutWithItems, Layout, "tw::GKro::LayoutWithItems")
TW_DEFINE_CLASS(StackedLayout, LayoutWithItems, "tw::GKro::StackedLayout")
// A spacer is a plain element to those who look it up: its record names Layoutable.
TW_DEFINE_CLASS(Spacer, Layoutable, "tw::GKro::Spacer")

namespace {

// Where a size below the available extent goes: the far side under the far flag alone, the near
// side under the near flag alone, else (neither, or a fill that stopped short) the middle.
float AlignOffset(uint16_t flags, uint16_t nearBit, uint16_t farBit, float available, float size) {
    // A size that fills or exceeds the room starts at the near side, so any excess runs over the
    // far side.
    if (!(size < available)) return 0;
    const uint16_t bits = flags & (nearBit | farBit);
    // With 100 available and a size of 40, the far side gives an offset of 60, the near side 0 and
    // the middle 30.
    if (bits == farBit) return available - size;
    if (bits == nearBit) return 0;
    return (available - size) * 0.5f;
}

}  // namespace

Size2 SizeOfKind(Layoutable* item, SizeKind kind) {
    switch (kind) {
        case SizeKind::Minimum:
            return item->GetMinimumSize();
        case SizeKind::Maximum:
            return item->GetMaximumSize();
        // Preferred takes the default branch, as would any kind added to the enum without a case
        // here.
        default:
            return item->GetPreferredSize();
    }
}

Rect PlaceAligned(const LayoutParams& p, const Rect& r, float width, float height) {
    const float aw = r.Width() - p.MarginsX(), ah = r.Height() - p.MarginsY();
    const float x = r.x0 + p.marginLeft + AlignOffset(p.flags, kAlignLeft, kAlignRight, aw, width);
    const float y = r.y0 + p.marginTop + AlignOffset(p.flags, kAlignTop, kAlignBottom, ah, height);
    return Rect(x, y, x + width, y + height);
}

Rect PlaceInCell(const LayoutParams& p, const Rect& r, Layoutable* element) {
    const bool hfw = element && element->HasHeightForWidth();
    const bool wfh = element && element->HasWidthForHeight();
    float width = r.Width() - p.MarginsX(), height = r.Height() - p.MarginsY();
    // Fixed sizes include the margins: a fixed width of 50 with margins of 5 on both sides leaves
    // 40 for the content.
    if (p.Has(kFixedWidth) && !wfh) width = p.fixedWidth - p.MarginsX();
    // A fixed height gives way when either axis depends on the other; a fixed width gives way only
    // to an element that derives its width from its height.
    if (p.Has(kFixedHeight) && !hfw && !wfh) height = p.fixedHeight - p.MarginsY();
    return PlaceAligned(p, r, width, height);
}

// ---- Layout

Control* Layout::GetHost() const { return m_host ? m_host : Layoutable::GetHost(); }

// ---- LayoutWithItems

LayoutWithItems::~LayoutWithItems() {
    // Items held elsewhere as well must not climb to a parent that is gone.
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext()) it->m_parent = nullptr;
}

void LayoutWithItems::SetHost(Control* host) {
    Layout::SetHost(host);
    // Nested layouts pass the host further down, and wrapped objects without a parent become its
    // children.
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext()) it->SetHost(host);
}

void LayoutWithItems::Detach(const Ref<Layoutable>& item) {
    // An item sits in one list once: linked twice, the chain would run in a circle.
    if (item->m_parent) item->m_parent->RemoveItem(item);
}

void LayoutWithItems::Adopt(Layoutable* item) {
    // Cuts the item off from its old siblings, so callers must set the new next link after this
    // call, not before.
    item->m_next = nullptr;
    Control* host = GetHost();
    // Must run before the parent is set: GetHost climbs to the parent, so the item would seem to
    // have a host already and SetHost would be skipped, leaving a wrapped object without a parent
    // node.
    if (host && !item->GetHost()) item->SetHost(host);
    item->m_parent = this;
}

void LayoutWithItems::AddItem(const Ref<Layoutable>& item) {
    if (!item || item.Get() == this) return;
    // Detaching before the list is examined lets an item already here move to the end; if it was
    // the sole item, the list is empty by now and it becomes the first again.
    Detach(item);
    Adopt(item.Get());
    if (!m_first) {
        m_first = item;
        return;
    }
    Layoutable* last = m_first.Get();
    while (last->GetNext()) last = last->GetNext();
    last->m_next = item;
}

void LayoutWithItems::InsertItem(int index, const Ref<Layoutable>& item) {
    if (!item || item.Get() == this || index < 0) return;
    Detach(item);
    if (index == 0) {
        Adopt(item.Get());
        item->m_next = m_first;
        m_first = item;
        return;
    }
    Layoutable* before = m_first.Get();
    // The index counts the list without the item. Moving A to index 2 in A, B, C first leaves B,
    // C; the walk stops at C and the result is B, C, A.
    for (int i = 1; before && i < index; ++i) before = before->GetNext();
    if (!before) return;
    // Holds the rest of the chain while the links change; its owner is about to point to the new
    // item instead.
    Ref<Layoutable> after = before->m_next;
    Adopt(item.Get());
    item->m_next = after;
    before->m_next = item;
}

Layoutable* LayoutWithItems::AddObject(RenderableObject* object, const LayoutParams& params) {
    if (!object) return nullptr;
    Control* host = GetHost();
    // Without a host yet, the object stays parentless until SetHost reaches its item.
    if (host && !object->GetParent()) host->AddChild(object);
    Ref<LayoutObject> item(new LayoutObject(object, params));
    AddItem(item);
    // The pointer is uncounted; the item lives on through the list's reference.
    return item.Get();
}

Layoutable* LayoutWithItems::AddObject(RenderableObject* object, uint16_t flags) {
    LayoutParams p;
    p.flags = flags;
    return AddObject(object, p);
}

Layoutable* LayoutWithItems::AddObject(RenderableObject* object, uint16_t flags, float left, float top,
                                       float right, float bottom) {
    LayoutParams p;
    p.flags = flags;
    p.marginLeft = left;
    p.marginTop = top;
    p.marginRight = right;
    p.marginBottom = bottom;
    return AddObject(object, p);
}

int LayoutWithItems::GetItemCount() const {
    int n = 0;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext()) ++n;
    return n;
}

void LayoutWithItems::RemoveItem(const Ref<Layoutable>& item) {
    if (!item || !m_first) return;
    // Held here while it is unlinked: the chain may hold its last reference.
    Ref<Layoutable> keep = item;
    if (m_first == item) {
        m_first = item->m_next;
    } else {
        Layoutable* before = m_first.Get();
        while (before->GetNext() && before->GetNext() != item.Get()) before = before->GetNext();
        // The item is not in this list, so its links and parent stay as they are.
        if (!before->GetNext()) return;
        before->m_next = item->m_next;
    }
    // The predecessor has taken over the rest of the chain; a link left here would let the removed
    // item keep its former siblings alive.
    item->m_next = nullptr;
    item->m_parent = nullptr;
}

// ---- StackedLayout

void StackedLayout::SetGeometry(const Rect& r) {
    Layoutable::SetGeometry(r);
    // The recorded geometry is the whole rectangle; the items get what remains after the stack's
    // own margins, fixed sizes and alignment.
    const Rect content = PlaceInCell(m_params, r, this);
    // The counted reference keeps the current item alive while its own layout runs.
    for (Ref<Layoutable> it = m_first; it; it = it->GetNext()) it->SetGeometry(content);
}

Size2 StackedLayout::SizeOf(SizeKind kind) {
    Size2 out;
    for (Layoutable* it = m_first.Get(); it; it = it->GetNext()) {
        Size2 s = SizeOfKind(it, kind);
        // Width and height are taken separately: items of 40 by 10 and 20 by 30 ask for 40 by 30.
        out.width = std::max(out.width, s.width);
        out.height = std::max(out.height, s.height);
    }
    if (kind == SizeKind::Maximum) {
        // An expanding stack has no upper limit on that axis, whatever its items answer.
        out.width = m_params.Has(kExpandHorizontally) ? kUnboundedSize : std::min(out.width, kUnboundedSize);
        out.height = m_params.Has(kExpandVertically) ? kUnboundedSize : std::min(out.height, kUnboundedSize);
    }
    return out;
}

// ---- Spacer

Spacer::Spacer() {
    m_params.flags = kFillHorizontally | kFillVertically | kExpandHorizontally | kExpandVertically;
}

Size2 Spacer::GetMinimumSize() {
    // An axis that is not fixed may shrink to nothing, and its maximum below is unbounded, so the
    // spacer gives and takes room there.
    return {m_params.Has(kFixedWidth) ? m_params.fixedWidth : 0.0f,
            m_params.Has(kFixedHeight) ? m_params.fixedHeight : 0.0f};
}

Size2 Spacer::GetMaximumSize() {
    return {m_params.Has(kFixedWidth) ? m_params.fixedWidth : kUnboundedSize,
            m_params.Has(kFixedHeight) ? m_params.fixedHeight : kUnboundedSize};
}

namespace {
// Fixed sizes, and every flag above exclusion: a spacer that has any of them keeps its flags.
constexpr uint16_t kSpacerSettled = kFixedWidth | kFixedHeight | 0xFE00;
}  // namespace

void Spacer::SetWidth(float width) {
    m_params.fixedWidth = width;
    if (m_params.flags & kSpacerSettled) return;
    // After SetWidth(10) on a new spacer the width is 10 as minimum and maximum, while the height
    // still ranges from 0 to unbounded.
    m_params.flags =
        static_cast<uint16_t>((m_params.flags & ~(kFillHorizontally | kExpandHorizontally)) | kFixedWidth);
}

void Spacer::SetHeight(float height) {
    m_params.fixedHeight = height;
    if (m_params.flags & kSpacerSettled) return;
    m_params.flags =
        static_cast<uint16_t>((m_params.flags & ~(kFillVertically | kExpandVertically)) | kFixedHeight);
}

}  // namespace GKro
}  // namespace tw
