/*
 * Runs a popup of three buttons: one starts the automatic registration through the network
 * handler, the other two ask the controller for the login or the registration popup. init wires
 * the buttons by name to onButtonTouchEvent, which picks the action by that same name. The
 * controller is set after create, so each use checks it first.
 */
#include "Classes/login/QuickRegisterView.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/TextTables.h"
#include "Classes/login/AccountPopupKit.h"
#include "Classes/login/LoginViewHost.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const int kQuickLoginCaption = 15;  // "快速登录"

}  // namespace

QuickRegisterView* QuickRegisterView::create() {
    auto* view = new QuickRegisterView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool QuickRegisterView::init() {
    if (!PopBox::init()) return false;
    m_keepOpen = true;
    m_pRootWidget = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    addChild(m_pRootWidget);
    if (auto* caption = eng::ui::Helper::seekByName<eng::ui::Text*>(m_pRootWidget, "Label_yijianzhuce"))
        caption->setString(g_strMessages[kQuickLoginCaption]);
    for (const char* part : {"Image_9", "Image_list", "Image_3", "Panel_8"})
        if (eng::ui::Widget* w = eng::ui::Helper::seekWidgetByName(m_pRootWidget, part)) w->setVisible(false);
    for (const char* button : {"Button_huang", "Button_green", "Button_blue"})
        AccountPopupKit::onTapped(m_pRootWidget, button,
                                  [this](const std::string& b) { onButtonTouchEvent(b); });
    return true;
}

void QuickRegisterView::onExit() {
    // Told before the base class handles the exit, so the controller does not go on using a
    // pointer to a popup that may soon be gone.
    if (m_pController) m_pController->forgetQuickRegisterView(this);
    PopBox::onExit();
}

void QuickRegisterView::onButtonTouchEvent(const std::string& button) {
    if (button == "Button_huang") {
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->OnClickKroAutoRegister();
    } else if (button == "Button_green") {
        if (m_pController) m_pController->show(LoginViewHost::ViewFlagLogin);
    } else if (button == "Button_blue") {
        // This branch also closes the popup once the registration has been asked for; the login
        // branch leaves it open here.
        if (m_pController) m_pController->show(LoginViewHost::ViewFlagRegister);
        close(false);
    }
}
