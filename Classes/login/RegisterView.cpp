/*
 * Takes a name and password from the input fields, checks them and hands the accepted pair to the
 * network handler. The outcome is not returned to this code: update polls m_bRegisterDone on the
 * controller each frame and closes the popup when it is set. setController therefore has to follow
 * create, or a finished registration goes unnoticed.
 */
#include "Classes/login/RegisterView.h"

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/login/AccountInputRules.h"
#include "Classes/login/LoginViewHost.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

RegisterView* RegisterView::create() {
    auto* view = new RegisterView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool RegisterView::init() {
    if (!PopBox::init()) return false;
    setName("RegisterView");
    m_pRootWidget = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    addChild(m_pRootWidget);
    AccountPopupKit::onTapped(m_pRootWidget, "Button_register",
                              [this](const std::string& b) { onButtonTouchEvent(b); });
    addTouchEventListener(m_pRootWidget, eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Image_kuang"));
    scheduleUpdate();
    m_fields.build(m_pRootWidget);
    if (eng::ui::Widget* back = eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Button_denglu")) {
        registerBtnClose(back);
        SaveDatas* saves = SaveDatas::getInstance();
        // Going back is offered when at least one account is saved; otherwise the button is
        // hidden.
        back->setVisible(saves && !saves->m_accounts.empty());
    }
    return true;
}

void RegisterView::onButtonTouchEvent(const std::string& button) {
    if (button != "Button_register") return;
    AccountInputRules::Input input;
    input.name = m_fields.nameText();
    input.password = m_fields.passwordText();
    const AccountInputRules::Verdict verdict = AccountInputRules::check(input);
    if (verdict.fault != AccountInputRules::FaultNone) {
        AccountPopupKit::toast(verdict.message);
        return;
    }
    // The verdict's name and password are sent, not the raw field texts, so what goes out is what
    // the check answered.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onClickRegister(verdict.name, verdict.password);
}

void RegisterView::update(float) {
    if (!m_pController) return;
    if (m_pController->m_bRegisterDone) close(false);
    // Cleared in each frame, set or not, so one finished registration is not acted on again in the
    // next frame.
    m_pController->m_bRegisterDone = false;
}
