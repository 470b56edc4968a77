/*
 * Holds the three friends pages as children and shows one at a time by visibility and z order.
 * init builds them all up front, and the first load waits until the popup's enter transition has
 * finished. Later switches come through selectType, and guide steps go to the current page only.
 */
#include "Classes/social/FriendView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/social/FriendInviteLayer.h"
#include "Classes/social/FriendListLayer.h"
#include "Classes/social/FriendSearchListLayer.h"
#include "Classes/ui/base/UiGuide.h"

namespace {

const int kShownZ = 10;
const int kHiddenZ = 5;

}  // namespace

FriendView* FriendView::create() {
    auto* view = new FriendView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool FriendView::init() {
    if (!PopBox::init()) return false;
    m_pages[PageList] = FriendListLayer::create(this);
    m_pages[PageSearch] = FriendSearchListLayer::create(this);
    m_pages[PageInvite] = FriendInviteLayer::create(this);
    for (int i = 0; i < 3; ++i) {
        // One missing page fails the whole popup, so selectType can use the entries unchecked.
        if (!m_pages[i]) return false;
        addChild(m_pages[i]);
        m_pages[i]->setVisible(i == PageList);
    }
    setRechargeSystemName("好友系统");
    setName("FriendView");
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool) { return doStep(step); });
    return true;
}

FriendView::~FriendView() {
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void FriendView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    // m_current is still -1 here although init already made the list page visible, so this call is
    // not taken for a repeat and does load the page.
    selectType(PageList, true);
}

void FriendView::selectType(int index, bool refresh) {
    if (index == m_current || index < 0 || index >= 3) return;
    for (int i = 0; i < 3; ++i) {
        if (i == index) continue;
        m_pages[i]->setVisible(false);
        m_pages[i]->setLocalZOrder(kHiddenZ);
    }
    m_pages[index]->setVisible(true);
    m_pages[index]->setLocalZOrder(kShownZ);
    m_current = index;
    if (refresh) m_pages[index]->refresh();
}

FriendBaseLayer* FriendView::getPage(int index) const {
    return index >= 0 && index < 3 ? m_pages[index] : nullptr;
}

bool FriendView::doStep(GuideStep* step) {
    UiGuide* guide = UiGuide::get();
    // Before the first selectType m_current is -1, and the step is declined.
    return guide && m_current >= 0 && m_pages[m_current]->doStep(step, guide->getStepType(step));
}
