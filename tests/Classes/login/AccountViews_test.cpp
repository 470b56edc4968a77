/*
 * Drives the account popups through their buttons and text fields and checks what reaches the
 * player, the controller and the saves. A recording controller stands behind the popups: it keeps
 * the flags of the popups asked for, the accounts set and the number of logins. The first tests
 * cover login, registration, quick registration and binding, the later ones the list of saved
 * accounts. Saves must be in place before a popup is created where its look depends on them, and
 * the tests hold popups by reference because closing takes them off the scene.
 */
#include <string>
#include <vector>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/login/LoginNoView.h"
#include "Classes/login/LoginPopups.h"
#include "Classes/login/LoginView.h"
#include "Classes/login/QuickRegisterView.h"
#include "Classes/login/RegisterView.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/login/LoginScreenTest.h"

namespace {

using Flags = std::vector<int>;
using Names = std::vector<std::string>;

const char* const kNoServer = "亲, 请选择一个服务器登陆！";
const char* const kCharacters = "账号密码只能是数字、字母和英文符号!";
const char* const kLength = "帐号或密码长度不能小于6位！";

class AccountViewsTest : public logintest::LoginScreenTest {
  protected:
    // The asserts end only this helper, not the calling test; a failed entry is recorded and the
    // test goes on to its next line. The fields are looked up by name alone, so popup plays no
    // part in the search.
    void type(eng::Node* popup, const std::string& name, const std::string& password) {
        ASSERT_TRUE(typeInto("TextField_name", name));
        ASSERT_TRUE(typeInto("TextField_password", password));
        (void)popup;
    }
    // Taps outside the popup's content, in the screen's bottom-left corner.
    void tapOutside() {
        tapAt(eng::Vec2(10, 10));
        engine->step(1);
    }
    // A popup counts as closed once it has no parent. The caller must hold a reference to it,
    // since leaving the scene could otherwise destroy the object read here.
    bool closes(eng::Node* popup) {
        return runUntil([popup] { return popup->getParent() == nullptr; }, 60);
    }
    // Every login-server dialogue the handler started (it holds one at a time).
    int loginRequestState() const { return handler->getLoginRequestState(); }
};

// Shared by the login and the registration test. An empty toast marks an input that passes, and
// only then is sentName looked at, by the login test.
struct TypedCase {
    const char* what;
    const char* name;
    const char* password;
    uint32_t serverId;
    const char* toast;     // "" when the input passes
    const char* sentName;  // the name the login goes out with
};

TEST_F(AccountViewsTest, TheLoginPopupChecksTheServerThenTheTextsBeforeLoggingIn) {
    const TypedCase cases[] = {
        {"trailing space trimmed", "abcdef ", "secret1", 7, "", "abcdef"},
        {"no server, whatever the name", "a b", "x", 0, kNoServer, ""},
        {"inner space", "abc def", "secret1", 7, kCharacters, ""},
        {"Chinese character", "玩家abcd", "secret1", 7, kCharacters, ""},
        {"byte 0xFF", "abcdef\xFF", "secret1", 7, kCharacters, ""},
        {"five-byte name", "abcde", "secret1", 7, kLength, ""},
        {"five-byte password", "abcdef", "abcde", 7, kLength, ""},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh controller for each case, so that logins and accountsSet count this case alone.
        // The server is set afterwards because the assignment replaces the whole object.
        controller = logintest::RecordingController();
        controller.serverId = c.serverId;
        eng::RefPtr<LoginNoView> view(show(LoginNoView::create()));
        ASSERT_NE(view.get(), nullptr);
        EXPECT_EQ(view->getName(), "LoginView");
        type(view.get(), c.name, c.password);
        ASSERT_TRUE(tap("Button_denglu"));
        Toast t = toast();
        EXPECT_EQ(t.text, c.toast);
        // A refused input gives a single message and no login, even where several rules are
        // broken: "a b" with password "x" and no server reports the server only.
        if (*c.toast) {
            EXPECT_EQ(t.duration, 15u);
            EXPECT_EQ(app->getToastQueueSize(), 1u) << "one message";
            EXPECT_EQ(controller.logins, 0);
        } else {
            EXPECT_EQ(controller.accountsSet, Names{c.sentName});
            EXPECT_EQ(controller.logins, 1);
            EXPECT_EQ(controller.getLoginAccount().m_bindState, 1);
        }
        EXPECT_TRUE(onScene(view.get())) << "the popup stays open";
        view->close(true);
        // Gives the closed popup time to leave before the next case opens another one with the
        // same widget names.
        engine->step(30);
        controller.drop();
    }
}

// Unlike the login, the registration does not trim: "abcdef " is refused for its space instead of
// being sent as "abcdef".
TEST_F(AccountViewsTest, TheRegistrationChecksTheTextsAsTypedAndSendsTheRegistration) {
    const TypedCase cases[] = {
        {"trailing space refused", "abcdef ", "secret1", 0, kCharacters, ""},
        {"five-byte password", "abcdef", "abcde", 0, kLength, ""},
        {"needs no server", "abcdef", "secret1", 0, "", "abcdef"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::RefPtr<RegisterView> view(show(RegisterView::create()));
        ASSERT_NE(view.get(), nullptr);
        EXPECT_FALSE(isShown("Button_denglu", view.get())) << "no saved account: no way back";
        type(view.get(), c.name, c.password);
        ASSERT_TRUE(tap("Button_register"));
        EXPECT_EQ(toast().text, c.toast);
        // The passing case stands last in the table. Nothing in this loop sets the request state
        // back, so a refused case placed after it could not count on finding 0.
        EXPECT_EQ(loginRequestState(), *c.toast ? 0 : 3) << "the registration went out, or nothing did";
        EXPECT_TRUE(onScene(view.get()));
        view->close(true);
        engine->step(30);
    }
}

TEST_F(AccountViewsTest, TheRegistrationClosesTheFrameAfterItWentThrough) {
    saveAccount("guest1", "pw", 0);
    eng::RefPtr<RegisterView> view(show(RegisterView::create()));
    // One saved account is enough to bring up the way back, which stays hidden while there is
    // none.
    EXPECT_TRUE(isShown("Button_denglu", view.get()));
    // Cleared every frame, closing only the popup that stands then.
    controller.m_bRegisterDone = false;
    engine->step(1);
    EXPECT_TRUE(onScene(view.get()));
    // The flag is the controller's signal that the registration succeeded. The popup looks at it
    // on each frame, clears it and closes itself.
    controller.m_bRegisterDone = true;
    EXPECT_TRUE(closes(view.get()));
    // It has to be cleared again, or the next registration popup would close as soon as it opened.
    EXPECT_FALSE(controller.m_bRegisterDone);
    // The back button closes as well.
    eng::RefPtr<RegisterView> again(show(RegisterView::create()));
    ASSERT_TRUE(tap("Button_denglu"));
    EXPECT_TRUE(closes(again.get()));
}

TEST_F(AccountViewsTest, TheQuickRegistrationPopupsButtons) {
    eng::RefPtr<QuickRegisterView> view(show(QuickRegisterView::create()));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(textOf("Label_yijianzhuce", view.get()), "快速登录");
    for (const char* part : {"Image_9", "Image_list", "Image_3", "Panel_8"})
        EXPECT_FALSE(isShown(part, view.get())) << part;
    tapOutside();
    EXPECT_TRUE(onScene(view.get())) << "a tap outside does not close it";

    // The green button asks for the login popup and leaves this one standing; the blue one asks
    // for the registration and closes it. The controller's list grows across both taps.
    ASSERT_TRUE(tap("Button_green"));
    EXPECT_EQ(controller.shown, Flags{LoginViewHost::ViewFlagLogin});
    EXPECT_TRUE(onScene(view.get()));
    ASSERT_TRUE(tap("Button_blue"));
    EXPECT_EQ(controller.shown, (Flags{LoginViewHost::ViewFlagLogin, LoginViewHost::ViewFlagRegister}));
    EXPECT_TRUE(closes(view.get()));

    // The quick registration leaves; the controller closes the popup once it went through.
    eng::RefPtr<QuickRegisterView> again(show(QuickRegisterView::create()));
    ASSERT_TRUE(tap("Button_huang"));
    EXPECT_EQ(loginRequestState(), 2);
    // The request alone does not close the popup; it waits for the controller.
    EXPECT_TRUE(onScene(again.get()));
}

TEST_F(AccountViewsTest, TheBindPopupBindsTheNewestSavedAccount) {
    saveAccount("guest1", "pw", 0);
    controller.serverId = 7;
    eng::RefPtr<LoginNoView> view(show(LoginNoView::create()));
    EXPECT_TRUE(isShown("Image_denglu", view.get()));
    EXPECT_FALSE(isShown("Image_bind", view.get()));
    // Binding reuses the login popup: the flag swaps the title images and gives the same confirm
    // button another task.
    view->setBind(true);
    EXPECT_FALSE(isShown("Image_denglu", view.get()));
    EXPECT_TRUE(isShown("Image_bind", view.get()));
    type(view.get(), "newname", "newpass");
    ASSERT_TRUE(tap("Button_denglu"));
    // The server and texts are valid for a login too, so a 0 here shows that the button did not
    // take the login path.
    EXPECT_EQ(controller.logins, 0);
    EXPECT_TRUE(closes(view.get()));
    // The handler now carries the new name for the login that follows the binding.
    EXPECT_STREQ(handler->getAccount().c_str(), "newname");
}

// Goes through the flags in turn, with 6 as a value that has no popup and must give null like
// ViewFlagNone.
TEST_F(AccountViewsTest, EachFlagMakesItsPopupHandedTheController) {
    const struct {
        int flag;
        const char* popup;  // "" for none
        bool bind;
    } cases[] = {{LoginViewHost::ViewFlagNone, "", false},
                 {LoginViewHost::ViewFlagQuickRegister, "QuickRegisterView", false},
                 {LoginViewHost::ViewFlagLogin, "LoginNoView", false},
                 {LoginViewHost::ViewFlagBind, "LoginNoView", true},
                 {LoginViewHost::ViewFlagRegister, "RegisterView", false},
                 {LoginViewHost::ViewFlagAccountList, "LoginView", false},
                 {6, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        eng::RefPtr<PopBox> popup(
            LoginPopups::create(static_cast<LoginViewHost::ViewFlag>(c.flag), &controller));
        // The description tells the two login popups apart; the node name does not, since
        // LoginNoView carries the name "LoginView". A null popup counts as "".
        EXPECT_EQ(popup ? popup->getDescription() : "", c.popup);
        // Casting a null popup gives null, so the rows without one skip this check.
        if (auto* login = dynamic_cast<LoginNoView*>(popup.get())) {
            EXPECT_EQ(login->isBind(), c.bind);
        }
    }
    // The quick registration's popup says when it leaves, so that the controller forgets it.
    struct Forgetting : logintest::RecordingController {
        void forgetQuickRegisterView(PopBox* view) override { forgotten = view; }
        PopBox* forgotten = nullptr;
    } forgetting;
    eng::RefPtr<PopBox> quick(LoginPopups::create(LoginViewHost::ViewFlagQuickRegister, &forgetting));
    app->showPopBox(quick.get(), false);
    engine->step(1);
    quick->close(true);
    engine->step(2);
    // quick still holds the popup, so its address cannot have been given to another object.
    EXPECT_EQ(forgetting.forgotten, quick.get());
    forgetting.drop();
}

// Names of up to 16 bytes are shown whole. Longer ones keep at most 12 bytes and get three dots,
// and a cut inside a character moves back to its start: after the ten letters of "abcdefghij" the
// next character takes bytes 11 to 13, so only the ten remain.
TEST(LoginViewNameTest, LongNamesAreCutAtTwelveBytesOnACharacterBoundary) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"sixteen-bytes-ok", "sixteen-bytes-ok"},
        {"seventeen-bytes-x", "seventeen-by..."},
        {"abcdefghij玩家x", "abcdefghij..."},  // byte 12 is inside the first character
        {"玩家玩家玩家", "玩家玩家..."},       // 18 bytes: four whole characters
    };
    for (const auto& c : cases) EXPECT_EQ(LoginView::shownName(c.name), c.shown) << c.name;
}

TEST_F(AccountViewsTest, WithoutSavedAccountsTheListOffersAnotherAccountAndTheRegistration) {
    eng::RefPtr<LoginView> view(show(LoginView::create()));
    ASSERT_NE(view.get(), nullptr);
    // The single row is the entry for another account. It belongs to no saved account, so it has
    // no delete button.
    ASSERT_EQ(eng::test::ScreenDriver::rows(find("ListView_9", view.get())).size(), 1u);
    EXPECT_EQ(textOf("ListView_9/0/Label_name", view.get()), "其他账号");
    EXPECT_FALSE(isShown("ListView_9/0/Button_close", view.get()));
    EXPECT_EQ(textOf("Label_yijianzhuce", view.get()), "");
    EXPECT_TRUE(isShown("Image_3", view.get()));
    ASSERT_TRUE(tap("Button_green"));
    EXPECT_EQ(toast().text, "亲, 请选择一个账号登陆！");
    // With nothing selected the green button still closes the popup, after telling the player to
    // choose an account.
    EXPECT_TRUE(closes(view.get()));

    eng::RefPtr<LoginView> again(show(LoginView::create()));
    ASSERT_TRUE(tap("Button_blue"));
    // Image_3 is shown here as for an unbound account, yet with no account to bind the blue button
    // leads to the registration.
    EXPECT_EQ(controller.shown, Flags{LoginViewHost::ViewFlagRegister});
    EXPECT_TRUE(closes(again.get()));
}

// Opens the account list over three saved accounts, bound, unbound and bound in that order. The
// saves are also written to the file, because the tests compare its order and contents with the
// rows.
class SavedAccountsTest : public AccountViewsTest {
  protected:
    void SetUp() override {
        AccountViewsTest::SetUp();
        saveAccount("alice1", "pw-a", 1);
        saveAccount("bobby2", "pw-b", 0);
        saveAccount("carol3", "pw-c", 1);
        ASSERT_TRUE(saves->writeLoginData());
        view = show(LoginView::create());
        ASSERT_NE(view.get(), nullptr);
    }
    void TearDown() override {
        // Lets go of the popup before the base tears down the shell it was shown on.
        view = nullptr;
        AccountViewsTest::TearDown();
    }
    void openList() {
        ASSERT_TRUE(tap("Button_huang"));
        // The list takes kListSeconds to open; the small extra carries the clock past the end, so
        // that the rows can be tapped.
        engine->advance(LoginView::kListSeconds + 0.05f);
        ASSERT_TRUE(view->isListOpen());
    }
    // Reads the names from the rows on screen, top to bottom, with the entry for another account
    // at the end. This order can differ from that of the saves.
    Names rowNames() {
        Names names;
        for (eng::Node* row : eng::test::ScreenDriver::rows(find("ListView_9", view.get())))
            names.push_back(textOf("Label_name", row));
        return names;
    }
    eng::RefPtr<LoginView> view;
};

TEST_F(SavedAccountsTest, TheFirstAccountIsSelectedAndItsBindStateChoosesTheBlueButton) {
    EXPECT_EQ(rowNames(), (Names{"alice1", "bobby2", "carol3", "其他账号"}));
    EXPECT_EQ(textOf("Label_yijianzhuce", view.get()), "alice1");
    EXPECT_FALSE(isShown("Image_3", view.get()));
    EXPECT_TRUE(isShown("Image_4", view.get()));
    ASSERT_TRUE(tap("Button_green"));
    EXPECT_EQ(toast().text, "账号选择完毕，请点击进入游戏！");
    EXPECT_TRUE(closes(view.get()));
    // A bound account registers another; an unbound one is bound.
    view = show(LoginView::create());
    ASSERT_TRUE(tap("Button_blue"));
    EXPECT_EQ(controller.shown, Flags{LoginViewHost::ViewFlagRegister});
    view = show(LoginView::create());
    // Selects bobby2, the unbound one, directly instead of through the list. Image_3 replaces
    // Image_4, and the blue button now asks for binding.
    view->onSelectAccount(saves->m_accounts.at(1));
    EXPECT_TRUE(isShown("Image_3", view.get()));
    EXPECT_FALSE(isShown("Image_4", view.get()));
    ASSERT_TRUE(tap("Button_blue"));
    EXPECT_EQ(controller.shown, (Flags{LoginViewHost::ViewFlagRegister, LoginViewHost::ViewFlagBind}));
}

TEST_F(SavedAccountsTest, SelectingTheThirdAccountMovesItToTheFrontOfTheSavesAndTheFile) {
    openList();
    // Rows count from 0, so this is carol3. Selecting closes the list, which takes as long as
    // opening it.
    ASSERT_TRUE(tap("ListView_9/2"));
    engine->advance(LoginView::kListSeconds + 0.05f);
    EXPECT_FALSE(view->isListOpen());
    EXPECT_EQ(controller.accountsSet, Names{"carol3"});
    EXPECT_EQ(textOf("Label_yijianzhuce", view.get()), "carol3");
    // The chosen account moves to the front and the others keep their order; being first, it is
    // the one selected when the popup is next created.
    EXPECT_EQ(loginFileNames(), (Names{"carol3", "alice1", "bobby2"}));
    EXPECT_TRUE(onScene(view.get()));
}

TEST_F(SavedAccountsTest, AnotherAccountOpensTheLoginPopup) {
    openList();
    // Three accounts fill rows 0 to 2, so row 3 is the entry for another account.
    ASSERT_TRUE(tap("ListView_9/3"));
    EXPECT_EQ(controller.shown, Flags{LoginViewHost::ViewFlagLogin});
    EXPECT_TRUE(closes(view.get()));
}

TEST_F(SavedAccountsTest, DeletingAsksFirstAndACancelChangesNothing) {
    openList();
    ASSERT_TRUE(tap("ListView_9/1/Button_close"));
    EXPECT_EQ(messageText(), "确定要删除列表中的账号？");
    ASSERT_TRUE(press("Button_cancel"));
    engine->step(2);
    // The flag is down after a cancel as well as after a confirmed delete, so no deletion is left
    // waiting for a later frame.
    EXPECT_FALSE(controller.m_bDeleteAccount);
    EXPECT_EQ(rowNames(), (Names{"alice1", "bobby2", "carol3", "其他账号"}));
    EXPECT_EQ(loginFileNames(), (Names{"alice1", "bobby2", "carol3"}));
}

TEST_F(SavedAccountsTest, DeletingTheSelectedAccountSelectsTheNewFirstOne) {
    openList();
    ASSERT_TRUE(tap("ListView_9/0/Button_close"));
    ASSERT_TRUE(press("Button_ok"));
    // The confirmed deletion is carried out in the frames after the tap, so rows and file are read
    // only after these.
    engine->step(2);
    EXPECT_FALSE(controller.m_bDeleteAccount);
    EXPECT_EQ(rowNames(), (Names{"bobby2", "carol3", "其他账号"}));
    EXPECT_EQ(textOf("Label_yijianzhuce", view.get()), "bobby2");
    EXPECT_TRUE(isShown("Image_3", view.get())) << "bobby2 is not bound";
    EXPECT_EQ(loginFileNames(), (Names{"bobby2", "carol3"}));
}

TEST_F(SavedAccountsTest, ADeleteAfterAMoveTakesTheRowAndTheAccountAskedFor) {
    // carol3 goes to the front of the saves while its row stays third.
    openList();
    ASSERT_TRUE(tap("ListView_9/2"));
    engine->advance(LoginView::kListSeconds + 0.05f);
    openList();
    // The rows still read alice1, bobby2, carol3, while the saves now read carol3, alice1, bobby2.
    // Row 1 is bobby2 but index 1 of the saves is alice1, so using the row number on the saves
    // would delete the wrong account.
    ASSERT_TRUE(tap("ListView_9/1/Button_close"));  // bobby2
    ASSERT_TRUE(press("Button_ok"));
    engine->step(2);
    EXPECT_EQ(rowNames(), (Names{"alice1", "carol3", "其他账号"}));
    EXPECT_EQ(loginFileNames(), (Names{"carol3", "alice1"}));
    // Deleting another account leaves the selection alone.
    EXPECT_EQ(textOf("Label_yijianzhuce", view.get()), "carol3");
}

// Builds on the plain fixture, because it needs exactly one saved account.
TEST_F(AccountViewsTest, DeletingTheOnlyAccountClosesTheListAndOpensTheRegistration) {
    saveAccount("alice1", "pw-a", 1);
    eng::RefPtr<LoginView> view(show(LoginView::create()));
    ASSERT_TRUE(tap("Button_huang"));
    engine->advance(LoginView::kListSeconds + 0.05f);
    ASSERT_TRUE(tap("ListView_9/0/Button_close"));
    ASSERT_TRUE(press("Button_ok"));
    // With no account left there is nothing to list, so the popup closes itself and the
    // registration is asked for instead.
    EXPECT_TRUE(closes(view.get()));
    EXPECT_EQ(controller.shown, Flags{LoginViewHost::ViewFlagRegister});
    EXPECT_TRUE(saves->m_accounts.empty());
}

}  // namespace
