// Registers a new account with a name and password; closes once the registration went through.
#pragma once

#include <string>

#include "Classes/login/AccountPopupKit.h"
#include "Classes/ui/base/PopBox.h"

class LoginViewHost;

class RegisterView : public PopBox {
  public:
    static constexpr const char* kLayout = "register.csb";

    static RegisterView* create();
    bool init() override;
    void update(float dt) override;
    void setController(LoginViewHost* controller) { m_pController = controller; }

    virtual void onButtonTouchEvent(const std::string& button);

    std::string getDescription() const override { return "RegisterView"; }

  protected:
    RegisterView() = default;

  private:
    LoginViewHost* m_pController = nullptr;
    eng::ui::Widget* m_pRootWidget = nullptr;
    AccountPopupKit::AccountFields m_fields;
};
