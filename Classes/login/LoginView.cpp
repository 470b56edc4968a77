/*
 * Lets the player pick or delete a saved account, or go on to login, registration or binding. init
 * clones a template row for each saved account and one more without an account; a row carries its
 * AccountData as user object, and the touch handlers read it back with accountOf. Picking a row
 * updates the header, the controller and the saves. Deleting takes two steps: the query's answer
 * only raises m_bDeleteAccount on the controller, and update sees the flag and does the removal.
 */
#include "Classes/login/LoginView.h"

#include "Classes/app/model/AccountData.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/login/AccountPopupKit.h"
#include "Classes/login/LoginViewHost.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "framework/core/Utf8.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

const char* const kAccountChosen = "账号选择完毕，请点击进入游戏！";
const char* const kChooseAccount = "亲, 请选择一个账号登陆！";
const char* const kDeleteQuery = "确定要删除列表中的账号？";

const eng::Color3B kRowPressed(255, 127, 80);
const int kNoAccountTag = 1;  // "Button_blue" registers a new account

// Null means the sender carries no account, which is how the handlers recognise the "other
// account" row.
AccountData* accountOf(eng::Ref* sender) {
    auto* widget = dynamic_cast<Widget*>(sender);
    return widget ? dynamic_cast<AccountData*>(widget->getUserObject()) : nullptr;
}

}  // namespace

LoginView* LoginView::create() {
    auto* view = new LoginView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

std::string LoginView::shownName(const std::string& name) {
    if (name.size() <= kLongestShownName) return name;
    // The cut may fall below 12 bytes to keep characters whole. Seven three-byte characters make
    // 21 bytes, over the limit of 16, so the first four (12 bytes) stay and "..." follows.
    const int cut =
        tw::UTF8CutLength(name.data(), static_cast<int>(name.size()), static_cast<int>(kShortenedNameBytes));
    return name.substr(0, static_cast<size_t>(cut)) + "...";
}

bool LoginView::init() {
    if (!PopBox::init()) return false;
    m_pSaves = SaveDatas::getInstance();
    m_pRootWidget = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    addChild(m_pRootWidget);
    m_pNameLabel = Helper::seekByName<eng::ui::Text*>(m_pRootWidget, "Label_yijianzhuce");
    if (m_pNameLabel)
        KroUI::setTextShadow(m_pNameLabel, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), -2);
    KroUI::setTextShadowByName("Label_denglu", m_pRootWidget, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2),
                               2);
    m_pListImage = Helper::seekWidgetByName(m_pRootWidget, "Image_list");
    // Zero height is the closed state and matches m_bListOpen, which starts as false.
    if (m_pListImage) m_pListImage->setScaleY(0);
    m_pTemplateRow = Helper::seekWidgetByName(m_pRootWidget, "Panel_8");
    if (m_pTemplateRow) m_pTemplateRow->setVisible(false);
    m_pListView = Helper::seekByName<eng::ui::ListView*>(m_pRootWidget, "ListView_9");
    const int saved = m_pSaves ? static_cast<int>(m_pSaves->m_accounts.size()) : 0;
    // The bound is inclusive on purpose: with 3 saved accounts rows 0 to 2 show them and row 3 is
    // the "other account" row.
    for (int i = 0; i <= saved; ++i) addAccount(i);
    // The front entry is the preselected one, which is why picking a row later moves its account
    // there.
    onSelectAccount(saved > 0 ? m_pSaves->m_accounts.at(0) : nullptr);
    // Without per-frame updates a confirmed deletion would never be carried out, since update is
    // what polls for it.
    scheduleUpdate();
    addTouchEventListener(m_pRootWidget, Helper::seekWidgetByName(m_pRootWidget, "Image_sanjikuang"));
    for (const char* button : {"Button_huang", "Button_green", "Button_blue"})
        AccountPopupKit::onTapped(m_pRootWidget, button,
                                  [this](const std::string& b) { onButtonTouchEvent(b); });
    return true;
}

void LoginView::addAccount(int index) {
    const int saved = m_pSaves ? static_cast<int>(m_pSaves->m_accounts.size()) : 0;
    if (index < 0 || index > saved || !m_pTemplateRow || !m_pListView) return;
    Widget* row = m_pTemplateRow->clone();
    // The template itself is hidden and its clones start out the same way, so each row is made
    // visible here.
    row->setVisible(true);
    row->setTouchEnabled(true);
    auto* label = Helper::seekByName<eng::ui::Text*>(row, "Label_name");
    Widget* close = Helper::seekWidgetByName(row, "Button_close");
    if (index < saved) {
        AccountData* account = m_pSaves->m_accounts.at(static_cast<size_t>(index));
        if (label) label->setString(account->m_account);
        // Row and close button both carry the account because either one can be the sender that
        // accountOf is asked about.
        row->setUserObject(account);
        if (close) close->setUserObject(account);
    } else {
        if (label) label->setString(kOtherAccount);
        // This row gets no user object and nothing to delete, so its close button is hidden.
        if (close) close->setVisible(false);
    }
    m_pListView->pushBackCustomItem(row);
    row->addTouchEventListener(
        [this](eng::Ref* s, Widget::TouchEventType t) { onButtonSelectTouchEvent(s, t); });
    if (close)
        close->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonDeleteTouchEvent(s, t); });
}

void LoginView::onSelectAccount(AccountData* account) {
    m_pSelected = account;
    if (m_pNameLabel) m_pNameLabel->setString(account ? shownName(account->m_account) : "");
    // The tag tells "Button_blue" where to lead. Bind state 0 gives tag 0 and the bind popup; bind
    // state 1 gives tag 1 and registration, and so does having no account at all, as kNoAccountTag
    // is also 1.
    const int bindState = account ? account->m_bindState : kNoAccountTag;
    if (Widget* blue = Helper::seekWidgetByName(m_pRootWidget, "Button_blue")) blue->setTag(bindState);
    if (Widget* w = Helper::seekWidgetByName(m_pRootWidget, "Image_3"))
        w->setVisible(!account || bindState == 0);
    if (Widget* w = Helper::seekWidgetByName(m_pRootWidget, "Image_4"))
        w->setVisible(account && bindState == 1);
}

void LoginView::showAccountList(bool open) {
    // Asking for the present state does nothing, so a repeated call does not restart the
    // animation.
    if (m_bListOpen == open) return;
    m_bListOpen = open;
    if (!m_pListImage) return;
    // Stopping the running action lets a quick second tap turn the list round from the height it
    // has reached, without two scalings working against each other.
    m_pListImage->stopAllActions();
    m_pListImage->runAction(
        eng::EaseCircleActionOut::create(eng::ScaleTo::create(kListSeconds, 1.0f, open ? 1.0f : 0.0f)));
}

void LoginView::onButtonTouchEvent(const std::string& button) {
    if (button == "Button_huang") {
        showAccountList(!m_bListOpen);
    } else if (button == "Button_green") {
        // The popup closes in both cases; only the message depends on whether an account is
        // selected.
        AccountPopupKit::toast(m_pSelected ? kAccountChosen : kChooseAccount);
        close(false);
    } else if (button == "Button_blue") {
        Widget* blue = Helper::seekWidgetByName(m_pRootWidget, "Button_blue");
        const bool unbound = blue && blue->getTag() == kNoAccountTag;
        if (m_pController)
            m_pController->show(unbound ? LoginViewHost::ViewFlagRegister : LoginViewHost::ViewFlagBind);
        close(false);
    }
}

void LoginView::onButtonSelectTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* row = dynamic_cast<Widget*>(sender);
    if (!row) return;
    Widget* background = Helper::seekWidgetByName(row, "Panel_bg");
    if (type == Widget::TouchEventType::BEGAN) {
        if (background) background->setColor(kRowPressed);
        return;
    }
    // While the finger moves, the row keeps its pressed colour. Ending and cancelling both restore
    // white below, but only an ended touch goes on to select.
    if (type == Widget::TouchEventType::MOVED) return;
    if (background) background->setColor(eng::Color3B::WHITE);
    if (type != Widget::TouchEventType::ENDED) return;
    AccountData* account = accountOf(row);
    // The row without an account leads to the login popup for typing in another name.
    if (!account) {
        if (m_pController) m_pController->show(LoginViewHost::ViewFlagLogin);
        close(false);
        return;
    }
    onSelectAccount(account);
    showAccountList(false);
    if (m_pController) m_pController->setLoginAccount(account);
    if (!m_pSaves) return;
    m_pSaves->addAccount(account->m_account, account->m_token, account->m_bindState);
    // Saved at once, so the picked account is also the one at the front when the list is next
    // built.
    m_pSaves->writeLoginData();
    // The saves now hold a fresh entry of that account; the selection points at it.
    onSelectAccount(m_pSaves->m_accounts.at(0));
}

void LoginView::onButtonDeleteTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    AccountData* account = accountOf(sender);
    if (!account) return;
    // The name is kept and not the pointer, because picking a row while the query is open replaces
    // the saved entry.
    m_deleteName = account->m_account;
    m_deleteIndex = savedIndexOf(m_deleteName);
    LoginViewHost* controller = m_pController;
    MessageTipBox* box = MessageTipBox::createQuery(
        kDeleteQuery, [controller](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm && controller) controller->m_bDeleteAccount = true;
            return true;
        });
    if (box && GameApp::getInstance()) GameApp::getInstance()->showPopBox(box, true);
}

int LoginView::savedIndexOf(const std::string& name) const {
    if (!m_pSaves) return -1;
    for (size_t i = 0; i < m_pSaves->m_accounts.size(); ++i)
        if (m_pSaves->m_accounts.at(i)->m_account == name) return static_cast<int>(i);
    return -1;
}

void LoginView::update(float) {
    if (!m_pController || !m_pController->m_bDeleteAccount) return;
    // Lowered before anything else, so one confirmation leads to one attempt, even when the name
    // is no longer found and update returns early.
    m_pController->m_bDeleteAccount = false;
    // Found by name: a selection since the query may have moved the account to the front.
    m_deleteIndex = savedIndexOf(m_deleteName);
    if (m_deleteIndex < 0 || !m_pSaves) return;
    if (m_pListView) {
        for (ssize_t i = 0; i < static_cast<ssize_t>(m_pListView->getItems().size()); ++i) {
            AccountData* shown = accountOf(m_pListView->getItem(i));
            // Rows are matched by name because their order can differ from the saves: picking
            // moves an account to the front there but leaves the rows in place. The loop stops
            // after the removal, as the later indices have shifted.
            if (shown && shown->m_account == m_deleteName) {
                m_pListView->removeItem(i);
                break;
            }
        }
    }
    // Dropped before the account leaves the saves, so that m_pSelected does not go on pointing at
    // a removed entry.
    if (m_pSelected && m_pSelected->m_account == m_deleteName) onSelectAccount(nullptr);
    m_pSaves->removeAccount(m_deleteName);
    m_pSaves->writeLoginData();
    m_deleteName.clear();
    m_deleteIndex = -1;
    // With the last account gone there is nothing to choose from, so registration takes the place
    // of this popup.
    if (m_pSaves->m_accounts.empty()) {
        close(false);
        if (m_pController) m_pController->show(LoginViewHost::ViewFlagRegister);
        return;
    }
    // After a deletion the front account becomes the selected one, even if another row was
    // selected before.
    onSelectAccount(m_pSaves->m_accounts.at(0));
}
