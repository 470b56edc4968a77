/*
 * Shows the player's mails as list rows and opens the detail of the chosen one. init() asks for
 * the list; the reply comes through onUpdate() to reLoad(), which empties the list and sets
 * m_nextMail to 0, and update() then adds rows until it reaches the record's mail count. A tapped
 * row goes to onListViewEvent(), which shows the detail kept on the mail or requests it, in which
 * case the read reply opens the popup. The popup takes its content from the network handler, so a
 * cached detail must be set there first.
 */
#include "Classes/social/MailView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/social/MailInfoView.h"
#include "Classes/social/MailRules.h"
#include "Classes/social/RecordHolder.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;

namespace {

const char kEmptyFont[] = "hk.TTF";
const float kEmptyFontSize = 32;

// Null without a handler or a player record. The pointer leads into the record itself, so it is
// fetched anew for each use instead of being kept.
const std::vector<tw::Ref<tw::Kro::KroMailInfo>>* mails() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    return record ? &record->mails : nullptr;
}

size_t mailCount() { return mails() ? mails()->size() : 0; }

void showDetail() {
    if (MailInfoView* detail = MailInfoView::create()) GameApp::getInstance()->showPopBox(detail, true);
}

void setText(eng::Node* root, const char* name, const std::string& text) {
    if (auto* t = Helper::seekByName<eng::ui::Text*>(root, name)) t->setString(text);
}

}  // namespace

MailView* MailView::create() {
    auto* view = new MailView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool MailView::init() {
    if (!PopBox::init()) return false;
    setName("MailView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_list");
    if (!m_list) return false;
    m_list->addEventListener(
        [this](eng::Ref* sender, eng::ui::ListView::EventType type) { onListViewEvent(sender, type); });
    m_list->setBounceEnabled(true);
    ScrollBar::create(m_list);
    // The layout's sample row stays hidden and is the pattern that update() clones. A layout
    // without it is accepted, but then neither rows nor the empty text appear.
    if (eng::ui::Widget* row = Helper::seekWidgetByName(m_root, "Image_info")) {
        m_template = row;
        row->setVisible(false);
    }
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2"));
    if (eng::ui::Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    setRechargeSystemName("邮箱系统");
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {tw::Kro::KroNetworkServiceEvent::EventTypeGetMailList,
                          tw::Kro::KroNetworkServiceEvent::EventTypeReadMail});
    }
    // Nothing is shown before the answer.
    m_nextMail = mailCount();
    // Sent after the listener is in place, so that the reply finds it. With 4 mails already held,
    // m_nextMail starts at 4 and update() adds nothing until reLoad() puts it back to 0.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqMailList();
    scheduleUpdate();
    // The mail guide ends here: the mailbox is what it leads to.
    if (UiGuide* guide = UiGuide::get()) guide->overCurrent(kGuideMail);
    return true;
}

// The bus callback captures this, so the listener has to be removed before the view is gone.
MailView::~MailView() {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideStepClosed, UiGuide::kFlagAdvance);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void MailView::reLoad() {
    m_list->removeAllItems();
    m_nextMail = 0;
    // With mails present, update() does the filling from here on. With none, one text row of the
    // template's size is added; it carries no RecordHolder, so tapping it does nothing.
    if (mailCount() != 0 || !m_template) return;
    eng::ui::Layout* empty = eng::ui::Layout::create();
    empty->setContentSize(m_template->getContentSize());
    eng::ui::Text* text = eng::ui::Text::create(kEmptyText, kEmptyFont, kEmptyFontSize);
    text->setTextColor(eng::Color4B::WHITE);
    text->setName("Label_empty");
    text->setPosition(eng::Vec2(empty->getContentSize().width / 2, empty->getContentSize().height / 2));
    empty->addChild(text);
    m_list->pushBackCustomItem(empty);
}

void MailView::update(float) {
    // One row a frame; the held list may have been replaced by a later answer meanwhile.
    if (m_nextMail >= mailCount() || !m_template) return;
    // An index below mailCount() means mails() is not null here. The counted copy keeps the record
    // alive while its row is built.
    const tw::Ref<tw::Kro::KroMailInfo> mail = (*mails())[m_nextMail];
    eng::ui::Widget* row = m_template->clone();
    row->setVisible(true);
    resetItem(row, mail);
    TouchWiget* wrapper = TouchWiget::create(row);
    // m_nextMail has not moved yet, so the same mail is tried again on the next frame.
    if (!wrapper) return;
    row->setPosition(eng::Vec2(wrapper->getContentSize().width / 2, wrapper->getContentSize().height / 2));
    wrapper->addChild(row);
    // The tag is 1000 plus the mail's place: the third mail, index 2, gets 1002.
    wrapper->setTag(1000 + static_cast<int>(m_nextMail));
    wrapper->setUserObject(RecordHolder<tw::Kro::KroMailInfo>::create(mail));
    m_list->pushBackCustomItem(wrapper);
    ++m_nextMail;
}

void MailView::resetItem(eng::ui::Widget* row, const tw::Ref<tw::Kro::KroMailInfo>& mail) {
    if (!row || !mail) return;
    if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(row, "Image_10")) {
        const std::string path = "icon/mission/" + std::to_string(mail->icon) + ".png";
        // Without a file for this icon number, the template's own picture stays.
        if (eng::FileUtils::getInstance()->isFileExist(path)) icon->loadTexture(path);
    }
    setText(row, "Label_mail_title", ShownText::cut(mail->title.c_str(), ShownText::kTitle));
    setText(row, "Label_mail_name", ShownText::cut(mail->sender.c_str(), ShownText::kName));
    setText(row, "Label_mail_time", Tools::getDate(mail->time));
    const bool read = MailRules::looksRead(mail->state, mail->mailType);
    if (eng::Node* n = Helper::seekNodeByName(row, "Image_read")) n->setVisible(read);
    if (eng::Node* n = Helper::seekNodeByName(row, "Image_unread")) n->setVisible(!read);
}

void MailView::onListViewEvent(eng::Ref*, eng::ui::ListView::EventType type) {
    if (type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    // The row's own mail, held by the row: a later list answer may have replaced the record's list.
    const tw::Ref<tw::Kro::KroMailInfo> mail =
        RecordHolder<tw::Kro::KroMailInfo>::refOf(m_list->getItem(m_list->getCurSelectedIndex()));
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler || !mail) return;
    handler->setSelectedMail(mail);
    // Without a cached detail the popup has to wait for the read reply in onUpdate(). The mail is
    // selected beforehand because onReqReadMail() is not told which one is meant.
    if (!mail->detail) {
        handler->onReqReadMail();
        return;
    }
    handler->setMailDetail(mail->detail);
    showDetail();
}

void MailView::onUpdate(void*, UpdateListenerEvent& event) {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (event.type == tw::Kro::KroNetworkServiceEvent::EventTypeReadMail) {
        // Other mails may still be new after this one is read, so the flag is worked out again
        // here, while a list reply simply clears it.
        if (player) player->setNewEmail(PlayerDatas::checkHasNewMail());
        showDetail();
    } else if (event.type == tw::Kro::KroNetworkServiceEvent::EventTypeGetMailList) {
        if (player) player->setNewEmail(false);
        reLoad();
    }
}
