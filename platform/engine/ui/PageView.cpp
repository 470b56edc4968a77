/*
 * Lays pages side by side in the scroll view's inner container and turns between them by moving
 * that container. Page i starts at x = i * width, so showing it means putting the container at -i
 * * width. Changes to the page list only ask for a layout, which doLayout carries out later if its
 * dirty flag is set. A release picks a target page, scrollToPage starts the auto scroll towards
 * it, and onAutoScrollEnded reports the turn once it has come to rest.
 */
#include "platform/engine/ui/PageView.h"

#include <algorithm>

namespace eng {
namespace ui {

PageView* PageView::create() {
    auto* w = new PageView();
    w->init();
    w->autorelease();
    return w;
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    _direction = Direction::HORIZONTAL;
    return true;
}

void PageView::addPage(Widget* page) { insertPage(page, static_cast<int>(_pages.size())); }

void PageView::insertPage(Widget* page, int index) {
    if (!page || _pages.contains(page)) return;
    // With three pages, an index of 9 becomes 3 and appends, and -1 becomes 0.
    index = std::max(0, std::min(index, static_cast<int>(_pages.size())));
    _pages.insert(static_cast<size_t>(index), page);
    _innerContainer->addChild(page);
    requestDoLayout();
}

void PageView::removePage(Widget* page) {
    ptrdiff_t index = _pages.getIndex(page);
    if (index >= 0) removePageAtIndex(index);
}

void PageView::removePageAtIndex(ssize_t index) {
    Widget* page = getPage(index);
    if (!page) return;
    // The list gives up its reference in erase, so this one keeps the page alive for the calls
    // below.
    page->retain();
    _pages.erase(static_cast<size_t>(index));
    // The parent can differ when doLayout drops a page that has already left the container.
    if (page->getParent() == _innerContainer) _innerContainer->removeChild(page, true);
    page->release();
    // Removing the last page while it is shown moves the index back by one: with three pages and
    // index 2 it becomes 1. An empty list gives 0.
    if (_currentPage >= static_cast<ssize_t>(_pages.size())) {
        _currentPage = std::max<ssize_t>(0, static_cast<ssize_t>(_pages.size()) - 1);
    }
    requestDoLayout();
}

void PageView::removeAllPages() {
    _pages.clear();
    _innerContainer->removeAllChildren();
    _currentPage = 0;
    requestDoLayout();
}

Widget* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_pages.size())) return nullptr;
    return _pages.at(static_cast<size_t>(index));
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (_pages.empty()) return;
    index = std::max<ssize_t>(0, std::min<ssize_t>(index, static_cast<ssize_t>(_pages.size()) - 1));
    _currentPage = index;
    // The layout already puts the container at _currentPage, so the move below normally finds
    // nothing to change and sends no event.
    forceDoLayout();
    moveContainer(Vec2(-static_cast<float>(index) * _contentSize.width, 0.0f));
}

void PageView::scrollToPage(ssize_t index) { scrollToPage(index, TURN_TIME); }

void PageView::scrollToPage(ssize_t index, float time) {
    if (_pages.empty()) return;
    index = std::max<ssize_t>(0, std::min<ssize_t>(index, static_cast<ssize_t>(_pages.size()) - 1));
    _currentPage = index;
    // A pending layout sets the container's position, so it has to run before the scroll takes its
    // start from there.
    doLayout();
    // Set before the scroll starts, because a time of 0 ends it inside startAutoScroll, and
    // onAutoScrollEnded ignores the end unless this flag is on.
    _turning = true;
    startAutoScroll(Vec2(-static_cast<float>(index) * _contentSize.width, 0.0f), time, true);
}

void PageView::sortAllChildren() {
    ScrollView::sortAllChildren();
    doLayout();
}

void PageView::forceDoLayout() {
    _doLayoutDirty = true;
    doLayout();
}

void PageView::doLayout() {
    if (!_doLayoutDirty) return;
    // Drops pages whose widget was taken out of the container by other means. Going backwards
    // keeps the remaining indexes valid while entries are erased.
    for (size_t i = _pages.size(); i-- > 0;) {
        if (_pages.at(i)->getParent() != _innerContainer) removePageAtIndex(static_cast<ssize_t>(i));
    }
    // Cleared only after the loop, since removePageAtIndex asks for a new layout itself.
    _doLayoutDirty = false;
    const float w = _contentSize.width;
    setInnerContainerSize(Size(w * static_cast<float>(_pages.size()), _contentSize.height));
    for (size_t i = 0; i < _pages.size(); ++i) {
        Widget* p = _pages.at(i);
        p->setContentSize(_contentSize);
        const Vec2& a = p->getAnchorPoint();
        // The anchor's share is added because a position places the anchor point: with a width of
        // 300, page 2 with anchor 0.5 goes to 600 + 150 = 750.
        p->setPosition(Vec2(w * static_cast<float>(i) + w * a.x, _contentSize.height * a.y));
    }
    // Comes last, as setInnerContainerSize above also moves the container.
    _innerContainer->setPosition(Vec2(-static_cast<float>(_currentPage) * w, 0.0f));
}

void PageView::handleReleaseLogic(Touch* touch) {
    if (!_dragging) return;
    _dragging = false;
    (void)touch;
    const float w = _contentSize.width;
    // How far the container is from the current page's resting place. With a width of 400, page 1
    // rests at -400; released at -520 the offset is -120, past -100, so page 2 is next. Exactly a
    // quarter stays on the page.
    float offset = _innerContainer->getPositionX() + static_cast<float>(_currentPage) * w;
    ssize_t target = _currentPage;
    if (offset < -w / 4) ++target;
    if (offset > w / 4) --target;
    // The target may be -1 or one past the end here; scrollToPage clamps it, which scrolls back to
    // the edge page.
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    if (!_turning) return;
    // Cleared before the callback, so that a turn started from inside it keeps its own flag.
    _turning = false;
    // A copy, so the running function survives if the callback installs another listener.
    ccPageViewCallback cb = _pageCallback;
    if (cb) cb(this, EventType::TURNING);
}

void PageView::copyClonedWidgetChildren(Widget* model) {
    auto* m = dynamic_cast<PageView*>(model);
    if (!m) return ScrollView::copyClonedWidgetChildren(model);
    // addPage puts each clone in both the page list and the container; the base version would fill
    // only the container.
    for (Widget* page : m->_pages) addPage(page->clone());
    _currentPage = m->_currentPage;
    forceDoLayout();
}

}  // namespace ui
}  // namespace eng
