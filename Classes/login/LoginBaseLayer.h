// The common base of the login scene's layers that talk to the login controller.
#pragma once

#include <vector>

#include "Classes/protocol/KroLoginEvents.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Widget.h"

class LoginController;

class LoginBaseLayer : public eng::Layer {
  public:
    // Touch handler of the layer's widgets; the base does nothing.
    virtual void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    virtual void setLoginController(LoginController* controller) { m_pLoginController = controller; }
    virtual void onServerList(const std::vector<tw::Kro::KroServerInfo>& list) = 0;

    LoginController* getLoginController() const { return m_pLoginController; }

  protected:
    LoginBaseLayer() = default;

    LoginController* m_pLoginController = nullptr;  // not owned
};
