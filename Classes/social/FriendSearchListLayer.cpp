/*
 * Runs the player search page: typed text becomes a search request, the answer becomes rows, and
 * each row can send a friend request. A search passes through refresh, which gets its offset from
 * m_paging and sends the command; the answer comes back later through the update bus to onUpdate,
 * which hands the batch to m_paging and rebuilds the list from what it holds. A friend request
 * follows the same round trip, with m_chosen and m_chosenItem remembering the pressed row until
 * the answer arrives. Rows are rebuilt from the records, so what must outlast a rebuild belongs in
 * the record, not in the widget.
 */
#include "Classes/social/FriendSearchListLayer.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/shell/GameApp.h"
#include "Classes/social/ChatSender.h"
#include "Classes/social/FriendPageHost.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/TextField.h"

using eng::ui::Helper;
using tw::Kro::KroNetworkServiceEvent;

// A failed init is deleted directly, since autorelease has not been called yet. On success the
// caller gets an autoreleased layer and must add it to a parent or retain it to keep it.
FriendSearchListLayer* FriendSearchListLayer::create(FriendPageHost* view) {
    auto* layer = new FriendSearchListLayer();
    if (!layer->init(view)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void FriendSearchListLayer::addUI() {
    m_index = FriendPageHost::PageSearch;
    if (!loadLayout(kLayout)) return;
    KroUI::setTextShadowByName("Label_search", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_change", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    KroUI::setTextShadowByName("Label_invite", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
}

// Only the list view is required, because resumeList and doStep use m_list without a null check.
// The input field and the two buttons may be absent from the layout.
bool FriendSearchListLayer::init(FriendPageHost* view) {
    if (!FriendBaseLayer::init(view)) return false;
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_24");
    if (!m_list) return false;
    ScrollBar::create(m_list);
    if (auto* field = Helper::seekByName<eng::ui::TextField*>(m_root, "TextField_43")) {
        // Copied before the field is handed to createEditBox; the edit box then carries the
        // layout's name.
        const std::string name = field->getName();
        m_input = KroUI::createEditBox(field);
        if (m_input) m_input->setName(name);
    }
    for (const char* name : {"Button_dosearch", "Button_change"}) {
        if (eng::ui::Widget* button = Helper::seekWidgetByName(m_root, name))
            button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
                onButtonTouchEventCall(sender, type);
            });
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // The callback captures this, so the destructor has to take the listener off the bus
        // before the layer is gone.
        bus->addListener(
            this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
            {KroNetworkServiceEvent::EventTypeSearchFriends, KroNetworkServiceEvent::EventTypeAddFriend});
    }
    return true;
}

FriendSearchListLayer::~FriendSearchListLayer() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Both search buttons and a page switch with refresh end here. begin must run before the command
// is built, as it moves the offset: with 10 results held from offset 0, the same text searches
// from 10, while a changed text searches from 0.
void FriendSearchListLayer::refresh() {
    const std::string text = m_input ? m_input->getText() : "";
    const uint32_t offset = m_paging.begin(text);
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(new tw::Kro::KroGameServerSearchFriendsCommand(text.c_str(), offset), true,
                             1.0f);
}

void FriendSearchListLayer::resumeList() {
    // The results held are the whole content of the list, so the old rows go first; otherwise each
    // answer would add its rows below the earlier ones.
    m_list->removeAllItems();
    m_list->setClippingEnabled(true);
    m_list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    for (const tw::Ref<tw::Kro::KroSearchFriendInfo>& result : m_paging.results())
        if (eng::ui::Widget* item = createItem(result.Get())) m_list->pushBackCustomItem(item);
}

eng::ui::Widget* FriendSearchListLayer::createItem(tw::Kro::KroFriendBaseInfo* info) {
    eng::ui::Widget* item = FriendBaseLayer::createItem(info);
    // The downcast is unchecked. It holds because resumeList passes only records from m_paging,
    // which are KroSearchFriendInfo; another kind of record must not be passed in.
    if (item) resetItem(item, static_cast<tw::Kro::KroSearchFriendInfo*>(info));
    return item;
}

// Draws the request state from localFlag alone: 0 shows a touchable add button, any other value
// shows the label instead. It serves new rows and, after an accepted request, the existing row.
void FriendSearchListLayer::resetItem(eng::ui::Widget* item, tw::Kro::KroSearchFriendInfo* info) {
    if (!item || !info) return;
    const bool requested = info->localFlag != 0;
    if (eng::Node* invited = Helper::seekNodeByName(item, "Label_invited")) invited->setVisible(requested);
    if (eng::ui::Widget* add = Helper::seekWidgetByName(item, "Button_58")) {
        add->setVisible(!requested);
        add->setTouchEnabled(!requested);
        // Ties the record and the row to the button, so that the touch handler and doStep can get
        // them back through recordOf and itemOf.
        attach(add, info, item);
        add->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onButtonTouchEventCall(sender, type);
        });
    }
}

void FriendSearchListLayer::onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "Button_58") {
        guideStep(FriendPageHost::kGuideAddButton, 1);
        tw::Ref<tw::Kro::KroFriendBaseInfo> record = recordOf(sender);
        // The record and the row are stored before the request goes out, because the answer is
        // applied to these members and not to anything read from the event.
        m_chosen = static_cast<tw::Kro::KroSearchFriendInfo*>(record.Get());
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        if (handler) handler->setSelectedFriend(record);
        if (!m_chosen) return;
        m_chosenItem = itemOf(sender);
        if (handler) handler->onReqAddFriendCommand(m_chosen->playerId);
    } else if (name == "Button_dosearch" || name == "Button_change") {
        refresh();
    }
}

void FriendSearchListLayer::onUpdate(void*, UpdateListenerEvent& event) {
    // The flag is set on the record first, since resetItem reads it to swap the button for the
    // label.
    if (event.type == KroNetworkServiceEvent::EventTypeAddFriend) {
        if (!m_chosen) return;
        m_chosen->localFlag = 1;
        resetItem(m_chosenItem.get(), m_chosen.Get());
    } else if (auto* found = serviceEventAs<tw::Kro::KroSearchFriendsEvent>(event)) {
        switch (m_paging.take(found->results)) {
            case FriendSearchPaging::Outcome::NothingFound:
                GameApp::getInstance()->showMessage(kNothingFoundText, ChatSender::kToastTenths);
                break;
            case FriendSearchPaging::Outcome::LastPage:
                GameApp::getInstance()->showMessage(kLastPageText, ChatSender::kToastTenths);
                break;
            case FriendSearchPaging::Outcome::Shown:
                break;
        }
        // Runs for all three outcomes. On LastPage take leaves the results alone, so the same rows
        // are built again under the message.
        resumeList();
    }
}

// Returns true for the add button step even when no row qualifies and nothing is shown; false
// means the step is of another type.
bool FriendSearchListLayer::doStep(GuideStep* step, int stepType) {
    if (stepType != FriendPageHost::kGuideAddButton) return false;
    // The first result not asked yet.
    for (eng::ui::Widget* item : m_list->getItems()) {
        eng::ui::Widget* add = Helper::seekWidgetByName(item, "Button_58");
        tw::Ref<tw::Kro::KroFriendBaseInfo> record = add ? recordOf(add) : nullptr;
        if (record && static_cast<tw::Kro::KroSearchFriendInfo*>(record.Get())->localFlag == 0) {
            showStep(step, add);
            break;
        }
    }
    return true;
}
