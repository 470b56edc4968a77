/*
 * Builds one list per channel in the window's layout, turns stored and newly received messages
 * into rows, and hands typed text to the sender once the payment question is settled. Creation
 * only looks up widgets; onEnter() has to follow, because until then the list slots are null and
 * pushed messages are dropped. New lines come over the update bus and go to the list of their own
 * channel, whether it is shown or not. A press on send leads straight to sendMessage() or through
 * a confirm box, which may be answered after the window has gone. For that case detach() clears
 * every pointer borrowed from the window.
 */
#include "Classes/social/ChatMessageView.h"

#include <cstdio>
#include <ctime>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/social/ChatWindow.h"
#include "Classes/social/RecordHolder.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/text/ShownText.h"
#include "framework/core/Log.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

using eng::ui::Helper;
using MessageHolder = RecordHolder<ChatMessageData>;

namespace {

// The shown panel is lifted above siblings left at order 0 and the hidden one is put below them.
const int kShownZ = 10;
const int kHiddenZ = -1;
// The one channel of the system shows no diamond icon beside the input.
const int kOwnChannelId = 1004;

template <class T>
T* seek(eng::Node* root, const char* name) {
    return Helper::seekByName<T*>(root, name);
}

// Whole seconds are formatted in the device's time zone: 3900000 ms is 3900 s, shown as 01:05
// where local time equals UTC.
std::string clockText(uint64_t millis) {
    const time_t secs = static_cast<time_t>(millis / 1000);
    struct tm local = {};
    localtime_r(&secs, &local);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
    return buf;
}

// Both kinds get the tall row with the bonus picture; createItem() labels 6 as fixed and 5 as
// random.
bool isRedBonus(uint32_t subType) { return subType == 5 || subType == 6; }

}  // namespace

ChatMessageView* ChatMessageView::create(ChatWindow* window) {
    auto* view = new ChatMessageView();
    if (!view->init(window)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ChatMessageView::init(ChatWindow* window) {
    // The window's layout must already be loaded, since every widget below is searched for under
    // its root.
    if (!window || !window->getRoot()) return false;
    m_window = window;
    m_panel = seek<eng::ui::Layout>(window->getRoot(), "Panel_chat");
    if (!m_panel) return false;
    m_freeLabel = seek<eng::ui::Text>(m_panel, "Label_mianfei");
    m_freeImage = Helper::seekNodeByName(m_panel, "Image_mianfei");
    m_freeTimes = seek<eng::ui::Text>(m_panel, "Label_chat_times");
    m_diamondIcon = seek<eng::ui::ImageView>(m_panel, "Image_diamond_icon");
    m_diamondCount = Helper::seekWidgetByName(m_panel, "AtlasLabel_diamond_count");
    m_chatBackground = seek<eng::ui::ImageView>(m_panel, "Image_chat");
    if (auto* field = seek<eng::ui::TextField>(m_panel, "TextField_input_msg")) {
        // The name is copied before the conversion and put on the new box, so a search by the
        // layout's name can still find the input.
        const std::string name = field->getName();
        m_input = KroUI::createEditBox(field);
        if (m_input) m_input->setName(name);
    }
    // This row is only a pattern for createItem(), which clones it and makes the clone visible.
    // Without it no line can be shown.
    m_lineTemplate = Helper::seekWidgetByName(window->getRoot(), "Panel_37");
    if (m_lineTemplate) m_lineTemplate->setVisible(false);
    return true;
}

// The bus holds a callback with a bare pointer to this view, so the registration must not outlive
// it. This also covers a view released without detach().
ChatMessageView::~ChatMessageView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// A confirm box can keep the view alive after its window. Listening stops first, then the pointers
// go; a null m_window is what tells onTipBoxEvent() that the window has closed.
void ChatMessageView::detach() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    m_window = nullptr;
    m_panel = nullptr;
    m_input = nullptr;
    m_freeLabel = nullptr;
    m_freeImage = nullptr;
    m_freeTimes = nullptr;
    m_diamondIcon = nullptr;
    m_diamondCount = nullptr;
    m_chatBackground = nullptr;
    m_lineTemplate = nullptr;
    // The loop variable is a reference, so the array's own entries become null and
    // pushChatMessage() returns early from then on.
    for (eng::ui::ListView*& list : m_lists) list = nullptr;
}

void ChatMessageView::setVisible(bool visible) {
    if (!m_panel) return;
    m_panel->setVisible(visible);
    m_panel->setLocalZOrder(visible ? kShownZ : kHiddenZ);
}

void ChatMessageView::onEnter() {
    // A second run would stack another set of lists in the holder and register the listener twice.
    if (m_entered) return;
    m_entered = true;
    if (eng::ui::Widget* holder = Helper::seekWidgetByName(m_panel, "Panel_9")) {
        // The lists lie on top of each other in the same holder, all hidden at first; selectType()
        // picks the one to show.
        for (int i = 0; i < kChannelCount; ++i) {
            eng::ui::ListView* list = eng::ui::ListView::create();
            list->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
            list->setItemsMargin(kItemMargin);
            list->setTouchEnabled(true);
            list->setBounceEnabled(true);
            list->setSizeType(eng::ui::Widget::SizeType::PERCENT);
            list->setSizePercent(eng::Vec2(1.0f, 1.0f));
            list->setContentSize(holder->getContentSize());
            list->setClippingEnabled(true);
            list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
            list->setVisible(false);
            list->setName("ListView_chat_" + std::to_string(i));
            list->addEventListener([this](eng::Ref* sender, eng::ui::ListView::EventType type) {
                onListViewEvent(sender, type);
            });
            holder->addChild(list);
            m_lists[i] = list;
        }
    }
    // The background must leave percent sizing before it is measured, because selectType() later
    // sets its size in absolute units and a percent size would follow the parent instead.
    if (m_chatBackground) m_chatBackground->setSizeType(eng::ui::Widget::SizeType::ABSOLUTE);
    if (m_chatBackground) m_chatBackgroundSize = m_chatBackground->getContentSize();
    if (eng::ui::Widget* size = Helper::seekWidgetByName(m_panel, "Panel_chat_bg_size"))
        m_privateBackgroundSize = size->getContentSize();
    if (eng::ui::Widget* send = Helper::seekWidgetByName(m_panel, "Button_send")) {
        // Only a touch that ends on the button counts; one dragged away and cancelled sends
        // nothing.
        send->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onSendPressed();
        });
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this, [this](void* target, UpdateListenerEvent& event) { onUpdateListenerEvent(target, event); },
            {kUpdateChatView10007, kUpdateRecvChatMessage,
             static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypePvpReplayInfo)});
    }
    // This hides the panel, so onEnter() has to run before the window selects its first tab; in
    // the reverse order the tab just opened would vanish.
    setVisible(false);
    // Filling comes last because pushChatMessage() drops a line whose list does not exist yet.
    initList();
}

// With three channels, 0 to 2 give a list; the contact tab's number and negative values give null.
eng::ui::ListView* ChatMessageView::getList(int channel) const {
    return channel >= 0 && channel < kChannelCount ? m_lists[channel] : nullptr;
}

int ChatMessageView::channel() const { return m_window ? m_window->getChatChannel() : 0; }

// The free image and the diamond icon are hidden for every tab first, and updateFree() then brings
// back the right one for the world tab. Calling it earlier would undo its choice.
void ChatMessageView::selectType(int channel) {
    if (m_freeImage) m_freeImage->setVisible(false);
    if (m_diamondIcon) m_diamondIcon->setVisible(false);
    if (channel == ChatMessageData::ChannelWorld) updateFree();
    for (int i = 0; i < kChannelCount; ++i) {
        if (!m_lists[i]) continue;
        m_lists[i]->setVisible(i == channel);
        // Touch follows visibility, so a hidden list lying over the shown one cannot take its
        // scrolls or taps.
        m_lists[i]->setTouchEnabled(i == channel);
    }
    if (m_chatBackground)
        m_chatBackground->setContentSize(channel == ChatMessageData::ChannelPrivate ? m_privateBackgroundSize
                                                                                    : m_chatBackgroundSize);
}

// With 3 free lines left the label reads "3" and the diamond icon is hidden; with 0 the label and
// the count go and the icon takes their place.
void ChatMessageView::updateFree() {
    const int32_t freeCount = ChatMessages::getInstance()->m_freeCount;
    eng::Node* freeImage = m_freeImage;
    if (freeCount < 1) {
        KroChannelService* channelService = KroChannelService::getInstance();
        // A missing channel service counts as a foreign channel, so the icon is shown.
        const bool ownChannel =
            channelService && static_cast<int>(channelService->m_channelId) == kOwnChannelId;
        if (m_diamondIcon) m_diamondIcon->setVisible(!ownChannel);
        if (m_freeLabel) m_freeLabel->setVisible(false);
        if (m_freeTimes) m_freeTimes->setVisible(false);
        return;
    }
    if (freeImage) freeImage->setVisible(true);
    if (m_diamondIcon) m_diamondIcon->setVisible(false);
    if (m_freeLabel) m_freeLabel->setVisible(true);
    if (m_freeTimes) {
        m_freeTimes->setVisible(true);
        m_freeTimes->setString(std::to_string(freeCount));
    }
}

// Each stored line is inserted at the top, so the last one stored ends up first. When more than
// 200 are stored, only the last 200 keep a row.
void ChatMessageView::initList() {
    ChatMessages* store = ChatMessages::getInstance();
    for (uint32_t c = 0; c < static_cast<uint32_t>(kChannelCount); ++c) {
        const std::vector<tw::Ref<ChatMessageData>>* messages = store->getMessages(c);
        if (!messages) continue;
        // A copy: a line pushed while the lists are filled must not move the walk.
        const std::vector<tw::Ref<ChatMessageData>> held = *messages;
        for (const tw::Ref<ChatMessageData>& m : held) pushChatMessage(m.Get());
    }
}

// The channel is unsigned, so one comparison rejects everything from 3 upwards. The new row goes
// in at index 0 and rows are then removed from the end: with 200 shown, the 201st pushes out the
// oldest.
void ChatMessageView::pushChatMessage(ChatMessageData* message) {
    if (!message || message->m_channel >= static_cast<uint32_t>(kChannelCount)) return;
    eng::ui::ListView* list = m_lists[message->m_channel];
    if (!list) return;
    eng::ui::Widget* item = createItem(message);
    if (!item) return;
    list->insertCustomItem(item, 0);
    while (list->getItems().size() > kMaxShownLines) list->removeLastItem();
    KroUI::listFreshInsertItem(list);
}

// The row is a clone of the template inside an outer layout that has the height really needed. The
// text is laid out first, since its height decides the divider's place, the row's offset and the
// outer size.
eng::ui::Widget* ChatMessageView::createItem(ChatMessageData* message) {
    if (!message || !m_lineTemplate) return nullptr;
    eng::ui::Layout* item = eng::ui::Layout::create();
    eng::ui::Widget* row = m_lineTemplate->clone();
    if (!row) return nullptr;
    row->setVisible(true);
    item->addChild(row);
    const eng::Size rowSize = row->getContentSize();

    eng::Node* line = Helper::seekNodeByName(row, "Image_line");
    if (auto* head = Helper::seekWidgetByName(row, "Image_touxiang")) {
        if (eng::ui::Widget* picture =
                KroUI::createPlayerHeadImage(static_cast<int>(message->m_headId), 1.0f, 0)) {
            // The picture must not swallow the tap that is meant for the whole row.
            picture->setTouchEnabled(false);
            picture->setPosition(
                eng::Vec2(head->getContentSize().width / 2, head->getContentSize().height / 2));
            head->addChild(picture);
        }
    }
    if (auto* time = seek<eng::ui::Text>(row, "Label_time")) time->setString(clockText(message->m_time));
    // Levels are stored from zero, so a stored 9 is shown as 10.
    if (auto* level = seek<eng::ui::Text>(row, "Label_char_lv"))
        level->setString(std::to_string(message->m_level + 1));
    if (auto* name = seek<eng::ui::Text>(row, "Label_char_name"))
        name->setString(ShownText::cut(message->m_senderName.c_str(), ShownText::kName));

    float textHeight = 0;
    if (auto* content = seek<eng::ui::Text>(row, "Label_message_content")) {
        // A row 600 wide leaves 500 for the text. Turning off the adapting to content, here and on
        // the rich text, keeps this width fixed so that long lines wrap.
        const eng::Size labelSize(rowSize.width - kTextInset, content->getContentSize().height);
        content->ignoreContentAdaptWithSize(false);
        content->setContentSize(labelSize);
        eng::ui::RichText* rich = eng::ui::RichText::create();
        rich->setName("RichText_message");
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(labelSize);
        // Other players' text: the markup parser takes any bytes, and the text travels as data.
        const std::string text = ShownText::cut(
            std::string_view(message->m_text.c_str(), static_cast<size_t>(message->m_text.Length())),
            ShownText::kLine, ShownText::kLineBreaks);
        KroUI::initRichText(rich, text, static_cast<unsigned>(content->getFontSize()), kMessageColour);
        // The layout is forced now because the size read just below sets the height of the label
        // and of the whole row.
        rich->formatText();
        // The label only lends its place and font size. Its own text is emptied so that it does
        // not show behind the rich text, and it takes the same size so that centring fits exactly.
        content->setString("");
        content->setContentSize(rich->getContentSize());
        rich->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        rich->setPosition(
            eng::Vec2(content->getContentSize().width / 2, content->getContentSize().height / 2));
        content->addChild(rich);
        textHeight = rich->getContentSize().height;
    }

    // A text 40 high gives 115, and with the gap an outer row of 120. Without a content label the
    // text counts as 0 and the height is 75.
    float height = textHeight + kTextExtra;
    if (isRedBonus(message->m_subType)) {
        if (auto* bonus = Helper::seekWidgetByName(m_panel, "Image_hongbao")) {
            // The original stays hidden in the panel as a pattern, so the clone has to be made
            // visible.
            eng::ui::Widget* picture = bonus->clone();
            picture->setVisible(true);
            // For a picture anchored at its middle this puts the upper edge at 105: one 80 high is
            // centred at 65.
            picture->setPosition(eng::Vec2(rowSize.width / 2, 105 - picture->getContentSize().height / 2));
            if (auto* kind = seek<eng::ui::Text>(picture, "Label_suiji"))
                kind->setString(message->m_subType == 6 ? kFixedBonusText : kRandomBonusText);
            row->addChild(picture);
        }
        // A bonus row has this fixed height however long its text is.
        height = kRedBonusHeight;
    }
    // Positions count from the row's lower edge while its content hangs from the top. With a
    // template 150 high and a height of 115 the divider lands at 33, which is 2 below the used
    // part.
    if (line) line->setPosition(eng::Vec2(line->getPosition().x, rowSize.height - height - 2));
    // Anchored at its upper left corner, the row meets the top of the outer layout. A template
    // taller than needed reaches out below instead of shifting the text.
    row->setAnchorPoint(eng::Vec2(0, 1));
    row->setPosition(eng::Vec2(0, height + kRowGap));
    item->setContentSize(eng::Size(rowSize.width, height + kRowGap));
    item->setTouchEnabled(true);
    // A tap finds its message through this object. The row's index would not do, because rows run
    // newest first and old ones are removed.
    item->setUserObject(MessageHolder::create(message));
    return item;
}

void ChatMessageView::onSendPressed() {
    // The text is kept aside before any question, so the answer sends what stood there at the
    // press. A missing input counts as empty text, which the sender refuses.
    m_pendingText = m_input ? m_input->getText() : "";
    const int32_t freeCount = ChatMessages::getInstance()->m_freeCount;
    tw::Log("ChatMessageView freecount = %d", freeCount);
    PlayerDatas* player = PlayerDatas::getInstance();
    // Without player data the diamonds count as 0. With no free lines and no earlier consent, 4
    // diamonds bring the toast and 5 bring the question.
    switch (ChatSender::payment(freeCount, ChatSender::isPaidSendingConfirmed(),
                                player ? player->m_diamond : 0)) {
        // This case also covers paid lines the player has already agreed to, not just free ones.
        case ChatSender::Payment::Free:
            sendMessage();
            return;
        case ChatSender::Payment::NotEnoughDiamonds:
            GameApp::getInstance()->showMessage(kNoDiamondsText, ChatSender::kToastTenths);
            return;
        case ChatSender::Payment::AskToPay:
            break;
    }
    // The box's callback holds a reference, so the view still exists when the answer comes after
    // the window has closed.
    eng::RefPtr<ChatMessageView> self(this);
    MessageTipBox* query = MessageTipBox::createQuery(
        kPayQuery, [self](MessageTipBox* box, MessageTipBox::MessageBoxEvent event) {
            return self->onTipBoxEvent(box, event);
        });
    if (query) GameApp::getInstance()->showPopBox(query, false);
}

// Only a confirmation sends the kept text and records the consent that lets later presses skip the
// question. After any other answer the text is still in the input.
bool ChatMessageView::onTipBoxEvent(MessageTipBox* box, MessageTipBox::MessageBoxEvent event) {
    // Answered after the window closed: nothing to send from.
    if (!m_window) return true;
    if (box && event == MessageTipBox::MessageBoxEventConfirm) {
        sendMessage();
        ChatSender::confirmPaidSending();
    }
    return true;
}

void ChatMessageView::sendMessage() {
    // Emptied first: a text the rules refuse is gone.
    if (m_input) m_input->setText("");
    // The flags ask for a toast on refusal and keep the waiting time between sends in force.
    m_sender.send(m_pendingText, static_cast<ChatMessageData::ChatChannel>(channel()), true, false);
}

void ChatMessageView::onUpdateListenerEvent(void*, UpdateListenerEvent& event) {
    if (event.type == tw::Kro::KroNetworkServiceEvent::EventTypePvpReplayInfo) {
        if (GameAppHooks::get().views.showReplayRecord) GameAppHooks::get().views.showReplayRecord();
    } else if (event.type == kUpdateRecvChatMessage) {
        // The cast relies on the event type just tested: only an event of this type carries a
        // message.
        pushChatMessage(static_cast<UpdateTypeRecvChatMessageValue&>(event).message.Get());
        updateFree();
    } else if (event.type == kUpdateChatView10007) {
        updateFree();
    }
}

void ChatMessageView::onListViewEvent(eng::Ref* sender, eng::ui::ListView::EventType type) {
    // The list also reports the start of a selection; acting on the end alone opens a line once
    // per tap.
    if (type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    auto* list = dynamic_cast<eng::ui::ListView*>(sender);
    if (!list) return;
    const ssize_t index = list->getCurSelectedIndex();
    // The reference keeps the message alive while it is handled, even if its row is removed
    // meanwhile.
    tw::Ref<ChatMessageData> message = MessageHolder::refOf(list->getItem(index));
    if (!message) return;
    // A red bonus opens only from the world and guild channels; elsewhere such a line goes on to
    // the replay test.
    const bool shared = message->m_channel == ChatMessageData::ChannelWorld ||
                        message->m_channel == ChatMessageData::ChannelGuild;
    if (shared && isRedBonus(message->m_subType)) {
        if (GameAppHooks::get().views.showRedBonus) GameAppHooks::get().views.showRedBonus(message->m_linkId);
    } else if (message->isReplay()) {
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
            handler->onReqPvpGetReplayInfo(message->m_subType == ChatMessageData::SubTypeReplay1 ? 1 : 0,
                                           message->m_linkId);
    }
}
