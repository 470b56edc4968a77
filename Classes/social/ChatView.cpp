/*
 * Runs the chat popup, whose world, guild and private tabs share one message area while the
 * contact tab shows the feedback view. Set-up builds both areas hidden and asks the server for the
 * chat list; the message area's lists are made and the world tab is opened only after the enter
 * transition. Each tab change goes through selectType(), which swaps the areas and then refreshes
 * the red spots. The current channel it keeps also tells the message area where to send.
 */
#include "Classes/social/ChatView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/social/ChatMessageView.h"
#include "Classes/social/KeFuView.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/feedback/ChangeButton.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {

const char kRedSpot[] = "Image_redspot";
const int kShownZ = 10;
const int kHiddenZ = -1;

}  // namespace

// The order is the channel numbering: the same index reaches the tab, its name and its new-message
// flag, so a name moved here would open the wrong channel.
const char* const ChatView::kTabNames[kTabCount] = {"Button_shijie", "Button_gonghui", "Button_siliao",
                                                    "Button_lianxi"};

ChatView* ChatView::create() {
    auto* view = new ChatView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Any failure makes create() delete the half-built popup. A tab that cannot be made counts as one,
// because selectType() uses the tabs without testing them.
bool ChatView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Label_send", m_root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);

    ChatMessages* store = ChatMessages::getInstance();
    for (int i = 0; i < kTabCount; ++i) {
        eng::ui::Widget* button = eng::ui::Helper::seekWidgetByName(m_root, kTabNames[i]);
        ChangeButton* tab = ChangeButton::create(button);
        if (!tab) return false;
        button->setUserObject(tab);
        // The callback holds a bare pointer to the popup, so it is valid only while the popup
        // lives.
        tab->m_callback = [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onTouchButtonEvent(sender, type);
        };
        m_tabs[i] = tab;
        // The private tab has no red spot.
        if (i != ChatMessageData::ChannelPrivate) {
            if (eng::Node* spot = eng::ui::Helper::seekNodeByName(button, kRedSpot))
                spot->setVisible(store->getNewMsg(static_cast<uint32_t>(i)));
        }
    }
    if (eng::ui::Widget* close = eng::ui::Helper::seekWidgetByName(m_root, "Button_guanbi"))
        registerBtnClose(close);

    // The message area searches the layout for its panel, so the root has to be loaded before
    // this.
    m_messageView = ChatMessageView::create(this);
    if (!m_messageView) return false;
    m_messageView->setVisible(false);
    // The picture stays in the layout as the pattern that the message area clones for red bonus
    // lines.
    if (eng::Node* bonus = eng::ui::Helper::seekNodeByName(m_root, "Image_hongbao")) bonus->setVisible(false);
    m_kefuView = KeFuView::create(this);
    if (!m_kefuView) return false;
    m_kefuView->setVisible(false);

    setRechargeSystemName("聊天系统");
    setName("ChatView");

    store->setInChatView(true);
    // The stored world and guild lines are dropped before the list is requested again, so earlier
    // copies do not stand beside the new ones. Private lines are kept.
    store->m_world.clear();
    store->m_guild.clear();
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(new tw::Kro::KroGameServerChatListCommand(), false, 1.0f);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, kUpdateRedDot, [this](void*, UpdateListenerEvent&) { reloadRedspot(); });
    return true;
}

// Also runs after a failed init, when the areas may still be null. The bus registration has to go
// because its callback points to this popup.
ChatView::~ChatView() {
    // A paid-line query may outlive the window and still hold the message area.
    if (m_messageView) m_messageView->detach();
    m_messageView = nullptr;
    m_kefuView = nullptr;
    if (ChatMessages* store = ChatMessages::getInstance()) store->setInChatView(false);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void ChatView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    // The lists must exist before a tab is chosen, and onEnter() leaves the panel hidden, so
    // selecting comes second.
    m_messageView->onEnter();
    selectType(ChatMessageData::ChannelWorld);
}

void ChatView::onTouchButtonEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == kTabNames[ChatMessageData::ChannelWorld]) {
        selectType(ChatMessageData::ChannelWorld);
    } else if (name == kTabNames[ChatMessageData::ChannelGuild]) {
        PlayerDatas* player = PlayerDatas::getInstance();
        if (!player || !player->checkViewOpen(PlayerDatas::ViewGuild, true)) return;
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        // The guild number comes from the network handler's player record; a missing handler or
        // record is treated like having no guild and leads to the query.
        tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
        if (record && record->guildId != 0) {
            selectType(ChatMessageData::ChannelGuild);
            return;
        }
        // The reference keeps the popup alive while the box waits, so that closing it from the
        // answer is valid.
        eng::RefPtr<ChatView> self(this);
        MessageTipBox* query = MessageTipBox::createQuery(
            kNoGuildQuery, [self](MessageTipBox*, MessageTipBox::MessageBoxEvent event) {
                if (event == MessageTipBox::MessageBoxEventConfirm) {
                    // The chat closes before the guild search opens, so the search does not stack
                    // on top of it.
                    self->close(false);
                    if (PopBox* guilds = GameAppScreens::createPopup(GameApp::PopupGuildSearch, 0))
                        GameApp::getInstance()->showPopBox(guilds, true);
                }
                return true;
            });
        if (query) GameApp::getInstance()->showPopBox(query, true);
    } else if (name == kTabNames[ChatMessageData::ChannelPrivate]) {
        selectType(ChatMessageData::ChannelPrivate);
    } else if (name == kTabNames[ChatMessageData::ChannelContact]) {
        selectType(ChatMessageData::ChannelContact);
    }
}

void ChatView::selectType(int channel) {
    // Choosing the open tab again does nothing, which also avoids a repeated feedback request.
    if (channel == m_channel || channel < 0 || channel >= kTabCount) return;
    // On the first selection there is no earlier tab to release.
    if (m_channel >= 0) {
        m_tabs[m_channel]->selected(false);
        m_tabs[m_channel]->setTouchEnabled(true);
    }
    m_tabs[channel]->selected(true);
    // The open tab stops taking touches until another one is chosen.
    m_tabs[channel]->setTouchEnabled(false);
    m_channel = channel;
    // Both areas are hidden first, so exactly one is visible afterwards whichever tab was left.
    m_messageView->setVisible(false);
    m_kefuView->setVisible(false);
    if (channel == ChatMessageData::ChannelContact) {
        // The feedback list is requested on each change to this tab, not once per popup.
        m_kefuView->reqFeedBackList();
        m_kefuView->setVisible(true);
    } else {
        m_messageView->setVisible(true);
        m_messageView->selectType(channel);
    }
    // Runs after the channel is stored, so the flag of the tab just opened is the one cleared.
    reloadRedspot();
}

// The open tab's flag is cleared before the spots are drawn. If guild and world both have news
// while world is open, only the guild spot lights up.
void ChatView::reloadRedspot() {
    ChatMessages* store = ChatMessages::getInstance();
    if (m_channel >= 0 && m_channel < kTabCount) store->setNewMsg(false, static_cast<uint32_t>(m_channel));
    for (int i = 0; i < kTabCount; ++i) {
        if (i == ChatMessageData::ChannelPrivate || !m_tabs[i]) continue;
        if (eng::Node* spot = eng::ui::Helper::seekNodeByName(m_tabs[i]->m_widget, kRedSpot))
            spot->setVisible(m_channel != i && store->getNewMsg(static_cast<uint32_t>(i)));
    }
}

// The contact tab and an unset channel both give 0, so the message area receives a number that
// fits its three lists.
int ChatView::getChatChannel() const {
    return m_channel >= 0 && m_channel <= static_cast<int>(ChatMessageData::ChannelPrivate) ? m_channel : 0;
}
