/*
 * Keeps the state common to layout elements: the last rectangle, the parameters and a dirty bit
 * that Invalidate sets and SetGeometry clears.
 */
#include "framework/gkro/ui/Layoutable.h"

#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Layoutable, ::tw::BaseRefObject, "tw::GKro::Layoutable")

Control* Layoutable::GetHost() const { return m_parent ? m_parent->GetHost() : nullptr; }

void Layoutable::SetGeometry(const Rect& r) {
    m_geometry = r;
    m_state &= static_cast<uint8_t>(~kStateDirty);
}

// The base has no content, so an axis that does not expand has a maximum of zero.
Size2 Layoutable::GetMaximumSize() {
    return {m_params.Has(kExpandHorizontally) ? kUnboundedSize : 0.0f,
            m_params.Has(kExpandVertically) ? kUnboundedSize : 0.0f};
}

void Layoutable::Invalidate() {
    // The request climbs to the topmost element, and that one alone is marked.
    if (m_parent)
        m_parent->Invalidate();
    else
        m_state |= kStateDirty;
}

void Layoutable::SetMargins(float left, float top, float right, float bottom) {
    m_params.marginLeft = left;
    m_params.marginTop = top;
    m_params.marginRight = right;
    m_params.marginBottom = bottom;
}

}  // namespace GKro
}  // namespace tw
