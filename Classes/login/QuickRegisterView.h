// Quick registration of a device account, or the way to the name-and-password login and to the
// registration. A tap outside does not close it; the controller closes it once the quick
// registration went through.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class LoginViewHost;

class QuickRegisterView : public PopBox {
  public:
    // Shared with the saved-account list, whose parts this popup hides.
    static constexpr const char* kLayout = "yijianzhuce.csb";

    static QuickRegisterView* create();
    bool init() override;
    void onExit() override;
    void setController(LoginViewHost* controller) { m_pController = controller; }

    virtual void onButtonTouchEvent(const std::string& button);

    std::string getDescription() const override { return "QuickRegisterView"; }

  protected:
    QuickRegisterView() = default;

  private:
    eng::ui::Widget* m_pRootWidget = nullptr;
    LoginViewHost* m_pController = nullptr;
};
