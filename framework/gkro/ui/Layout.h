#pragma once

// Layout elements that hold others: the base with a host, the one with a list of items, the
// stack that gives every item the same rectangle, and the spacer that only takes room.

#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/ui/Layoutable.h"

namespace tw {
namespace GKro {

// The sizes an element answers, by kind: the same walk serves minimum, maximum and preferred.
enum class SizeKind { Minimum, Maximum, Preferred };
Size2 SizeOfKind(Layoutable* item, SizeKind kind);

// A size placed inside the rectangle less the margins: at the far side under the right (bottom)
// flag alone, at the near side under the left (top) flag alone, else centred; only when smaller.
Rect PlaceAligned(const LayoutParams& p, const Rect& r, float width, float height);

// The area an element keeps for itself inside the rectangle: margins off, fixed sizes applied
// (unless the element's size depends on the other axis), aligned by the flags.
Rect PlaceInCell(const LayoutParams& p, const Rect& r, Layoutable* element);

// An element that knows the control it lays out for.
class Layout : public Layoutable {
    TW_DECLARE_CLASS(Layout)
  public:
    Layout() = default;

    // Its own host, else the parent's.
    Control* GetHost() const override;
    void SetHost(Control* host) override { m_host = host; }

  protected:
    ~Layout() override = default;

    Control* m_host = nullptr;
};

// A layout with a list of items, owned through the first item and the sibling chain.
class LayoutWithItems : public Layout {
    TW_DECLARE_CLASS(LayoutWithItems)
  public:
    LayoutWithItems() = default;

    void SetHost(Control* host) override;
    // Appended; the item gets this layout's host when it has none, and this layout as parent. An
    // item already in a list (this one too) leaves it first.
    void AddItem(const Ref<Layoutable>& item);
    // Index 0 puts it first; a larger index after the item at index − 1; past the end of the list
    // it is not inserted.
    void InsertItem(int index, const Ref<Layoutable>& item);
    // Wraps the object in a new layout item with a copy of the parameters (dirty) and appends it;
    // a parentless object becomes a child of the host. Answers the wrapping item.
    Layoutable* AddObject(RenderableObject* object, const LayoutParams& params);
    Layoutable* AddObject(RenderableObject* object, uint16_t flags);
    Layoutable* AddObject(RenderableObject* object, uint16_t flags, float left, float top, float right,
                          float bottom);
    int GetItemCount() const;
    // Unlinks the item when it is in the list; it then has no parent.
    void RemoveItem(const Ref<Layoutable>& item) override;
    Layoutable* GetFirstItem() const { return m_first.Get(); }

  protected:
    ~LayoutWithItems() override;

    // Out of the list it is in, if any.
    static void Detach(const Ref<Layoutable>& item);
    // Adopts the item as AddItem does, without linking it.
    void Adopt(Layoutable* item);

    Ref<Layoutable> m_first;
};

// Every item (excluded ones too) gets the same content rectangle; sizes are the largest of the
// items'.
class StackedLayout : public LayoutWithItems {
    TW_DECLARE_CLASS(StackedLayout)
  public:
    StackedLayout() = default;

    void SetGeometry(const Rect& r) override;
    Size2 GetMinimumSize() override { return SizeOf(SizeKind::Minimum); }
    Size2 GetMaximumSize() override { return SizeOf(SizeKind::Maximum); }
    Size2 GetPreferredSize() override { return SizeOf(SizeKind::Preferred); }

  protected:
    ~StackedLayout() override = default;

  private:
    Size2 SizeOf(SizeKind kind);
};

// Room and nothing else: it fills and expands both ways until given a fixed width or height.
class Spacer : public Layout {
    TW_DECLARE_CLASS(Spacer)
  public:
    Spacer();

    Size2 GetMinimumSize() override;
    Size2 GetMaximumSize() override;
    Size2 GetPreferredSize() override { return GetMinimumSize(); }
    // Stores the size; the first fixing call (no fixed or higher flag yet) makes that axis a fixed
    // gap that neither fills nor expands. A later call on the other axis only stores its value.
    void SetWidth(float width);
    void SetHeight(float height);

  protected:
    ~Spacer() override = default;
};

}  // namespace GKro
}  // namespace tw
