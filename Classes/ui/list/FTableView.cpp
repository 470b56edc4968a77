/*
 * Lays items out in a wrapping grid inside a scroll view and reports touches on them. Each item is
 * held twice, in m_items for its order and in the inner container as a child; insertCustomItem and
 * removeItem change both together and set m_layoutDirty, as a new margin or size does. The next
 * sortAllChildren then runs refreshView, which sets z-orders, places the items and sizes the
 * container. Until that sort the positions are the old ones, which matters to cellDestination, as
 * it reads them. Touches come in through interceptTouchEvent, which records the item's index
 * before selectedItemEvent calls the listener.
 */
#include "Classes/ui/list/FTableView.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/base/Log.h"

using eng::Node;
using eng::Size;
using eng::Vec2;
using eng::ui::Widget;

namespace {
constexpr float kScrollToCellTime = 0.3f;
}

FTableView* FTableView::create() {
    auto* table = new FTableView();
    if (!table->init()) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

FTableView::~FTableView() { m_items.clear(); }

bool FTableView::init() {
    if (!ScrollView::init()) return false;
    // The table places the items itself.
    _innerContainer->setLayoutType(eng::ui::Layout::Type::ABSOLUTE);
    return true;
}

// Items ------------------------------------------------------------------------------------------

void FTableView::setItemModel(Widget* model) {
    if (model) m_model = model;
}

void FTableView::pushBackDefaultItem() {
    if (m_model) pushBackCustomItem(m_model->clone());
}

void FTableView::insertDefaultItem(long index) {
    if (m_model) insertCustomItem(m_model->clone(), index);
}

void FTableView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<long>(m_items.size()));
}

void FTableView::insertCustomItem(Widget* item, long index) {
    if (!item) return;
    const long count = static_cast<long>(m_items.size());
    // With three items, index 9 becomes 3 (append) and -2 becomes 0 (front), so the cast to size_t
    // below never sees a negative number.
    index = std::max(0L, std::min(index, count));
    m_items.insert(static_cast<size_t>(index), item);
    addChild(item);
    m_layoutDirty = true;
}

void FTableView::removeItem(long index) {
    Widget* item = getItem(index);
    if (!item) return;
    // The item leaves m_items first and the container second; this reference keeps the pointer
    // valid for removeChild and until the method returns.
    eng::RefPtr<Widget> keep(item);
    m_items.erase(static_cast<size_t>(index));
    removeChild(item, true);
    m_layoutDirty = true;
}

void FTableView::removeLastItem() { removeItem(static_cast<long>(m_items.size()) - 1); }

void FTableView::removeAllItems() {
    m_items.clear();
    removeAllChildren();
}

Widget* FTableView::getItem(long index) const {
    if (index < 0 || index >= static_cast<long>(m_items.size())) return nullptr;
    return m_items.at(static_cast<size_t>(index));
}

long FTableView::getIndex(Widget* item) const {
    return item ? static_cast<long>(m_items.getIndex(item)) : -1;
}

void FTableView::setItemsMargin(float margin) { setItemsMargin(Vec2(margin, margin)); }

void FTableView::setItemsMargin(const Vec2& margin) {
    if (margin == m_itemsMargin) return;
    m_itemsMargin = margin;
    m_layoutDirty = true;
}

// Children queries: the scroll view answers for its inner container --------------------------------

void FTableView::addChild(Node* child) { ScrollView::addChild(child); }
// The addChild overloads and removeChild leave m_items alone. A child added directly gets no place
// in the grid and getIndex gives -1 for it; an item has to go out through removeItem, or its entry
// stays in the layout.
void FTableView::addChild(Node* child, int localZOrder) { ScrollView::addChild(child, localZOrder); }
void FTableView::addChild(Node* child, int localZOrder, int tag) {
    ScrollView::addChild(child, localZOrder, tag);
}
void FTableView::addChild(Node* child, int localZOrder, const std::string& name) {
    ScrollView::addChild(child, localZOrder, name);
}
eng::Vector<Node*>& FTableView::getChildren() { return ScrollView::getChildren(); }
const eng::Vector<Node*>& FTableView::getChildren() const { return ScrollView::getChildren(); }
ssize_t FTableView::getChildrenCount() const { return ScrollView::getChildrenCount(); }
void FTableView::removeChild(Node* child, bool cleanup) { ScrollView::removeChild(child, cleanup); }
void FTableView::removeAllChildren() { removeAllChildrenWithCleanup(true); }
void FTableView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
}
void FTableView::setDirection(Direction direction) { ScrollView::setDirection(direction); }

// Layout -----------------------------------------------------------------------------------------

void FTableView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // The view's size decides where rows or columns wrap, so every position may change with it.
    m_layoutDirty = true;
}

void FTableView::sortAllChildren() {
    ScrollView::sortAllChildren();
    if (!m_layoutDirty) return;
    refreshView();
    // Cleared after the refresh, so a mark set while refreshView runs is dropped too. A direct
    // call to refreshView does not clear the flag, and the next sort lays out once more.
    m_layoutDirty = false;
}

void FTableView::refreshView() {
    // Z-order follows the list order, so a later item draws over an earlier one where they
    // overlap. It is renumbered from 0 each time because an insert or a removal shifts the items
    // behind it.
    for (size_t i = 0; i < m_items.size(); ++i) m_items.at(i)->setLocalZOrder(static_cast<int>(i));
    updateInnerContainerSize();
}

void FTableView::updateInnerContainerSize() {
    const auto start = std::chrono::steady_clock::now();
    switch (_direction) {
        case Direction::VERTICAL:
            layoutVertical();
            break;
        case Direction::HORIZONTAL:
            layoutHorizontal();
            break;
        // Without a single scrolling direction there is no wrapping rule: the items keep the
        // positions they have and the container its size.
        case Direction::NONE:
        case Direction::BOTH:
            break;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    eng::log("FTableView::updateInnerContainerSize = %llu", static_cast<unsigned long long>(ms.count()));
}

void FTableView::layoutVertical() {
    const float width = _contentSize.width;
    const float height = _contentSize.height;
    const float gx = m_itemsMargin.x;
    const float gy = m_itemsMargin.y;

    // Rows from the bottom up; an item that exactly fills the row stays in it.
    float x = 0.0f;
    float rowY = 0.0f;
    float rowHeight = 0.0f;
    // Example: width 100, five items of 40 by 40, margin (8, 5). Items 0 and 1 stand at x 0 and
    // 48; item 2 would reach 96 + 40 = 136, so it wraps to rowY 45, and item 4 to rowY 90. The
    // container becomes 90 + 40 = 130 high.
    for (Widget* item : m_items) {
        const Size& s = item->getContentSize();
        if (x + s.width > width) {
            rowY += rowHeight + gy;
            item->setPosition(Vec2(0.0f, rowY));
            rowHeight = s.height;
            x = s.width + gx;
        } else {
            item->setPosition(Vec2(x, rowY));
            rowHeight = std::max(rowHeight, s.height);
            x += s.width + gx;
        }
    }
    setInnerContainerSize(Size(width, rowY + rowHeight));
    if (m_items.empty()) return;

    // Reverse the rows, so the first one ends at the top: each row is as high as its first item.
    float y = 0.0f;
    // Walks from the last item to the first, one row per round. Items of a row were given the very
    // same rowY value, so comparing floats with == finds the row's first item, and only items not
    // yet moved are compared. In the example item 4 goes to y 0, items 2 and 3 to 45, items 0 and
    // 1 to 90, their tops at 130.
    for (long last = static_cast<long>(m_items.size()) - 1; last >= 0;) {
        const float passY = m_items.at(static_cast<size_t>(last))->getPositionY();
        long first = last;
        while (first > 0 && m_items.at(static_cast<size_t>(first - 1))->getPositionY() == passY) --first;
        for (long i = first; i <= last; ++i) {
            Widget* item = m_items.at(static_cast<size_t>(i));
            item->setPosition(Vec2(item->getPositionX(), y));
        }
        y += m_items.at(static_cast<size_t>(first))->getContentSize().height + gy;
        last = first - 1;
    }

    // A list shorter than the view hangs from its top.
    Widget* firstItem = m_items.at(0);
    // In the example with a view 200 high, top is 160 and the first item stands at 90, so all
    // items move up by 70 and keep their spacing. When the rows fill the view or more, the first
    // item is already at or above top and nothing moves.
    const float top = height - firstItem->getContentSize().height;
    if (firstItem->getPositionY() < top) {
        const float shift = top - firstItem->getPositionY();
        for (Widget* item : m_items)
            item->setPosition(Vec2(item->getPositionX(), item->getPositionY() + shift));
    }
}

void FTableView::layoutHorizontal() {
    const float height = _contentSize.height;
    const float gx = m_itemsMargin.x;
    const float gy = m_itemsMargin.y;

    // Columns from left to right, each filled from the bottom up.
    float colX = 0.0f;
    float y = 0.0f;
    float colWidth = 0.0f;
    // Example: height 100, items of 40 by 40, margin (8, 5). The first two stand at y 0 and 45;
    // the third would reach 90 + 40 = 130, so it starts the next column at x 48. No reversal
    // follows as in layoutVertical, since the first column already stands at the container's left
    // edge, where the list starts.
    for (Widget* item : m_items) {
        const Size& s = item->getContentSize();
        if (y + s.height > height) {
            colX += colWidth + gx;
            item->setPosition(Vec2(colX, 0.0f));
            colWidth = s.width;
            y = s.height + gy;
        } else {
            item->setPosition(Vec2(colX, y));
            colWidth = std::max(colWidth, s.width);
            y += s.height + gy;
        }
    }
    setInnerContainerSize(Size(colX + colWidth, height));
}

// Scrolling to a cell ----------------------------------------------------------------------------

bool FTableView::cellDestination(int index, Vec2* destination) const {
    Widget* item = getItem(index);
    if (!item) return false;
    const Vec2& p = item->getPosition();
    const Vec2& inner = _innerContainer->getPosition();
    switch (_direction) {
        // Puts the item's top edge at the view's top edge. With a view 200 high and an item 40
        // high at y 300, the container goes to 200 - 300 - 40 = -140, and the item's top to -140 +
        // 340 = 200. The x of the container stays as it is.
        case Direction::VERTICAL:
            *destination = Vec2(inner.x, _contentSize.height - p.y - item->getContentSize().height);
            return true;
        case Direction::BOTH:
            *destination = Vec2(-p.x, -p.y);
            return true;
        case Direction::HORIZONTAL:
            // The item's left edge at the view's left edge.
            *destination = Vec2(-p.x, inner.y);
            return true;
        case Direction::NONE:
            break;
    }
    return false;
}

void FTableView::scrollToTableCell(int index) {
    Vec2 d;
    if (cellDestination(index, &d)) scrollTo(d);
}

void FTableView::jumpToTableCell(int index) {
    Vec2 d;
    if (cellDestination(index, &d)) jumpTo(d);
}

void FTableView::scrollTo(const Vec2& destination) {
    startAutoScroll(clampPosition(destination), kScrollToCellTime, true);
}

void FTableView::jumpTo(const Vec2& destination) {
    // A scroll still running would go on moving the container after the jump, so it is stopped
    // first.
    stopAutoScroll();
    moveContainer(clampPosition(destination));
}

// Touches ----------------------------------------------------------------------------------------

void FTableView::selectedItemEvent(TouchEventType event) {
    // Calls a copy, so the function object stays alive even if the listener replaces m_callback
    // while it runs.
    ccFTableViewCallback callback = m_callback;
    if (!callback) return;
    callback(this, event == TouchEventType::BEGAN ? FTableViewEventType::ITEM_TOUCH_BEGAN
                                                  : FTableViewEventType::ITEM_TOUCH_ENDED);
}

void FTableView::interceptTouchEvent(TouchEventType event, Widget* sender, eng::Touch* touch) {
    eng::RefPtr<FTableView> self(this);  // the callback may remove the table
    ScrollView::interceptTouchEvent(event, sender, touch);
    // Moves change neither the index nor call the listener; they are left to the scroll view.
    if (event == TouchEventType::MOVED || !sender) return;
    // The item the touched widget belongs to: its ancestor that stands in the inner container.
    for (Node* node = sender; node;) {
        Node* parent = node->getParent();
        if (!parent) break;
        if (parent == _innerContainer) {
            // The listener gets no index as an argument and reads getCurSelectedIndex, so this
            // must be set before selectedItemEvent. A child of the container that is not an item
            // gives -1, which listeners have to reject.
            m_curSelectedIndex = static_cast<int>(getIndex(dynamic_cast<Widget*>(node)));
            break;
        }
        if (!dynamic_cast<Widget*>(parent)) break;
        node = parent;
    }
    // The listener hears only of a widget that is still highlighted after the scroll view has
    // handled the event; the index above is updated either way.
    if (sender->isHighlighted()) selectedItemEvent(event);
}

// Cloning ----------------------------------------------------------------------------------------

void FTableView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* source = dynamic_cast<FTableView*>(model);
    if (!source) return;
    // The copy shares the source's model widget instead of cloning it; only pushBackDefaultItem
    // and insertDefaultItem make clones of it.
    if (source->m_model) setItemModel(source->m_model.get());
    setItemsMargin(source->m_itemsMargin);
}

void FTableView::copyClonedWidgetChildren(Widget* model) {
    auto* source = dynamic_cast<FTableView*>(model);
    if (!source) return ScrollView::copyClonedWidgetChildren(model);
    // Going through pushBackCustomItem enters each clone in both m_items and the container, in the
    // source's order, and marks the copy for layout.
    for (Widget* item : source->m_items) pushBackCustomItem(item->clone());
}
