/*
 * Takes an account name and a password for one of two uses: logging in, or binding the saved
 * device account to the typed one. setBind selects the use and swaps the matching images, and the
 * single button then checks the input and passes it to the controller or to the network handler.
 * init does not set the controller, and a tap without one does nothing.
 */
#include "Classes/login/LoginNoView.h"

#include "Classes/app/model/AccountData.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/login/AccountInputRules.h"
#include "Classes/login/LoginViewHost.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {

const eng::Color4B kCaptionShadow(255, 255, 255, 150);
const eng::Size kCaptionShadowOffset(0, -2);
const int kCaptionShadowBlur = 2;

}  // namespace

LoginNoView* LoginNoView::create() {
    auto* view = new LoginNoView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool LoginNoView::init() {
    if (!PopBox::init()) return false;
    setName("LoginView");
    m_pSaves = SaveDatas::getInstance();
    m_pRootWidget = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    m_pRootWidget->setPosition(eng::Vec2(0, 0));
    addChild(m_pRootWidget);
    for (const char* name : {"Label_denglu", "Label_hero"})
        KroUI::setTextShadowByName(name, m_pRootWidget, kCaptionShadow, kCaptionShadowOffset,
                                   kCaptionShadowBlur);
    AccountPopupKit::onTapped(m_pRootWidget, "Button_denglu",
                              [this](const std::string& b) { onButtonTouchEvent(b); });
    addTouchEventListener(m_pRootWidget, eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Image_kuang"));
    m_fields.build(m_pRootWidget);
    // Starts in login use; a caller that wants binding switches afterwards. This has to follow the
    // layout loading, because setBind looks up its images under the root widget.
    setBind(false);
    return true;
}

void LoginNoView::setBind(bool bind) {
    m_bBind = bind;
    if (eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Image_bind"))
        w->setVisible(bind);
    if (eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Image_denglu"))
        w->setVisible(!bind);
}

void LoginNoView::onButtonTouchEvent(const std::string& button) {
    if (button != "Button_denglu" || !m_pController) return;
    AccountInputRules::Input input;
    input.name = m_fields.nameText();
    input.password = m_fields.passwordText();
    // Both uses share these rules, so binding also needs a selected server.
    input.needsServer = true;
    input.serverId = m_pController->getServerId();
    input.trimTrailingSpaces = true;
    const AccountInputRules::Verdict verdict = AccountInputRules::check(input);
    // On a fault the popup stays open, so the player can correct the input. Past this point the
    // verdict's name and password are used and not the raw field texts, so what is sent is what
    // the check returned.
    if (verdict.fault != AccountInputRules::FaultNone) {
        AccountPopupKit::toast(verdict.message);
        return;
    }
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (m_bBind) {
        // The device account to bind is the newest saved one; without one there is nothing to bind.
        if (!handler || !m_pSaves || m_pSaves->m_accounts.empty()) return;
        AccountData* current = m_pSaves->m_accounts.at(0);
        // The saved account's name and token identify the old account, the verdict's texts the new
        // one. The popup does not wait for the result; LoginController::onNetCallback handles a
        // completed binding and updates the saved accounts.
        handler->onClickBindAccount(current->m_account, current->m_token, verdict.name, verdict.password);
        close(false);
        return;
    }
    m_pController->setLoginAccount(verdict.name, verdict.password);
    // Set after the account is filled in and before the login starts, because addAccountToDat
    // later saves this state with the account. OnRegisterSuc likewise treats a nonzero state as a
    // registered account and 0 as a quick login.
    m_pController->getLoginAccount().setBindState(1);
    m_pController->onClickLogin();
}
