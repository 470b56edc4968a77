#pragma once

#include "framework/core/Object.h"
#include "framework/gkro/scene/SceneTypes.h"

namespace tw {
namespace GKro {

class Control;

// A width and a height; kUnboundedSize on an axis means no limit.
struct Size2 {
    float width = 0, height = 0;
};

// An element of a control's layout tree: it answers its sizes and places what it holds in the
// rectangle it is given. The defaults are those of an element that holds nothing.
class Layoutable : public BaseRefObject {
    TW_DECLARE_CLASS(Layoutable)
  public:
    Layoutable() = default;

    virtual Control* GetHost() const { return nullptr; }
    virtual void SetHost(Control* /*host*/) {}
    virtual Rect GetGeometry() const { return m_geometry; }
    virtual void SetGeometry(const Rect& r) { m_geometry = r; }
    virtual Size2 GetMinimumSize() { return {}; }
    virtual Size2 GetMaximumSize() { return {}; }
    virtual float GetHeightForWidth(float /*width*/) { return 0; }
    virtual Size2 GetPreferredSize() { return {}; }
    virtual bool HasHeightForWidth() { return false; }
    virtual bool HasWidthForHeight() { return false; }
    virtual float GetWidthForHeight(float /*height*/) { return 0; }

  protected:
    ~Layoutable() override = default;

    Rect m_geometry;
};

}  // namespace GKro
}  // namespace tw
