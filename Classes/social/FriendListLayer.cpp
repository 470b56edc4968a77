/*
 * Shows the friends with their fight, bonus and delete buttons, and follows the server's replies
 * to them. The reply to refresh fills m_friends, and update turns it into rows one per frame. The
 * mode decides which buttons a row shows, so a change of mode rebuilds the rows. A press first
 * goes through choose, which remembers the friend and the row; the replies handled in onUpdate use
 * that memory to change the right record and redraw its row. A fight is counted only when its
 * battle begins, not when the button is pressed.
 */
#include "Classes/social/FriendListLayer.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/social/FriendPageHost.h"
#include "Classes/social/FriendRules.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using tw::Kro::KroNetworkServiceEvent;

namespace {

// Sets sight and touch separately, because a collected box or a state image is visible without
// being pressable. A name the row lacks is skipped.
void show(eng::ui::Widget* root, const char* name, bool visible, bool touchable) {
    if (auto* w = Helper::seekWidgetByName(root, name)) {
        w->setVisible(visible);
        w->setTouchEnabled(touchable);
    }
}

}  // namespace

FriendListLayer* FriendListLayer::create(FriendPageHost* view) {
    auto* layer = new FriendListLayer();
    if (!layer->init(view)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void FriendListLayer::addUI() {
    m_index = FriendPageHost::PageList;
    if (!loadLayout(kLayout)) return;
    KroUI::setTextShadowByName("Label_34", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
}

bool FriendListLayer::init(FriendPageHost* view) {
    if (!FriendBaseLayer::init(view)) return false;
    m_chosenItem = nullptr;
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_23");
    // The list is required, while the fight label and the edit button below may be missing from
    // the layout.
    if (!m_list) return false;
    ScrollBar::create(m_list);
    m_fightLabel = Helper::seekByName<eng::ui::TextBMFont*>(m_root, "BitmapLabel_11");
    if (eng::ui::Widget* edit = Helper::seekWidgetByName(m_root, "Button_33")) {
        edit->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onButtonTouchEventCall(sender, type);
        });
    }
    // Comes after the list check, because the replies reach resumeList, which uses m_list without
    // testing it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
            {KroNetworkServiceEvent::EventTypeGetFriendList,
             KroNetworkServiceEvent::EventTypeFriendAcceptBonus,
             KroNetworkServiceEvent::EventTypeDeleteFriend, KroNetworkServiceEvent::EventTypeFightWithFriend,
             KroNetworkServiceEvent::EventTypePveBeginBattle});
    }
    scheduleUpdate();
    return true;
}

FriendListLayer::~FriendListLayer() {
    // Also runs for a page whose init failed, and keeps the bus from calling into a destroyed
    // page.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Always leaves edit mode, but asks the server only while m_firstLoad is set. Otherwise the
// friends already held stay on show, so code that makes them outdated has to set the flag again,
// as the invitations page does after an accept.
void FriendListLayer::refresh() {
    setMode(ModeNormal);
    if (!m_firstLoad) return;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqFriendList();
}

void FriendListLayer::setMode(FriendListMode mode) {
    if (eng::Node* n = Helper::seekNodeByName(m_root, "Image_haoyou")) n->setVisible(mode == ModeNormal);
    if (eng::Node* n = Helper::seekNodeByName(m_root, "Image_wancheng")) n->setVisible(mode == ModeEdit);
    // The two images above are set even for an unchanged mode, so they match it from the first
    // call. The rows are rebuilt only on a real change.
    if (mode == m_mode) return;
    // Has to be stored before any row is made, since resetItem reads it when update builds the
    // rows in later frames.
    m_mode = mode;
    resumeList();
}

void FriendListLayer::resumeList() {
    m_list->setClippingEnabled(true);
    m_list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    m_list->removeAllItems();
    // Rewinds update to the first friend; without this the emptied list would stay empty or lack
    // its first rows.
    m_next = 0;
}

// Makes one row per frame, tagged with its index in m_friends: the third friend gets 1000 + 2 =
// 1002. A record that gives no row is passed over, so it cannot hold up the rest.
void FriendListLayer::update(float) {
    if (m_next >= m_friends.size()) return;
    eng::ui::Widget* item = createItem(m_friends[m_next].Get());
    if (item) {
        item->setTag(kItemTagBase + static_cast<int>(m_next));
        m_list->pushBackCustomItem(item);
    }
    ++m_next;
}

eng::ui::Widget* FriendListLayer::createItem(tw::Kro::KroFriendBaseInfo* info) {
    eng::ui::Widget* item = FriendBaseLayer::createItem(info);
    // The cast is unchecked, so the record must really be a KroFriendInfo. The ones update passes
    // in are, as they come from m_friends.
    if (item) resetItem(item, static_cast<tw::Kro::KroFriendInfo*>(info));
    return item;
}

// Sets up a new row and also redraws an existing one after its record changed, so each widget that
// depends on the state is set in both directions and not just switched on.
void FriendListLayer::resetItem(eng::ui::Widget* item, tw::Kro::KroFriendInfo* info) {
    if (!item || !info) return;
    if (auto* seen = Helper::seekByName<eng::ui::Text*>(item, "Label_zaixian"))
        seen->setString(Tools::getDateString(info->lastOnline));
    for (const char* name : {"Button_vs", "Button_27", "Button_box"}) {
        eng::ui::Widget* button = Helper::seekWidgetByName(item, name);
        if (!button) continue;
        attach(button, info, item);
        button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onButtonTouchEventCall(sender, type);
        });
    }
    // Edit mode leaves only the delete button, whatever the fight and box flags say.
    if (m_mode == ModeEdit) {
        show(item, "Button_vs", false, false);
        show(item, "Image_vs_done", false, false);
        show(item, "Image_box_get", false, false);
        show(item, "Button_box", false, false);
        show(item, "Button_27", true, true);
        return;
    }
    // The fight button and the done image exclude each other: vsFlag false shows the button, true
    // shows the image.
    show(item, "Button_vs", !info->vsFlag, !info->vsFlag);
    show(item, "Image_vs_done", info->vsFlag, false);
    show(item, "Button_27", false, false);
    show(item, "Button_box", true, true);
    // Starts from the collected look and corrects it by boxFlag: 0 keeps this image and blocks the
    // box, any other value hides the image and leaves the box pressable.
    show(item, "Image_box_get", true, false);
    if (info->boxFlag == 0) {
        // Collected already: the box stays in sight but cannot be pressed.
        if (auto* box = Helper::seekWidgetByName(item, "Button_box")) box->setTouchEnabled(false);
    } else {
        show(item, "Image_box_get", false, false);
    }
}

// Remembers the record and its row for the reply that comes later, and tells the network handler
// as well. The result is null if the button carries no record; otherwise m_chosen holds it, so the
// plain pointer is good until the next choice unless the caller takes a reference of its own.
tw::Kro::KroFriendInfo* FriendListLayer::choose(eng::Ref* button) {
    tw::Ref<tw::Kro::KroFriendBaseInfo> record = recordOf(button);
    m_chosen = static_cast<tw::Kro::KroFriendInfo*>(record.Get());
    m_chosenItem = itemOf(button);
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->setSelectedFriend(record);
    return m_chosen.Get();
}

void FriendListLayer::onButtonTouchEventCall(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (name == "Button_33") {
        setMode(m_mode == ModeEdit ? ModeNormal : ModeEdit);
    } else if (name == "Button_vs") {
        // Marks the next battle start as a friend fight; onUpdate ignores that event while the
        // flag is off.
        m_fightPending = true;
        tw::Kro::KroFriendInfo* chosen = choose(sender);
        if (chosen && handler)
            handler->SendCommand(new tw::Kro::KroGameServerFightWithFriendCommand(chosen->playerId), true,
                                 1.0f);
    } else if (name == "Button_box") {
        tw::Kro::KroFriendInfo* chosen = choose(sender);
        // A box whose flag is 0 has been collected, so no request is sent for it.
        if (chosen && handler && m_mode == ModeNormal && chosen->boxFlag != 0)
            handler->SendCommand(new tw::Kro::KroGameServerAcceptFriendBonusCommand(chosen->playerId), true,
                                 1.0f);
    } else if (name == "Button_27") {
        tw::Kro::KroFriendInfo* chosen = choose(sender);
        if (!chosen || m_mode != ModeEdit) return;
        // The query is answered later, when m_chosen may be another friend. The callback therefore
        // keeps its own counted reference, and it does not capture the page, which may be gone by
        // then.
        const tw::Ref<tw::Kro::KroFriendInfo> target(chosen);
        MessageTipBox* query = MessageTipBox::createQuery(
            kDeleteQuery, [target](MessageTipBox*, MessageTipBox::MessageBoxEvent event) {
                if (event == MessageTipBox::MessageBoxEventConfirm) {
                    // Fetched again at the time of the answer, since the handler may no longer
                    // exist.
                    if (KroNetworkHandler* h = KroNetworkHandler::getInstance())
                        h->SendCommand(new tw::Kro::KroGameServerDeleteFriendCommand(target->playerId), true,
                                       1.0f);
                }
                return true;
            });
        if (query) GameApp::getInstance()->showPopBox(query, true);
    }
}

void FriendListLayer::showFightCount() {
    if (m_fightLabel) m_fightLabel->setString(std::to_string(m_fightCount));
}

// Replies whose content is needed are matched by their event class, the others by type alone. The
// handlers change the stored records first and then redraw one row or rebuild the list.
void FriendListLayer::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* list = serviceEventAs<tw::Kro::KroGetFriendListEvent>(event)) {
        m_fightCount = list->listFlag;
        showFightCount();
        // Counted copies: the service's list is only valid during the delivery.
        m_friends = list->friends ? *list->friends : std::vector<tw::Ref<tw::Kro::KroFriendInfo>>();
        // Sorted before update makes the first row, so row order and tags follow the sorted list.
        FriendRules::sortByOfflineSpan(m_friends);
        resumeList();
        // From here on refresh makes do with this list until the flag is set again.
        m_firstLoad = false;
    } else if (event.type == KroNetworkServiceEvent::EventTypeDeleteFriend) {
        // By the friend itself: the list may have been rebuilt since the delete was asked.
        for (auto it = m_friends.begin(); it != m_friends.end(); ++it) {
            if (*it == m_chosen) {
                // Erasing invalidates the iterator, so the loop has to end right after it.
                m_friends.erase(it);
                break;
            }
        }
        // Removal shifts the later indexes: without entry 1 of 4, entries 2 and 3 become 1 and 2.
        // A full rebuild gives the rows matching tags, 1000 to 1002.
        resumeList();
    } else if (auto* bonus = serviceEventAs<tw::Kro::KroFriendAcceptBonusEvent>(event)) {
        // Only the chosen row is redrawn, with its box now collected, so the list need not be
        // asked for again. The rewards are shown even if no friend is chosen.
        if (m_chosen) {
            m_chosen->boxFlag = 0;
            resetItem(m_chosenItem.get(), m_chosen.Get());
        }
        std::vector<tw::Kro::KroMailAttachment> rewards = bonus->rewards;
        if (AwardItemsMessagePopBox* popup = AwardItemsMessagePopBox::create(kRewardTitle, rewards))
            GameApp::getInstance()->showPopBox(popup, true);
    } else if (event.type == KroNetworkServiceEvent::EventTypeFightWithFriend) {
        // The hook is optional; if none is set, the event has no effect here.
        if (GameAppHooks::get().views.showFriendFight) GameAppHooks::get().views.showFriendFight();
    } else if (auto* begun = serviceEventAs<tw::Kro::KroPveBeginBattleEvent>(event)) {
        // Battles can begin from elsewhere too, and those must not use up a friend fight.
        if (!m_fightPending) return;
        // Counts down locally and stops at 0: 3 becomes 2, while 0 stays 0.
        if (m_fightCount > 0) --m_fightCount;
        showFightCount();
        // The row is marked as fought only if the battle's opponent is the chosen friend, for the
        // player may have pressed another row since.
        if (m_chosen && m_chosenItem && begun->info && m_chosen->playerId == begun->info->opponentWord) {
            m_chosen->vsFlag = true;
            resetItem(m_chosenItem.get(), m_chosen.Get());
        }
        // Cleared so that one press accounts for one battle start at most.
        m_fightPending = false;
    }
}

// Points the finger at the tab that leads to the step's page, as the search and invitation steps
// start from this one. Any other step gives no tab and is refused, which leaves it to others.
bool FriendListLayer::doStep(GuideStep* step, int stepType) {
    const char* tab = stepType == FriendPageHost::kGuideInviteTab   ? kTabNames[FriendPageHost::PageInvite]
                      : stepType == FriendPageHost::kGuideSearchTab ? kTabNames[FriendPageHost::PageSearch]
                                                                    : nullptr;
    if (!tab) return false;
    showStep(step, Helper::seekWidgetByName(m_root, tab));
    return true;
}
