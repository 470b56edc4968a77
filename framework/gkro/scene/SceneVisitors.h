#pragma once

#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

// Counts the visited nodes of a class (all of them for null).
class CountObjectsVisitor : public IRenderableObjectVisitor {
  public:
    explicit CountObjectsVisitor(const ClassInfo* cls) : m_class(cls) {}
    bool Visit(RenderableObject* node) override;
    int GetCount() const { return m_count; }

  private:
    const ClassInfo* m_class;
    int m_count = 0;
};

// Stops at the first node that holds a world point: the filter (if any) accepts the node, the
// point converted to the node's space lies inside it, and the filter accepts that local point.
class GetRenderableObjectFromWorldPointVisitor : public IRenderableObjectVisitor {
  public:
    GetRenderableObjectFromWorldPointVisitor(float worldX, float worldY, IRenderableObjectFilter* filter)
        : m_worldX(worldX), m_worldY(worldY), m_filter(filter) {}
    bool Visit(RenderableObject* node) override;

    RenderableObject* GetFound() const { return m_found; }
    Point2 GetFoundLocal() const { return m_local; }

  private:
    float m_worldX, m_worldY;
    Point2 m_local;
    RenderableObject* m_found = nullptr;
    IRenderableObjectFilter* m_filter;
};

}  // namespace GKro
}  // namespace tw
