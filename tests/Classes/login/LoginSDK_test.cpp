#include "Classes/login/LoginSDK.h"

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/login/ServerListView.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/input/Event.h"
#include "tests/Classes/login/LoginFixture.h"

namespace {

using logintest::LoginTest;

// A popup that stands for the account view of a flag.
class FlagBox : public PopBox {
  public:
    static FlagBox* create() {
        auto* box = new FlagBox();
        if (!box->init()) {
            delete box;
            return nullptr;
        }
        box->autorelease();
        return box;
    }
};

class StartScreenTest : public LoginTest {
  protected:
    // Starts with the accounts saved (or none), the channel's own-login switch as given, and waits
    // until the server list is in and the intro has played.
    void open(bool saved, bool ownLogin) {
        sdk_.answers = false;
        if (saved) saveAccount("demo01", "demo-pass", 1);
        LoginController::setPopupFactory([this](LoginController::ViewFlag flag, LoginController*) {
            popups_.push_back(flag);
            FlagBox* box = FlagBox::create();
            boxes_.push_back(box);
            return box;
        });
        start();
        KroChannelService::getInstance()->setUseTWLogin(ownLogin);
        ASSERT_TRUE(runUntil([] { return hasServerList() && controller()->getServerId() != 0; }));
        ASSERT_TRUE(runUntil([] { return startScreen()->isIntroOver(); }));
        runFrames(30);
        // The popup the intro's end opened is closed again, as a player would.
        for (auto& box : boxes_) box->close(true);
        boxes_.clear();
        runFrames(10);
    }
    void TearDown() override {
        LoginController::setPopupFactory(nullptr);
        boxes_.clear();
        LoginTest::TearDown();
    }
    static ServerListView* serverList() { return startScreen()->getServerListView(); }
    std::vector<int> popups_;
    std::vector<eng::RefPtr<FlagBox>> boxes_;
};

// What a tap on each control leads to, by the saved accounts and the login mode.
struct TapCase {
    const char* what;
    bool saved;
    bool ownLogin;
    const char* control;
    int channelLogins;  // channel SDK logins the tap opened
    int channelLogouts;
    std::vector<int> popups;  // own-login popups the tap opened
    bool listOpen;
};

const TapCase kTaps[] = {
    {"start without account: the channel login", false, false, "Button_2", 1, 0, {}, false},
    {"start without account, own login: quick registration", false, true, "Button_2", 0, 0, {1}, false},
    {"change account without account: the channel login", false, false, "Button_16", 1, 0, {}, false},
    {"change account: the channel logs out", true, false, "Button_16", 0, 1, {}, false},
    {"change account, own login: the saved accounts", true, true, "Button_16", 0, 0, {5}, false},
    {"server button opens the list", true, false, "Button_3", 0, 0, {}, true},
    {"server panel opens the list", true, true, "Image_1", 0, 0, {}, true},
};

class StartScreenTapTest : public StartScreenTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(StartScreenTapTest, Tap) {
    const TapCase& c = GetParam();
    open(c.saved, c.ownLogin);
    // With no saved account the intro's end already asked for a login once.
    const int loginsBefore = sdk_.logins;
    const size_t popupsBefore = popups_.size();
    EXPECT_EQ(loginsBefore, (!c.saved && !c.ownLogin) ? 1 : 0);
    EXPECT_EQ(popupsBefore, (!c.saved && c.ownLogin) ? 1u : 0u);
    EXPECT_FALSE(serverList()->isShown());
    ASSERT_TRUE(tap(c.control));
    runFrames(2);
    EXPECT_EQ(sdk_.logins - loginsBefore, c.channelLogins);
    EXPECT_EQ(sdk_.logouts, c.channelLogouts);
    EXPECT_EQ(std::vector<int>(popups_.begin() + popupsBefore, popups_.end()), c.popups);
    EXPECT_EQ(serverList()->isShown(), c.listOpen);
}

INSTANTIATE_TEST_SUITE_P(Controls, StartScreenTapTest, ::testing::ValuesIn(kTaps),
                         [](const ::testing::TestParamInfo<TapCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(StartScreenTest, OnlyTheEndOfATouchActsAndTheGameLoginMakesStartInert) {
    open(true, false);
    LoginSDK* screen = startScreen();
    eng::Node* start = find("Button_2");
    ASSERT_NE(start, nullptr);
    using T = eng::ui::Widget::TouchEventType;
    for (T type : {T::BEGAN, T::MOVED, T::CANCELED}) screen->onButtonTouchEvent(start, type);
    EXPECT_EQ(sdk_.logins, 0);

    SystemUpdateDispatcher::getInstance()->dispatchListener(LoginSDK::kLoginDoneEvent);
    EXPECT_FALSE(tap("Button_2"));
    EXPECT_EQ(sdk_.logins, 0);
    // The other controls still react.
    ASSERT_TRUE(tap("Button_16"));
    EXPECT_EQ(sdk_.logouts, 1);
    ASSERT_TRUE(tap("Button_3"));
    EXPECT_TRUE(serverList()->isShown());
}

TEST_F(StartScreenTest, BackAndBackspaceLeaveThroughTheChannel) {
    open(true, false);
    LoginSDK* screen = startScreen();
    screen->onKeyReleased(eng::KeyCode::KEY_ENTER, nullptr);
    EXPECT_EQ(sdk_.exits, 0);
    screen->onKeyReleased(eng::KeyCode::KEY_BACK, nullptr);
    screen->onKeyReleased(eng::KeyCode::KEY_BACKSPACE, nullptr);
    EXPECT_EQ(sdk_.exits, 2);
}

TEST_F(StartScreenTest, TheSelectedServerIsShownAndRemembered) {
    open(true, false);
    EXPECT_EQ(textOf("Label_4"), "alpha");
    EXPECT_TRUE(find("Image_qu")->isVisible());
    // The second server is new: its icon; the choice is what the next login uses.
    serverList()->selectServer(serverList()->getEntries().at(1));
    EXPECT_EQ(textOf("Label_4"), "beta");
    EXPECT_EQ(controller()->getServerId(), 9u);
    EXPECT_EQ(SaveDatas::getInstance()->m_lastServerId, 9u);
    EXPECT_EQ(textOf("Label_6"), "ver " + app_->getVersion());
    // The server's address comes as the developer override: the switch area is there; the log
    // buttons are out of reach.
    EXPECT_NE(find("url_switch"), nullptr);
    EXPECT_FALSE(find("Button_7")->isVisible());
}

}  // namespace

namespace {

// A registration that went through: the account saved in front and made the login account, the
// toast of its kind, the quick-registration popup closed.
struct RegisterCase {
    uint16_t bindState;
    bool popupOpen;  // the quick-registration popup still stands
    const char* toast;
};

const RegisterCase kRegistrations[] = {
    {0, true, "快速登录成功，请点击进入游戏！"},
    {0, false, "快速登录成功，请点击进入游戏！"},
    {1, false, "注册成功，请进入游戏！"},
};

class RegisteredTest : public StartScreenTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisteredTest, TheAccountIsSavedAndUsed) {
    const RegisterCase& c = GetParam();
    open(false, true);
    if (c.popupOpen) controller()->show(LoginController::ViewFlagQuickRegister);
    eng::RefPtr<PopBox> popup(controller()->getQuickRegisterView());
    runFrames(2);
    unsigned char token[16];
    tw::Kro::KroNetworkService::InitPasswordToken("fresh-pass", token);
    KroNetworkHandler::getInstance()->setLoginData("fresh01", token, "");
    controller()->OnRegisterSuc(c.bindState);
    runFrames(5);
    EXPECT_EQ(lastToast(), c.toast);
    EXPECT_TRUE(controller()->m_bRegisterDone);
    EXPECT_EQ(controller()->getQuickRegisterView(), c.bindState == 0 ? nullptr : popup.get());
    if (c.popupOpen) {
        EXPECT_EQ(popup->getParent(), nullptr) << "the quick registration closed";
    }
    EXPECT_EQ(firstSavedAccount(), "fresh01");
    AccountData& account = controller()->getLoginAccount();
    EXPECT_EQ(account.m_account, "fresh01");
    EXPECT_EQ(account.m_bindState, c.bindState);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(account.m_token), 16),
              std::string(reinterpret_cast<char*>(token), 16));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegisteredTest, ::testing::ValuesIn(kRegistrations));

// The device account was bound while another saved account was picked for the next login: the
// bound one leaves the saves, the picked one stays, the new name comes first.
TEST_F(StartScreenTest, ABindRemovesTheBoundAccountNotThePickedOne) {
    open(true, true);
    saveAccount("guest77", "guest-pass", 0);
    ASSERT_EQ(controller()->getLoginAccount().m_account, "demo01");
    unsigned char guest[16];
    tw::Kro::KroNetworkService::InitPasswordToken("guest-pass", guest);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    handler->onClickBindAccount("guest77", guest, "named01", "named-pass");
    unsigned char named[16];
    tw::Kro::KroNetworkService::InitPasswordToken("named-pass", named);
    handler->OnAccoundBound("named01", named);
    std::vector<std::string> names;
    for (AccountData* a : SaveDatas::getInstance()->m_accounts) names.push_back(a->m_account);
    EXPECT_EQ(names, (std::vector<std::string>{"named01", "demo01"}));
}

}  // namespace
