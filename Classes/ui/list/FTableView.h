// The game's grid list: items left to right in rows that wrap at the view's width (vertical), or
// bottom to top in columns that wrap at its height (horizontal), a margin apart. Items live in the
// scroll view's inner container; their anchor points are expected at their bottom-left corners.
#pragma once

#include <functional>

#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"
#include "platform/engine/ui/ScrollView.h"

enum class FTableViewEventType {
    ITEM_TOUCH_BEGAN = 0,
    ITEM_TOUCH_ENDED = 1,  // ended or cancelled
};

class FTableView : public eng::ui::ScrollView {
  public:
    using ccFTableViewCallback = std::function<void(eng::Ref*, FTableViewEventType)>;
    using Widget = eng::ui::Widget;
    using Vec2 = eng::Vec2;

    // Null when set-up fails.
    static FTableView* create();
    bool init() override;
    std::string getDescription() const override { return "FTableView"; }

    // The template of the default items; null is ignored.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return m_model.get(); }
    void pushBackDefaultItem();
    void insertDefaultItem(long index);
    void pushBackCustomItem(Widget* item);
    // An index outside 0 .. count is clamped to it.
    void insertCustomItem(Widget* item, long index);
    void removeItem(long index);
    void removeLastItem();
    // Empties the items and the container; the next push lays out again.
    void removeAllItems();
    // Null outside 0 .. count - 1.
    Widget* getItem(long index) const;
    const eng::Vector<Widget*>& getItems() const { return m_items; }
    // -1 for null or a widget that is not an item.
    long getIndex(Widget* item) const;

    // A change of margin marks the layout dirty; the same margin does not.
    void setItemsMargin(float margin);
    void setItemsMargin(const Vec2& margin);
    const Vec2& getItemsMargin() const { return m_itemsMargin; }

    // Layout waits for the next child sort (one layout a frame however many changes came).
    void requestRefreshView() { m_layoutDirty = true; }
    bool isLayoutDirty() const { return m_layoutDirty; }
    void refreshView();

    // So that the item stands at the start of the view: animated (0.3 s), or at once.
    void scrollToTableCell(int index);
    void jumpToTableCell(int index);
    void scrollTo(const Vec2& destination);
    void jumpTo(const Vec2& destination);

    void addEventListener(const ccFTableViewCallback& callback) { m_callback = callback; }
    using ScrollView::addEventListener;
    int getCurSelectedIndex() const { return m_curSelectedIndex; }
    void selectedItemEvent(TouchEventType event);

    // The scroll view's own versions: they act on the inner container.
    void addChild(eng::Node* child) override;
    void addChild(eng::Node* child, int localZOrder) override;
    void addChild(eng::Node* child, int localZOrder, int tag) override;
    void addChild(eng::Node* child, int localZOrder, const std::string& name) override;
    eng::Vector<eng::Node*>& getChildren() override;
    const eng::Vector<eng::Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(eng::Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setDirection(Direction direction) override;

    void sortAllChildren() override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, eng::Touch* touch) override;

  protected:
    FTableView() = default;
    ~FTableView() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return FTableView::create(); }
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Positions the items and sizes the inner container.
    void updateInnerContainerSize();

  private:
    void layoutVertical();
    void layoutHorizontal();
    // Where the inner container stands to show the item at the view's start; false when it has
    // no such place (an index out of range, no scrolling direction).
    bool cellDestination(int index, Vec2* destination) const;

    eng::RefPtr<Widget> m_model;
    eng::Vector<Widget*> m_items;
    Vec2 m_itemsMargin;
    int m_curSelectedIndex = 0;
    bool m_layoutDirty = true;
    ccFTableViewCallback m_callback;
};
