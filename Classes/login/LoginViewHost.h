// What the account popups of the login scene ask of the login controller. The popups keep a
// pointer to it (not owned) and call back through it; the controller derives from it.
#pragma once

#include <cstdint>
#include <string>

class AccountData;
class PopBox;

class LoginViewHost {
  public:
    // Which login popup `show` opens.
    enum ViewFlag {
        ViewFlagNone = 0,
        ViewFlagQuickRegister = 1,
        ViewFlagLogin = 2,
        ViewFlagBind = 3,
        ViewFlagRegister = 4,
        ViewFlagAccountList = 5,
    };

    virtual ~LoginViewHost() = default;

    virtual void show(ViewFlag flag) = 0;
    // The account to log in with: a saved one (name, token, bind state) ...
    virtual void setLoginAccount(AccountData* account) = 0;
    // ... or a typed name and clear password (the token is computed; the bind state stays).
    virtual void setLoginAccount(const std::string& name, const std::string& password) = 0;
    virtual void onClickLogin() = 0;
    // The selected game server; 0 when none is.
    virtual uint32_t getServerId() const = 0;
    // The account the next login uses.
    virtual AccountData& getLoginAccount() = 0;
    // The quick-registration popup leaves the scene: a pointer kept to it is no longer good.
    virtual void forgetQuickRegisterView(PopBox* view) { (void)view; }

    // Set by the saved-account list's delete confirmation; the list acts on it next frame.
    bool m_bDeleteAccount = false;
    // Set when a registration went through; an open registration popup closes next frame.
    bool m_bRegisterDone = false;
};
