#pragma once

#include <functional>
#include <vector>

#include "platform/engine/base/Vector.h"
#include "platform/engine/ui/ScrollView.h"

namespace eng {
namespace ui {

// A scroll view whose items stand in a column (vertical) or a row (horizontal), margin apart.
// Changes to the items are laid out at the next visit (requestRefreshView), or at once by
// refreshView. A touch on an item (or inside it) selects it: START when the touch begins, END
// when it ends or is cancelled.
class ListView : public ScrollView {
  public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();

    // The model pushBackDefaultItem clones (retained).
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    // Null when out of range.
    Widget* getItem(ssize_t index) const;
    const Vector<Widget*>& getItems() const { return _items; }
    // -1 when not an item.
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }

    void refreshView() { forceDoLayout(); }
    void requestRefreshView() { requestDoLayout(); }
    void forceDoLayout() override;
    void doLayout();

    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void setCurSelectedIndex(ssize_t index) { _curSelectedIndex = index; }
    void addEventListener(const ccListViewCallback& callback) { _listCallback = callback; }
    using ScrollView::addEventListener;

    void sortAllChildren() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    std::string getDescription() const override { return "ListView"; }

  protected:
    ListView() = default;
    ~ListView() override;
    Widget* createCloneInstance() override { return ListView::create(); }
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Retained, so an item taken away by other code than removeItem cannot dangle here; such
    // items are dropped at the next layout.
    Vector<Widget*> _items;
    Widget* _model = nullptr;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0.0f;
    ssize_t _curSelectedIndex = -1;
    ccListViewCallback _listCallback;
};

}  // namespace ui
}  // namespace eng
