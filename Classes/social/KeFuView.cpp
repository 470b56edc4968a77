/*
 * Drives the contact page inside the chat window's layout: it sends the player's message under one
 * of four categories and lists earlier messages with their first reply. A submission goes through
 * m_sender, and its answer on the update bus makes onSendMessageSuc build a row from the locally
 * kept text and category. Earlier messages come from reqFeedBackList and are added by
 * onGetChatList. Both paths build their rows in setItemLayout, which clones a template taken out
 * of the layout in init.
 */
#include "Classes/social/KeFuView.h"

#include <cstdio>
#include <ctime>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/shell/GameApp.h"
#include "Classes/social/ChatWindow.h"
#include "Classes/social/CheckBoxArray.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

using eng::ui::Helper;

namespace {

// "text [yyyy.mm.dd]" in local time.
std::string datedText(const tw::String& text, uint64_t millis) {
    // The time comes in milliseconds while localtime_r wants seconds. For example, 86400000
    // becomes 86400, which prints as 1970.01.02 where local time is UTC. tm_year counts from 1900
    // and tm_mon from 0, hence the two additions below.
    const time_t secs = static_cast<time_t>(millis / 1000);
    struct tm local = {};
    localtime_r(&secs, &local);
    char date[32];
    std::snprintf(date, sizeof date, " [%04d.%02d.%02d]", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return std::string(text.c_str(), static_cast<size_t>(text.Length())) + date;
}

}  // namespace

const char* const KeFuView::kCheckBoxes[4] = {"CheckBox_16_0", "CheckBox_16_1", "CheckBox_16_2",
                                              "CheckBox_16"};
const char* const KeFuView::kCaptions[4] = {"Label_zixun", "Label_bug", "Label_tousu", "Label_jianyi"};

KeFuView* KeFuView::create(ChatWindow* window) {
    auto* view = new KeFuView();
    if (!view->init(window)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Fails without a window, its root or the contact panel. The input, list, row template and submit
// button may be missing, so the methods that use them check for null.
bool KeFuView::init(ChatWindow* window) {
    if (!window || !window->getRoot()) return false;
    m_window = window;
    m_panel = Helper::seekWidgetByName(window->getRoot(), "Panel_contact_us");
    if (!m_panel) return false;
    if (auto* field = Helper::seekByName<eng::ui::TextField*>(m_panel, "TextField_32")) {
        const std::string name = field->getName();
        m_input = KroUI::createEditBox(field);
        if (m_input) m_input->setName(name);
    }
    m_categories = CheckBoxArray::create();
    m_categories->release();  // the RefPtr holds the one reference create gave
    // The order of adding sets the index of each box, and the category sent is that index plus 1,
    // so boxes and captions must stay in step with the category numbers.
    for (int i = 0; i < 4; ++i)
        m_categories->addCheckBox(Helper::seekByName<eng::ui::CheckBox*>(m_panel, kCheckBoxes[i]),
                                  Helper::seekByName<eng::ui::Text*>(m_panel, kCaptions[i]));
    m_categories->init();
    m_categories->selectedCheckBox(0);

    m_list = Helper::seekByName<eng::ui::ListView*>(m_panel, "ListView_31");
    if (eng::ui::Widget* item = Helper::seekWidgetByName(m_panel, "Panel_35")) {
        // The RefPtr takes its reference before the row leaves its parent; the other way round,
        // removal could drop the last reference and destroy the template.
        m_template = item;
        item->removeFromParent();
    }
    if (eng::ui::Widget* submit = Helper::seekWidgetByName(m_panel, "Button_tijiao"))
        submit->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onTouchListenerEvent(sender, type);
        });
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this, tw::Kro::KroNetworkServiceEvent::EventTypeFeedback,
            [this](void* target, UpdateListenerEvent& event) { onSendMessageSuc(target, event); });
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypeGetFeedbackList,
                         [this](void* target, UpdateListenerEvent& event) { onGetChatList(target, event); });
    }
    return true;
}

KeFuView::~KeFuView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// The panel belongs to the window's layout and this object is no node, so visibility is passed on
// to the panel.
void KeFuView::setVisible(bool visible) { m_panel->setVisible(visible); }

void KeFuView::reqFeedBackList() {
    // A nonzero offset marks the list as already asked for. onGetChatList appends without
    // clearing, so a second request for the first page would show its messages twice.
    if (m_offset != 0) return;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onReqFeedbackList(0, kPageSize);
    m_offset = 1;
}

void KeFuView::onTouchListenerEvent(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    m_pendingText = m_input ? m_input->getText() : "";
    if (m_input) m_input->setText("");
    // The box index starts at 0 and the category at 1: the third box, index 2, is sent as 3.
    m_sender.setCategory(m_categories->getCurrent() + 1);
    // The category is remembered only when send accepts the message, so a refused attempt does not
    // change what the pending answer will show.
    if (m_sender.send(m_pendingText, ChatMessageData::ChannelContact, true, false))
        m_sentCategory = m_sender.getCategory();
}

void KeFuView::onSendMessageSuc(void*, UpdateListenerEvent& event) {
    auto* answer = serviceEventAs<tw::Kro::KroFeedbackEvent>(event);
    if (!answer || answer->resultByte != 0 || !m_list) return;
    tw::Kro::FeedbackMessage message;
    message.feedbackType = static_cast<uint8_t>(m_sentCategory);
    // The input was emptied at submission, so the text comes from the sender. The message has no
    // replies yet, which makes setItemLayout show the thanks text as its answer.
    message.text =
        tw::String(m_sender.getLastText().c_str(), static_cast<int>(m_sender.getLastText().size()));
    message.time = static_cast<uint64_t>(Tools::getCurrentTime());
    // Makes room before the insert: with 50 rows the last one goes, and the new one at index 0
    // brings the count back to 50.
    if (m_list->getItems().size() >= kMaxItems) m_list->removeLastItem();
    if (eng::ui::Widget* item = setItemLayout(message)) {
        m_list->insertCustomItem(item, 0);
        KroUI::listFreshInsertItem(m_list);
    }
    GameApp::getInstance()->showMessage(kThanksText, ChatSender::kToastTenths);
}

void KeFuView::onGetChatList(void*, UpdateListenerEvent& event) {
    auto* answer = serviceEventAs<tw::Kro::KroGetFeedbackList>(event);
    if (!answer || answer->messageCount == 0 || !m_list) return;
    m_messages = answer->messages;
    for (const tw::Kro::FeedbackMessage& m : m_messages)
        if (eng::ui::Widget* item = setItemLayout(m)) m_list->pushBackCustomItem(item);
    m_offset = static_cast<uint16_t>(m_offset + kPageSize);
    m_total = answer->pageStart;
}

// Lays the row out from the bottom up: answer, then question, then band, each placed by the
// heights measured below it. With heights 40, 60 and 20, the answer and the service label go to y
// 40, the question to 100 and the band to 110, and the row becomes 40 + 10 + 60 + 5 + 20 = 135
// high. Null when there is no template to clone.
eng::ui::Widget* KeFuView::setItemLayout(const tw::Kro::FeedbackMessage& message) {
    if (!m_template) return nullptr;
    eng::ui::Widget* item = m_template->clone();
    if (!item) return nullptr;
    auto* category = Helper::seekByName<eng::ui::Text*>(item, "Label_zixun2");
    auto* name = Helper::seekByName<eng::ui::Text*>(item, "Label_wangwang");
    auto* question = Helper::seekByName<eng::ui::Text*>(item, "Label_when");
    auto* answer = Helper::seekByName<eng::ui::Text*>(item, "Label_33");
    eng::Node* band = Helper::seekNodeByName(item, "Image_guangdai1");
    eng::Node* service = Helper::seekNodeByName(item, "Label_kefu");

    // A category outside 1 to 4 shows empty brackets.
    if (category)
        category->setString("[" + m_categories->captionOf(static_cast<int>(message.feedbackType) - 1) + "]");
    if (name)
        name->setString(PlayerDatas::getInstance() ? PlayerDatas::getInstance()->m_name : std::string());
    float answerHeight = 0;
    if (answer) {
        // A height of 0 leaves the text free to grow downwards at the fixed width. Area and string
        // must both be set before the content size is read, or the positions would rest on the old
        // text.
        answer->setTextAreaSize(eng::Size(kAnswerWidth, 0));
        answer->setString(message.replies.empty()
                              ? std::string(kThanksText)
                              : datedText(message.replies[0].text, message.replies[0].time));
        answerHeight = answer->getContentSize().height;
        answer->setPosition(eng::Vec2(answer->getPosition().x, answerHeight));
    }
    if (service) service->setPosition(eng::Vec2(service->getPosition().x, answerHeight));
    float questionHeight = 0;
    if (question) {
        question->setTextAreaSize(eng::Size(kAnswerWidth, 0));
        question->setString(datedText(message.text, message.time));
        questionHeight = question->getContentSize().height;
        question->setPosition(eng::Vec2(question->getPosition().x, answerHeight + questionHeight));
    }
    float bandHeight = 0;
    if (band) {
        bandHeight = band->getContentSize().height;
        band->setPosition(eng::Vec2(band->getPosition().x, answerHeight + questionHeight + bandHeight / 2));
    }
    // Set last, when all three heights are known; a missing label or band counts as 0, but the
    // gaps of 10 and 5 stay.
    item->setContentSize(
        eng::Size(item->getContentSize().width, answerHeight + 10 + questionHeight + 5 + bandHeight));
    return item;
}
