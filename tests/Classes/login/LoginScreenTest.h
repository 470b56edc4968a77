// The login scene's views on GameApp over the sample world's package: a stand-in login controller
// that records what the popups ask of it, the toast on screen with its duration, and popups shown
// as the controller shows them (no enter animation).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/model/AccountData.h"
#include "Classes/app/seal/TokenKeyStore.h"
#include "Classes/login/LoginViewHost.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/base/RefPtr.h"
#include "tests/Classes/shell/ShellScreenTest.h"
#include "tests/support/TempDir.h"

namespace logintest {

class RecordingController : public LoginViewHost {
  public:
    RecordingController() : m_account(AccountData::create()) {}
    void show(ViewFlag flag) override { shown.push_back(flag); }
    void setLoginAccount(AccountData* account) override {
        accountsSet.push_back(account ? account->m_account : "");
        if (account) {
            m_account->setAccount(account->m_account, account->m_token, std::string());
            m_account->setBindState(account->m_bindState);
        }
    }
    void setLoginAccount(const std::string& name, const std::string& password) override {
        accountsSet.push_back(name);
        m_account->setAccount(name, password.c_str(), std::string());
    }
    void onClickLogin() override { ++logins; }
    uint32_t getServerId() const override { return serverId; }
    AccountData& getLoginAccount() override { return *m_account; }
    // The engine counts its objects at teardown: the account goes before.
    void drop() { m_account = nullptr; }

    std::vector<int> shown;
    std::vector<std::string> accountsSet;
    int logins = 0;
    uint32_t serverId = 0;

  private:
    eng::RefPtr<AccountData> m_account;
};

class LoginScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
        saves->m_accounts.clear();
        saves->setKeyStore(&m_keyStore);
    }
    void TearDown() override {
        saves->m_accounts.clear();
        saves->setKeyStore(nullptr);
        controller.drop();
        ShellScreenTest::TearDown();
    }
    // Shows the popup as the controller does and lets it stand.
    template <class View>
    View* show(View* view) {
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        view->setController(&controller);
        app->showPopBox(view, false);
        engine->step(2);
        return view;
    }
    // The toast now on screen: its text, and its duration in tenths of a second.
    struct Toast {
        std::string text;
        unsigned duration = 0;
    };
    Toast toast() {
        engine->step(1);
        ToastMessageLayer* layer = app->getCurToast();
        auto* item = layer ? dynamic_cast<ShowMessageItem*>(layer->getUserObject()) : nullptr;
        return item ? Toast{item->getText(), item->getDuration()} : Toast{};
    }
    bool onScene(eng::Node* node) const { return node && node->getParent() == scene; }
    void saveAccount(const std::string& name, const char* password, uint16_t bind) {
        eng::RefPtr<AccountData> a(AccountData::create());
        a->setAccount(name, password, std::string());
        // Oldest first: each new one goes to the front.
        saves->m_accounts.pushBack(a.get());
        a->setBindState(bind);
    }

    // The saved account names as the login file holds them, newest first.
    std::vector<std::string> loginFileNames() {
        saves->readLoginData();
        std::vector<std::string> names;
        for (AccountData* a : saves->m_accounts) names.push_back(a->m_account);
        return names;
    }

    RecordingController controller;
    eng::Scene* scene = nullptr;

  private:
    tw::test::TempDir m_keys;
    FileTokenKeyStore m_keyStore{m_keys / "token.key"};
};

}  // namespace logintest
