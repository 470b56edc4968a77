/*
 * Shows the received friend requests and sends the player's answers. refresh asks the server for
 * the requests; the reply reaches onUpdate, which stores them and empties the list, and update
 * then adds the rows one per frame. A press on a row's button sends accept or decline for the
 * record attached to it. The confirmation of either one leads back to refresh, so the rows shown
 * come from the server's list and are not edited here.
 */
#include "Classes/social/FriendInviteLayer.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/social/FriendListLayer.h"
#include "Classes/social/FriendPageHost.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using tw::Kro::KroNetworkServiceEvent;
using Answer = tw::Kro::KroGameServerAcceptOrDeclineFriendCommand;

FriendInviteLayer* FriendInviteLayer::create(FriendPageHost* view) {
    auto* layer = new FriendInviteLayer();
    // The destructor takes the page off the bus, so a page that failed at any point of init can
    // simply be deleted.
    if (!layer->init(view)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void FriendInviteLayer::addUI() {
    m_index = FriendPageHost::PageInvite;
    if (!loadLayout(kLayout)) return;
    KroUI::setTextShadowByName("Label_57", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_58", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
}

bool FriendInviteLayer::init(FriendPageHost* view) {
    if (!FriendBaseLayer::init(view)) return false;
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_37");
    if (!m_list) return false;
    ScrollBar::create(m_list);
    // Listening and frame updates start only once m_list is known, as onUpdate and update use it
    // without a check.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
            {KroNetworkServiceEvent::EventTypeGetFriendRequests,
             KroNetworkServiceEvent::EventTypeDeclineFriend, KroNetworkServiceEvent::EventTypeAcceptFriend});
    }
    scheduleUpdate();
    return true;
}

FriendInviteLayer::~FriendInviteLayer() {
    // The bus holds a callback that captures this page, so the callback must not outlive it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void FriendInviteLayer::refresh() {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(new tw::Kro::KroGameServerGetFriendRequestsCommand(0), true, 1.0f);
}

void FriendInviteLayer::resumeList() {
    m_list->setClippingEnabled(true);
    m_list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    m_list->removeAllItems();
    // Starting again at 0 lets update refill the list from m_requests. Left at 5 with 3 new
    // requests, it would add no row at all.
    m_next = 0;
}

// Adds at most one row a frame, so that a long list is not built in one go: 30 requests take 30
// frames. At the end it idles until resumeList rewinds m_next.
void FriendInviteLayer::update(float) {
    if (m_next >= m_requests.size()) return;
    if (eng::ui::Widget* item = createItem(m_requests[m_next].Get())) {
        item->setTag(kItemTagBase + static_cast<int>(m_next));
        m_list->pushBackCustomItem(item);
    }
    // Advances even when no row was made, or the same record would be tried again on each frame.
    ++m_next;
}

eng::ui::Widget* FriendInviteLayer::createItem(tw::Kro::KroFriendBaseInfo* info) {
    eng::ui::Widget* item = FriendBaseLayer::createItem(info);
    if (!item) return nullptr;
    if (auto* seen = Helper::seekByName<eng::ui::Text*>(item, "Label_zaixian"))
        seen->setString(Tools::getDateString(info->lastOnline));
    for (const char* name : {"Button_55", "Button_56"}) {
        eng::ui::Widget* button = Helper::seekWidgetByName(item, name);
        if (!button) continue;
        attach(button, info, item);
        button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onButtonTouchEventCall(sender, type);
        });
    }
    return item;
}

void FriendInviteLayer::onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    // Nothing is sent for a widget without a record, such as one that never went through attach.
    tw::Ref<tw::Kro::KroFriendBaseInfo> request = recordOf(sender);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!widget || !request || !handler) return;
    eng::ui::Widget* item = itemOf(sender);
    m_answered = item ? item->getTag() - kItemTagBase : -1;
    if (widget->getName() == "Button_55") {
        guideStep(FriendPageHost::kGuideAcceptButton, 1);
        handler->SendCommand(new tw::Kro::KroGameServerAcceptFriendCommand(request->playerId), true, 1.0f);
        // The new friend shows the next time the list is chosen.
        if (auto* list = dynamic_cast<FriendListLayer*>(m_view->getPage(FriendPageHost::PageList)))
            list->setFirstLoad();
    } else if (widget->getName() == "Button_56") {
        // The row stays in place until the server confirms and the new list arrives.
        handler->SendCommand(new tw::Kro::KroGameServerDeclineFriendCommand(request->playerId), true, 1.0f);
    }
}

void FriendInviteLayer::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* requests = serviceEventAs<tw::Kro::KroGetFriendRequestsEvent>(event)) {
        // Counted copies: the service's list is only valid during the delivery.
        m_requests =
            requests->requests ? *requests->requests : std::vector<tw::Ref<tw::Kro::KroFriendBaseInfo>>();
        // With no request there is no accept button to press, so the step is forced instead of
        // waiting for a press.
        if (m_requests.empty()) guideStep(FriendPageHost::kGuideAcceptButton, 3);
        resumeList();
    } else if (event.type == KroNetworkServiceEvent::EventTypeDeclineFriend ||
               event.type == KroNetworkServiceEvent::EventTypeAcceptFriend) {
        refresh();
    }
}

bool FriendInviteLayer::doStep(GuideStep* step, int stepType) {
    if (stepType != FriendPageHost::kGuideAcceptButton) return false;
    // Rows appear only in the frames after a reply, so the list can still be empty here. The step
    // is claimed all the same, just without a finger.
    if (!m_list->getItems().empty())
        showStep(step, Helper::seekWidgetByName(m_list->getItem(0), "Button_55"));
    return true;
}
