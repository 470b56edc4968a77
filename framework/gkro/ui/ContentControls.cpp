/*
 * Draws a control's children through a stencil clip, keeps a list of items of which the current
 * one is shown, and passes a layer's bounds to its layout. In the clipped draw, one test splits
 * the children into those behind the node and those in front, so the control's own drawing falls
 * between two clipped passes. The container's list and its current index decide which item is
 * visible and which one gets a frame.
 */
#include "framework/gkro/ui/ContentControls.h"

#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/StencilClip.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(ControlWithContent, Control, "tw::GKro::ControlWithContent")
TW_DEFINE_CLASS(StackedContainer, Control, "tw::GKro::StackedContainer")
TW_DEFINE_CLASS(UILayer, Layer, "tw::GKro::UILayer")

void ControlWithContent::DrawChildrenClipped(G2DGraphics* g, bool behind) {
    // A lower z or a lower order is enough to count as behind, so each child passes for just one
    // value of the flag and is drawn in one of the two passes.
    auto drawsHere = [this, behind](RenderableObject* c) {
        return (c->GetZ() < m_z || c->GetOrder() < m_order) == behind;
    };
    // Looks for a child on this side first, so that an empty side costs no stencil work.
    bool any = false;
    for (RenderableObject* c = m_firstChild; c && !any; c = c->GetNextSibling()) any = drawsHere(c);
    if (!any) return;
    StencilClip clip;
    // When the clip can't begin, the children are still drawn, only unclipped, and End is skipped.
    bool clipped = clip.Begin();
    if (clipped) {
        StencilClip::FillShape(g, GetLocalBounds());
        clip.BeginContent();
    }
    for (RenderableObject* c = m_firstChild; c; c = c->GetNextSibling())
        if (drawsHere(c)) c->Draw(g);
    if (clipped) clip.End();
}

void ControlWithContent::Draw(G2DGraphics* g) {
    if (!IsClipping()) {
        Control::Draw(g);
        return;
    }
    if (m_flags & kFlagNeverDrawn) return;
    if ((m_flags & kFlagHideSubtree) && !IsVisible()) return;
    PushDrawMatrix();
    // Only the content is clipped: the background may reach past the content rectangle.
    DrawChildrenClipped(g, true);
    DrawSelf(g);
    DrawChildrenClipped(g, false);
    AfterDraw(g);
    PopMatrix();
}

void StackedContainer::AddItem(RenderableObject* item) {
    if (!item) return;
    if (!item->GetParent()) AddChild(item);
    // The count before the append is the index the item will get: with index 0 current, the first
    // item shows and the second (1) is hidden.
    item->SetVisible(GetItemCount() == m_current);
    m_items.emplace_back(item);
}

void StackedContainer::InsertItem(int index, RenderableObject* item) {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    m_items.emplace(m_items.begin() + index, item);
}

void StackedContainer::SetCurrentIndex(int index, bool relayout) {
    if (index < 0 || index >= GetItemCount()) return;
    // Entries may be null, since InsertItem stores whatever it is given.
    if (index != m_current && m_current >= 0 && m_current < GetItemCount() && m_items[size_t(m_current)])
        m_items[size_t(m_current)]->SetVisible(false);
    m_current = index;
    if (m_items[size_t(index)]) m_items[size_t(index)]->SetVisible(true);
    if (relayout) DoLayout();
}

int StackedContainer::IndexOf(const RenderableObject* item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Get() == item) return static_cast<int>(i);
    return -1;
}

void StackedContainer::DoLayout() {
    if (m_current < 0 || m_current >= GetItemCount() || !m_items[size_t(m_current)]) return;
    RenderableObject* item = m_items[size_t(m_current)].Get();
    // The frame comes first, because the item lays out its own content inside it.
    SetFrame(item, GetLocalBounds());
    item->DoLayout();
}

UILayer::UILayer() { m_flags = (m_flags | kFlagAbsolute) & ~kFlagInheritTransform; }

void UILayer::DoLayout() {
    if (m_layout) m_layout->SetGeometry(GetLocalBounds());
}

}  // namespace GKro
}  // namespace tw
