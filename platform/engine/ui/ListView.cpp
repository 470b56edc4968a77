/*
 * Keeps an ordered list of items beside the children of the scroll view's inner container and
 * places them one after another. Adding or removing items, or changing gravity or margin, requests
 * a layout; doLayout then drops items that have left the container, sizes the container to the sum
 * and sets each position. Code that changes _items must change the container's children with it.
 * Touches arrive through interceptTouchEvent, which finds the item and tells the listener.
 */
#include "platform/engine/ui/ListView.h"

#include <algorithm>

namespace eng {
namespace ui {

ListView* ListView::create() {
    auto* w = new ListView();
    w->init();
    w->autorelease();
    return w;
}

ListView::~ListView() { safeReleaseNull(_model); }

void ListView::setItemModel(Widget* model) { setRetained(_model, model); }

void ListView::pushBackDefaultItem() {
    if (_model) pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index) {
    if (_model) insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<ssize_t>(_items.size()));
}

// The index is clamped: in a list of four, -3 inserts at 0 and 9 appends at 4. A null item is
// ignored.
void ListView::insertCustomItem(Widget* item, ssize_t index) {
    if (!item) return;
    if (index < 0) index = 0;
    if (index > static_cast<ssize_t>(_items.size())) index = static_cast<ssize_t>(_items.size());
    _items.insert(static_cast<size_t>(index), item);
    _innerContainer->addChild(item);
    requestDoLayout();
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    // The list and the container may hold the last references, so this one keeps the item alive
    // until the release below.
    item->retain();
    _items.erase(static_cast<size_t>(index));
    // Keeps the selection on the same item: with 4 selected, removing 2 makes it 3, and removing 4
    // clears it to -1.
    if (_curSelectedIndex == index) {
        _curSelectedIndex = -1;
    } else if (_curSelectedIndex > index) {
        --_curSelectedIndex;
    }
    // doLayout passes in items whose parent has already changed, hence the test. The container is
    // called directly because the list's own removeChild would come back here.
    if (item->getParent() == _innerContainer) _innerContainer->removeChild(item, true);
    item->release();
    requestDoLayout();
}

void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(_items.size()) - 1); }

void ListView::removeAllItems() {
    _items.clear();
    _curSelectedIndex = -1;
    _innerContainer->removeAllChildren();
    requestDoLayout();
}

void ListView::removeChild(Node* child, bool cleanup) {
    ssize_t index = getIndex(dynamic_cast<Widget*>(child));
    if (index >= 0) {
        removeItem(index);
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() { removeAllItems(); }
void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    (void)cleanup;
    removeAllItems();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_items.size())) return nullptr;
    return _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const {
    return item ? static_cast<ssize_t>(_items.getIndex(item)) : -1;
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    requestDoLayout();
}

void ListView::sortAllChildren() {
    ScrollView::sortAllChildren();
    doLayout();
}

void ListView::forceDoLayout() {
    _doLayoutDirty = true;
    doLayout();
}

void ListView::doLayout() {
    if (!_doLayoutDirty) return;
    _doLayoutDirty = false;
    // Runs backwards, so a removal does not shift the indexes still to be visited.
    for (size_t i = _items.size(); i-- > 0;) {
        if (_items.at(i)->getParent() != _innerContainer) removeItem(static_cast<ssize_t>(i));
    }
    // removeItem has asked for another layout, which this pass already covers.
    _doLayoutDirty = false;
    const bool horizontal = _direction == Direction::HORIZONTAL;
    float total = 0.0f;
    // Margins stand only between items: three of height 100 with margin 10 give 100 + 110 + 110 =
    // 320.
    for (size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        const Size& s = item->getContentSize();
        total += (horizontal ? s.width * item->getScaleX() : s.height * item->getScaleY());
        if (i > 0) total += _itemsMargin;
    }
    if (horizontal) {
        setInnerContainerSize(Size(total, _contentSize.height));
    } else {
        setInnerContainerSize(Size(_contentSize.width, total));
    }
    const Size inner = _innerContainer->getContentSize();
    float cursor = 0.0f;
    for (Widget* item : _items) {
        Size s = item->getContentSize();
        s = Size(s.width * item->getScaleX(), s.height * item->getScaleY());
        const Vec2& a = item->getAnchorPoint();
        Vec2 p;
        if (horizontal) {
            p.x = cursor + s.width * a.x;
            switch (_gravity) {
                case Gravity::TOP:
                    p.y = inner.height - s.height * (1.0f - a.y);
                    break;
                case Gravity::BOTTOM:
                    p.y = s.height * a.y;
                    break;
                // Also reached by gravities of the other axis, such as LEFT in a row, which centre
                // the item.
                default:
                    p.y = inner.height / 2 + s.height * (a.y - 0.5f);
                    break;
            }
            cursor += s.width + _itemsMargin;
        } else {
            // y grows upwards, so the first item stands at the top. With inner height 320, heights
            // of 100, margin 10 and anchor 0.5 the items get y = 270, 160 and 50.
            p.y = inner.height - cursor - s.height * (1.0f - a.y);
            switch (_gravity) {
                case Gravity::LEFT:
                    p.x = s.width * a.x;
                    break;
                case Gravity::RIGHT:
                    p.x = inner.width - s.width * (1.0f - a.x);
                    break;
                default:
                    p.x = inner.width / 2 + s.width * (a.x - 0.5f);
                    break;
            }
            cursor += s.height + _itemsMargin;
        }
        item->setPosition(p);
    }
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // A callback may drop the last reference to the list, which is still used until the release
    // below.
    retain();
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (event != TouchEventType::MOVED) {
        // The item the touched widget belongs to.
        for (Node* n = sender; n && n != _innerContainer; n = n->getParent()) {
            ssize_t index = getIndex(dynamic_cast<Widget*>(n));
            if (index < 0) continue;
            _curSelectedIndex = index;
            // A copy, so a listener that replaces _listCallback does not destroy the function
            // while it runs.
            ccListViewCallback cb = _listCallback;
            if (cb)
                cb(this, event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                        : EventType::ON_SELECTED_ITEM_END);
            break;
        }
    }
    release();
}

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* m = dynamic_cast<ListView*>(model);
    if (!m) return;
    setItemModel(m->_model);
    _gravity = m->_gravity;
    _itemsMargin = m->_itemsMargin;
}

void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* m = dynamic_cast<ListView*>(model);
    if (!m) return ScrollView::copyClonedWidgetChildren(model);
    // Goes through pushBackCustomItem so that the clone's _items and container are filled
    // together.
    for (Widget* item : m->_items) pushBackCustomItem(item->clone());
    forceDoLayout();
}

}  // namespace ui
}  // namespace eng
