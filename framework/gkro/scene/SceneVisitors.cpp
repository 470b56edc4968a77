/*
 * Supplies the tests a tree walk applies to the nodes it meets: counting returns false to keep
 * walking, while the point search returns true to end at its first hit.
 */
#include "framework/gkro/scene/SceneVisitors.h"

namespace tw {
namespace GKro {

bool CountObjectsVisitor::Visit(RenderableObject* node) {
    if (!m_class || node->IsKindOf(m_class)) ++m_count;
    return false;
}

bool GetRenderableObjectFromWorldPointVisitor::Visit(RenderableObject* node) {
    if (m_filter && !m_filter->Accept(node)) return false;
    Point2 p{m_worldX, m_worldY};
    node->WorldToLocal(&p, 1);
    if (!node->ContainsLocalPoint(p.x, p.y)) return false;
    if (m_filter && !m_filter->AcceptPoint(node, p.x, p.y)) return false;
    m_found = node;
    m_local = p;
    return true;
}

}  // namespace GKro
}  // namespace tw
