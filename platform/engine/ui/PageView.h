#pragma once

#include <functional>
#include <vector>

#include "platform/engine/base/Vector.h"
#include "platform/engine/ui/ScrollView.h"

namespace eng {
namespace ui {

// Pages side by side, one view wide each. A drag further than a quarter of the view's width
// turns to the next (or previous) page on release; scrollToPage turns in TURN_TIME. TURNING is
// sent when a turn (or a release that stays on the page) has come to rest.
class PageView : public ScrollView {
  public:
    static constexpr float TURN_TIME = 0.3f;
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    bool init() override;

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const Vector<Widget*>& getPages() const { return _pages; }
    // Null when out of range.
    Widget* getPage(ssize_t index) const;
    ssize_t getCurrentPageIndex() const { return _currentPage; }
    // Jumps, without an event.
    void setCurrentPageIndex(ssize_t index);
    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float time);
    void addEventListener(const ccPageViewCallback& callback) { _pageCallback = callback; }
    using ScrollView::addEventListener;

    void sortAllChildren() override;
    void forceDoLayout() override;
    std::string getDescription() const override { return "PageView"; }

  protected:
    PageView() = default;
    void doLayout();
    void handleReleaseLogic(Touch* touch) override;
    void onAutoScrollEnded() override;
    Widget* createCloneInstance() override { return PageView::create(); }
    void copyClonedWidgetChildren(Widget* model) override;

    Vector<Widget*> _pages;  // retained, like a list view's items
    ssize_t _currentPage = 0;
    bool _turning = false;
    ccPageViewCallback _pageCallback;
};

}  // namespace ui
}  // namespace eng
