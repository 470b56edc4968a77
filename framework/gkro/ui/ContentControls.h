#pragma once

// Controls that hold others: the clipping base of the views, the one-of-many container, and the
// screen-space layer.

#include <vector>

#include "framework/gkro/scene/Layer.h"
#include "framework/gkro/ui/Control.h"

namespace tw {
namespace GKro {

// A control whose children are its content: it also handles touches its children handled, and
// with clipping on it shows them only inside its content rectangle.
class ControlWithContent : public Control {
    TW_DECLARE_CLASS(ControlWithContent)
  public:
    enum : uint8_t { kClipContent = 0x1 };

    ControlWithContent() { SetControlFlags(kContentContainer, true); }

    void Draw(G2DGraphics* g) override;
    bool IsClipping() const { return (m_contentFlags & kClipContent) != 0; }
    void SetClipping(bool on) {
        m_contentFlags =
            static_cast<uint8_t>(on ? (m_contentFlags | kClipContent) : (m_contentFlags & ~kClipContent));
    }

  protected:
    ~ControlWithContent() override = default;

    uint8_t m_contentFlags = 0;

  private:
    // The children on one side of the node (behind it or in front), through the stencil clip.
    void DrawChildrenClipped(G2DGraphics* g, bool behind);
};

// Shows one of its items at a time: exactly the current one is visible.
class StackedContainer : public Control {
    TW_DECLARE_CLASS(StackedContainer)
  public:
    StackedContainer() = default;

    // Makes a parentless item a child; it is visible only when it lands at the current index.
    void AddItem(RenderableObject* item);
    // Only the list: no child or visibility handling.
    void InsertItem(int index, RenderableObject* item);
    // An index outside the items does nothing.
    void SetCurrentIndex(int index, bool relayout);
    int GetCurrentIndex() const { return m_current; }
    int IndexOf(const RenderableObject* item) const;
    // The caller passes a valid index.
    RenderableObject* GetItem(int index) const { return m_items[size_t(index)].Get(); }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The current item framed to the content rectangle, then laid out.
    void DoLayout() override;

  protected:
    ~StackedContainer() override = default;

    std::vector<Ref<RenderableObject>> m_items;
    int m_current = 0;
};

// A layer drawn with the camera's projection alone (screen space) that lays out its children.
class UILayer : public Layer {
    TW_DECLARE_CLASS(UILayer)
  public:
    UILayer();

    void DrawSelf(G2DGraphics* /*g*/) override {}
    void DoLayout() override;
    void SetLayout(Layoutable* layout) { m_layout = layout; }
    Layoutable* GetLayout() const { return m_layout.Get(); }

  protected:
    ~UILayer() override = default;

    Ref<Layoutable> m_layout;
};

}  // namespace GKro
}  // namespace tw
