/*
 * Connects a scene node to the layout tree. A rectangle coming down is recorded as the cell,
 * PlaceObject turns it into a frame inside the margins, and the node is framed before it lays out
 * its own children. Size questions going up take the node's or control's answer and add margins
 * and fixed sizes. The item owns a reference to the node, whereas the node's link back is
 * uncounted, so both the destructor and DetachFromNode have to break the tie.
 */
#include "framework/gkro/ui/LayoutObject.h"

#include <algorithm>

#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/Layout.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(LayoutObject, Layoutable, "tw::GKro::LayoutObject")

namespace {

struct ObjectSizes {
    Size2 minimum, maximum, preferred;
};

// A plain node answers its current size three times, which pins it: 50 wide and told to fill 200,
// it is clamped back to 50.
ObjectSizes SizesOf(RenderableObject* object, Control* control) {
    if (control) return {control->GetMinimumSize(), control->GetMaximumSize(), control->GetPreferredSize()};
    const Size2 s{object->GetWidth(), object->GetHeight()};
    return {s, s, s};
}

// The lower bound is applied last, so it wins when the two bounds cross.
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
float Cap(float v) { return std::min(v, kUnboundedSize); }

}  // namespace

Rect PlaceObject(const LayoutParams& p, const Rect& cell, RenderableObject* object) {
    const float aw = cell.Width() - p.MarginsX(), ah = cell.Height() - p.MarginsY();
    Control* control = DynamicCast<Control>(object);
    const ObjectSizes s = SizesOf(object, control);
    const bool hfw = control && control->HasHeightForWidth();
    const bool wfh = control && control->HasWidthForHeight();

    float width;
    if (p.Has(kFixedWidth)) {
        width = p.fixedWidth - p.MarginsX();
    } else if (p.Has(kFillHorizontally)) {
        width = aw;
    } else {
        // A control whose height follows its width takes all the width on offer instead of its
        // preferred one.
        const float preferred = hfw ? aw : s.preferred.width;
        width = preferred > aw ? aw : preferred;
    }
    // The clamp comes after the fit to the cell, so a control's minimum can make the frame wider
    // than the room there is.
    width = Clamp(width, s.minimum.width, s.maximum.width);

    float height;
    // A control that derives its width from its height gets the full height, ahead of any fixed
    // height and without the clamp below.
    if (wfh) {
        height = ah;
    } else if (hfw) {
        // Needs the clamped width from above; asked with an earlier value, the height would belong
        // to another width.
        height = control->GetHeightForWidth(width);
    } else {
        if (p.Has(kFixedHeight))
            height = p.fixedHeight - p.MarginsY();
        else if (p.Has(kFillVertically))
            height = ah;
        else
            height = s.preferred.height > ah ? ah : s.preferred.height;
        height = Clamp(height, s.minimum.height, s.maximum.height);
    }
    // Replaces the width found above. A control that reports both dependencies keeps that width
    // and the full height.
    if (!hfw && wfh) width = control->GetWidthForHeight(height);
    return PlaceAligned(p, cell, width, height);
}

LayoutObject::LayoutObject(RenderableObject* object, const LayoutParams& params) : m_object(object) {
    m_params = params;
    // Dirty from the start, so NeedsUpdate answers true until the first SetGeometry.
    m_state |= kStateDirty;
    if (object) object->SetLayoutItem(this);
}

LayoutObject::~LayoutObject() {
    // The node may have been wrapped again since, and the newer item's registration must survive
    // this one.
    if (m_object && m_object->GetLayoutItem() == this) m_object->SetLayoutItem(nullptr);
}

void LayoutObject::DetachFromNode(RenderableObject* node) {
    // The node is going away under a reference of ours: let go without releasing it again.
    if (m_object.Get() == node) m_object.Detach();
}

Control* LayoutObject::LiveControl() const {
    return m_params.Has(kExcluded) ? nullptr : DynamicCast<Control>(m_object.Get());
}

void LayoutObject::SetHost(Control* host) {
    // A node that has a parent keeps it, and a null host does not take the node out of its tree.
    if (host && m_object && !m_object->GetParent()) host->AddChild(m_object.Get());
}

void LayoutObject::SetGeometry(const Rect& r) {
    Layoutable::SetGeometry(r);
    if (!m_object) return;
    // A second reference keeps the node alive through framing and layout, even if this item lets
    // go of it meanwhile.
    Ref<RenderableObject> object = m_object;
    SetFrame(object.Get(), PlaceObject(m_params, r, object.Get()));
    // Comes after the frame is set, so the children are laid out for the new size.
    object->DoLayout();
}

void LayoutObject::Relayout() {
    // The stored rectangle is the cell, not the resulting frame, so repeating the layout does not
    // take the margins off twice.
    if (m_object) SetGeometry(m_geometry);
}

Size2 LayoutObject::SizeOf(SizeKind kind) {
    // An excluded or empty item asks for no room.
    if (m_params.Has(kExcluded) || !m_object) return {};
    const LayoutParams& p = m_params;
    Size2 out;
    if (Control* c = DynamicCast<Control>(m_object.Get())) {
        const Size2 s = kind == SizeKind::Minimum   ? c->GetMinimumSize()
                        : kind == SizeKind::Maximum ? c->GetMaximumSize()
                                                    : c->GetPreferredSize();
        out = {s.width + p.MarginsX(), s.height + p.MarginsY()};
        if (p.Has(kFixedHeight)) {
            // A fixed size replaces the sum with the margins instead of adding to it: a control 80
            // wide with margins of 10 on both sides asks for 100, but with a fixed width of 60 for
            // 60.
            out.height = p.fixedHeight;
            if (p.Has(kFixedWidth))
                out.width = p.fixedWidth;
            else if (c->HasWidthForHeight())
                out.width = c->GetWidthForHeight(p.fixedHeight) + p.MarginsX();
        } else if (p.Has(kFixedWidth)) {
            out.width = p.fixedWidth;
            if (c->HasHeightForWidth()) out.height = c->GetHeightForWidth(p.fixedWidth) + p.MarginsY();
        }
    } else {
        out = {m_object->GetWidth() + p.MarginsX(), m_object->GetHeight() + p.MarginsY()};
        if (p.Has(kFixedWidth)) out.width = p.fixedWidth;
        if (p.Has(kFixedHeight)) out.height = p.fixedHeight;
    }
    // An unbounded maximum plus margins would otherwise exceed the value that stands for
    // unbounded.
    return {Cap(out.width), Cap(out.height)};
}

Size2 LayoutObject::GetMaximumSize() {
    if (m_params.Has(kExpandHorizontally | kExpandVertically)) return {kUnboundedSize, kUnboundedSize};
    const Size2 s = SizeOf(SizeKind::Maximum);
    return {m_params.Has(kExpandHorizontally) ? kUnboundedSize : s.width,
            m_params.Has(kExpandVertically) ? kUnboundedSize : s.height};
}

float LayoutObject::GetHeightForWidth(float width) {
    Control* c = LiveControl();
    if (!c) return 0;
    // The width includes the margins: 120 with margins of 10 on both sides asks the control about
    // 100, and a reply of 40 with vertical margins of 5 and 5 returns 50.
    const float w = Clamp(width - m_params.MarginsX(), c->GetMinimumSize().width, c->GetMaximumSize().width);
    return c->GetHeightForWidth(w) + m_params.MarginsY();
}

float LayoutObject::GetWidthForHeight(float height) {
    Control* c = LiveControl();
    if (!c) return 0;
    const float h =
        Clamp(height - m_params.MarginsY(), c->GetMinimumSize().height, c->GetMaximumSize().height);
    return c->GetWidthForHeight(h) + m_params.MarginsX();
}

bool LayoutObject::HasHeightForWidth() {
    // Asked afresh each time, since the control's answer can change, as a label's does with word
    // wrap.
    Control* c = DynamicCast<Control>(m_object.Get());
    return c && c->HasHeightForWidth();
}

bool LayoutObject::HasWidthForHeight() {
    Control* c = DynamicCast<Control>(m_object.Get());
    return c && c->HasWidthForHeight();
}

}  // namespace GKro
}  // namespace tw
