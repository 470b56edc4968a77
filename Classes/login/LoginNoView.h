// Log in with an account name and password, or bind the device account to a name and password.
#pragma once

#include <string>

#include "Classes/login/AccountPopupKit.h"
#include "Classes/ui/base/PopBox.h"

class LoginViewHost;
class SaveDatas;

class LoginNoView : public PopBox {
  public:
    static constexpr const char* kLayout = "denglu.csb";

    static LoginNoView* create();
    bool init() override;
    void setController(LoginViewHost* controller) { m_pController = controller; }
    // "Image_bind" shows in bind mode, "Image_denglu" in login mode.
    void setBind(bool bind);
    bool isBind() const { return m_bBind; }

    virtual void onButtonTouchEvent(const std::string& button);

    std::string getDescription() const override { return "LoginNoView"; }

  protected:
    LoginNoView() = default;

  private:
    LoginViewHost* m_pController = nullptr;
    eng::ui::Widget* m_pRootWidget = nullptr;
    SaveDatas* m_pSaves = nullptr;
    AccountPopupKit::AccountFields m_fields;
    bool m_bBind = false;
};
