// Local reminders from the saved switches, the purchase queries, the login-ending tips, leaving
// the game world and the preparation of a login.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "Classes/app/services/KroNotificationService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "framework/core/Time.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace {

using shelltest::ProbeBox;

// What the platform's notification service was asked, in order.
class RecordingNotifications : public KroNotificationService {
  public:
    // One recorded call. The tests read time as seconds since the epoch; the unregister calls
    // leave text empty and time and mode 0, so those fields carry meaning only for "register".
    struct Entry {
        std::string call;
        std::string key;
        std::string text;
        int64_t time;
        int mode;
    };
    // The new object belongs to the autorelease pool, so a caller that keeps it must take its own
    // reference, as the fixture does with its RefPtr.
    static RecordingNotifications* create() {
        auto* n = new RecordingNotifications();
        n->autorelease();
        return n;
    }
    void registerNotification(const std::string& name, const std::string& message, int64_t time,
                              RepeatMode mode) override {
        calls.push_back({"register", name, message, time, mode});
    }
    void unregisterNotification(const std::string& name) override {
        calls.push_back({"unregister", name, "", 0, 0});
    }
    void unregisterAll() override { calls.push_back({"unregisterAll", "", "", 0, 0}); }
    // Flattens the log to "call key" strings such as "register award12", or the bare call where
    // the key is empty, so that one comparison checks both the set of calls and their order.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const Entry& e : calls) out.push_back(e.call + (e.key.empty() ? "" : " " + e.key));
        return out;
    }
    std::vector<Entry> calls;
};

// A whole number of seconds, so dividing by 1000 for the expected times loses nothing.
const int64_t kNowMillis = 1767000000000LL;  // a wall-clock moment the reminders count from

class GameAppNotifyTest : public shelltest::ShellScreenTest {
  protected:
    // The recorder, the clock and the switches are in place before the main city is entered, so
    // code that runs on the way in already meets the test's values.
    void SetUp() override {
        ShellScreenTest::SetUp();
        notifications = RecordingNotifications::create();
        KroPlatformService::getInstance()->setNotificationService(notifications.get());
        clock.SetWallMillis(kNowMillis);
        setSwitches(true);
        enterMainCity();
    }
    void TearDown() override {
        notifications = nullptr;
        ShellScreenTest::TearDown();
    }
    // Sets all seven reminder switches alike; a test that needs a mix changes single fields
    // afterwards, as the energy cases do with m_bEnergyFull.
    void setSwitches(bool on) {
        SettingData* s = saves->m_settingData;
        s->m_bAward12 = s->m_bAward18 = s->m_bAward21 = on;
        s->m_bStore9 = s->m_bStore18 = s->m_bStore21 = on;
        s->m_bEnergyFull = on;
    }
    std::vector<std::string> shownProbeKinds() {
        std::vector<std::string> out;
        for (ProbeBox* p : shownProbes()) out.push_back(std::to_string(p->m_kind));
        return out;
    }

    tw::ManualClock clock;
    eng::RefPtr<RecordingNotifications> notifications;
};

// The energy reminder is withdrawn under its own key even after unregisterAll, because that step
// comes before its switch is looked at. Nothing is cleared first, so the exact list also requires
// that SetUp left no calls behind.
TEST_F(GameAppNotifyTest, WithEverySwitchOffAllIsUnregisteredAndNothingRegistered) {
    setSwitches(false);
    GameApp::initSetting();
    EXPECT_EQ(notifications->keys(), (std::vector<std::string>{"unregisterAll", "unregister energy"}));
}

TEST_F(GameAppNotifyTest, TheDailyRemindersComeTodayAtTheirHoursThenTheEnergyReminder) {
    // Five points are missing, so an energy reminder is due; with full energy the list below would
    // end at "unregister energy".
    player->m_energy = 95;
    player->m_energyMax = 100;
    GameApp::initSetting();
    EXPECT_EQ(notifications->keys(),
              (std::vector<std::string>{"unregisterAll", "register award12", "register award18",
                                        "register award21", "register store9", "register store18",
                                        "register store21", "unregister energy", "register energy"}));
    // The expected day is worked out in the machine's own time zone, so the test does not depend
    // on where it runs. An hour that has already passed must still give today: in UTC the fixed
    // moment is 09:20, after the 9 o'clock store reminder.
    const std::time_t now = static_cast<std::time_t>(kNowMillis / 1000);
    std::tm today{};
    localtime_r(&now, &today);
    // In the order of registration, three award hours and then three store hours. Entry 0 of the
    // log is unregisterAll, hence the 1 + i below: i = 3 reads entry 4, which is store9 at hour 9.
    const int hours[] = {12, 18, 21, 9, 18, 21};
    for (int i = 0; i < 6; ++i) {
        const RecordingNotifications::Entry& e = notifications->calls[1 + i];
        SCOPED_TRACE(e.key);
        const std::time_t at = static_cast<std::time_t>(e.time);
        std::tm local{};
        localtime_r(&at, &local);
        EXPECT_EQ(local.tm_year, today.tm_year);
        EXPECT_EQ(local.tm_yday, today.tm_yday);
        EXPECT_EQ(local.tm_hour, hours[i]);
        EXPECT_EQ(local.tm_min, 0);
        EXPECT_EQ(local.tm_sec, 0);
        EXPECT_EQ(e.mode, 3);
        EXPECT_EQ(e.text,
                  i < 3 ? "新鲜的鸡腿出炉啦，可以来吃喽！" : "亲，您的商店刷新啦，快来看看有什么需要的吧！");
    }
    // The last entry is the registration, since the withdrawal of the old energy reminder comes
    // just before it.
    const RecordingNotifications::Entry& energy = notifications->calls.back();
    EXPECT_EQ(energy.text, "亲，您的体力已回满啦，快来战斗吧！");
    EXPECT_EQ(energy.mode, 0);
}

struct EnergyCase {
    const char* what;
    uint32_t energy;
    uint32_t max;
    bool on;
    int64_t dueIn;  // seconds from now; -1: none
};

// Each missing point adds 300 seconds: 100 - 95 = 5 points give 1500, and 120 - 0 give 36000. The
// amounts are unsigned, so for 130 of 100 a plain subtraction would wrap to 4294967266 points
// instead of giving none.
TEST_F(GameAppNotifyTest, TheEnergyReminderIsDueWhenTheLastPointIsBack) {
    const EnergyCase cases[] = {
        {"five points short", 95, 100, true, 1500},
        {"empty", 0, 120, true, 36000},
        {"full", 100, 100, true, -1},
        {"above the maximum (no wrapped difference)", 130, 100, true, -1},
        {"switch off", 10, 100, false, -1},
    };
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case, so the sizes checked below count only the calls of
        // this one update.
        notifications->calls.clear();
        player->m_energy = c.energy;
        player->m_energyMax = c.max;
        saves->m_settingData->m_bEnergyFull = c.on;
        app->notificationEnergyFull();
        ASSERT_FALSE(notifications->calls.empty());
        EXPECT_EQ(notifications->keys().front(), "unregister energy");
        // With nothing due, the withdrawal must stand alone: a reminder left from an earlier state
        // goes away and no new one replaces it.
        if (c.dueIn < 0) {
            EXPECT_EQ(notifications->calls.size(), 1u);
        } else {
            ASSERT_EQ(notifications->calls.size(), 2u);
            EXPECT_EQ(notifications->calls[1].key, "energy");
            // The expected time can be exact because the manual clock is not moved between SetUp
            // and this check.
            EXPECT_EQ(notifications->calls[1].time, kNowMillis / 1000 + c.dueIn);
        }
    }
}

TEST_F(GameAppNotifyTest, ThePurchasePopupsOpenAnimated) {
    app->queryBuyGold(false);
    app->queryBuyEnergy();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupPurchaseGolds);
    EXPECT_EQ(probes[1]->m_kind, GameApp::PopupPurchaseEnergy);
    for (auto& p : probes) {
        EXPECT_TRUE(p->m_animated);
        EXPECT_EQ(p->getParent(), GameApp::getTopScene());
    }
}

// The prompt takes the place of the question, so no message box may be open after the first call.
TEST_F(GameAppNotifyTest, ShortOfDiamondsAPlayerWhoNeverRechargedGetsTheFirstRechargePrompt) {
    app->queryBuyDiamond(false);
    EXPECT_EQ(messageBox(), nullptr);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupFirstChargeTips);

    // One who did is asked, and confirming opens the VIP popup (its recharge tab).
    player->m_vipExp = 1;
    app->queryBuyDiamond(true);
    EXPECT_EQ(messageText(), "钻石不足，是否购买钻石?");
    ASSERT_TRUE(press("Button_ok"));
    // The first prompt's probe is still in the list, so the popup opened by confirming is at index
    // 1.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->m_kind, GameApp::PopupVip);
    EXPECT_FALSE(probes[1]->m_animated);
    EXPECT_EQ(messageBox(), nullptr);
}

// Both queries share the confirm path to the VIP popup. Cancelling is tried on the first and
// confirming on the second, so the single probe at the end can only come from the confirmed one.
TEST_F(GameAppNotifyTest, TheVipQueriesOpenTheVipPopupOnlyOnConfirm) {
    app->queryVipLvUp(3);
    EXPECT_EQ(messageText(), "需要VIP3开放,是否充值?");
    ASSERT_TRUE(press("Button_cancel"));
    EXPECT_EQ(messageBox(), nullptr);
    EXPECT_TRUE(probes.empty());

    // The handler's text is shown as it is, never as a format.
    app->queryVip("需要VIP5%s%n");
    // Taken as a format, %s would read an argument nobody passed and %n would write through one;
    // getting the same characters back shows the text is handled as data.
    EXPECT_EQ(messageText(), "需要VIP5%s%n");
    ASSERT_TRUE(press("Button_ok"));
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupVip);
}

// Only the player's level changes between the two calls, 9 and then 10, so the differing questions
// come from the level condition. The price set here appears only in the second question.
TEST_F(GameAppNotifyTest, BuyingSkillPointsIsAskedOnlyWhereTheFeatureIsOpen) {
    handler->getKroPlayerInfo()->skillPointBuyPrice = 20;
    // Closed (level 10 or VIP 3): the feature check asks for the VIP level instead.
    player->m_level = 9;
    GameApp::queryBuySkillPoint();
    EXPECT_EQ(messageText(), "需要VIP3开放,是否充值?");
    ASSERT_TRUE(press("Button_cancel"));

    player->m_level = 10;
    // Emptied so that the count of 1 below stands for this purchase alone.
    requests.clear();
    GameApp::queryBuySkillPoint();
    EXPECT_EQ(messageText(), "是否花费20钻石增加10技能点？");
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::BUY_SKILL_POINT_REQ), 1);
}

// The question names level 10 for a stored autoFightLevel of 9, one above the field's value. The
// two cases sit on either side of the price: with 49 diamonds confirming sends nothing and queues
// a toast, with 50 it sends the request.
TEST_F(GameAppNotifyTest, AutomaticPlayIsBoughtOnlyWithTheDiamondsForIt) {
    handler->getKroPlayerInfo()->autoFightLevel = 9;
    handler->getKroPlayerInfo()->autoFightPrice = 50;
    struct Case {
        uint32_t diamonds;
        int requests;
        size_t toasts;
    } cases[] = {{49, 0, 1}, {50, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diamonds);
        player->m_diamond = c.diamonds;
        requests.clear();
        // Earlier toasts may still be queued, so the check is on the growth of the queue, not its
        // absolute size.
        const size_t queued = app->getToastQueueSize();
        app->queryBuyAutoFight();
        // The question appears with too few diamonds as well; the balance matters only once the
        // player confirms.
        EXPECT_EQ(messageText(), "自动战斗在战队达到10级开放哦！也可以花费50钻石立即开启，是否开启？");
        ASSERT_TRUE(press("Button_ok"));
        EXPECT_EQ(sent(tw::Kro::BUY_AUTO_FIGHT_REQ), c.requests);
        EXPECT_EQ(app->getToastQueueSize(), queued + c.toasts);
    }
    // A queued toast is not on screen yet; a frame has to run before its text can be read.
    engine->step(1);
    EXPECT_EQ(lastToast(), "钻石不足");
}

TEST_F(GameAppNotifyTest, TheLoginEndingTipsReturnToTheLoginSceneOnConfirm) {
    // The tips are held as functions so that both go through the same confirm and return steps.
    // The server's text carries a %d that must come out unchanged.
    const struct {
        const char* what;
        std::function<void()> tip;
        const char* text;
    } cases[] = {
        {"not logged in", [this] { app->tipNoLogin(); }, "登陆失效，请重新登录!"},
        {"kicked off, with the server's text", [this] { app->tipKickOff("您的账号在别处登录%d"); },
         "您的账号在别处登录%d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.tip();
        EXPECT_EQ(messageText(), c.text);
        EXPECT_TRUE(screen->find("Button_ok_center", messageBox())->isVisible());
        ASSERT_TRUE(press("Button_ok_center"));
        // The scene list is checked after one frame, but the running scene only once the guard has
        // passed. The main city is then entered again so that the next case starts from the same
        // place.
        engine->step(1);
        EXPECT_EQ(sceneIds(), (std::vector<int>{1}));
        waitForGuard();
        EXPECT_EQ(runningName(), "scene 1");
        app->gotoScene(SCENE_MAIN_CITY, true, false);
        waitForGuard();
    }
}

// The queue is emptied before and after each round; otherwise the request kept in the first round
// could be counted in the second, which expects 0.
TEST_F(GameAppNotifyTest, TheReconnectionTipDropsTheQueuedRequestsUnlessToldToKeepThem) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        tw::Kro::KroNetworkService* service = handler->getKroNetworkService();
        service->cleanGameCommand();
        tw::Ref<tw::Kro::KroGameServerCommand> queued(
            new tw::Kro::KroGameServerCommand(tw::Kro::BUY_SKILL_POINT_REQ, tw::Kro::BUY_SKILL_POINT_RES));
        service->AddPendingCommand(queued.Get());
        app->tipNetworkReconnection(keep);
        EXPECT_EQ(service->GetPendingCount(), keep ? 1 : 0);
        EXPECT_EQ(messageText(), "网络连接超时，请重新连接!");
        ASSERT_TRUE(press("Button_ok_center"));
        EXPECT_EQ(messageBox(), nullptr);
        service->cleanGameCommand();
    }
}

TEST_F(GameAppNotifyTest, TheGenericTipShowsTheTextWithOneButton) {
    app->showTip(3, "服务器维护中%s");
    EXPECT_EQ(messageText(), "服务器维护中%s");
    ASSERT_TRUE(press("Button_ok_center"));
    EXPECT_EQ(messageBox(), nullptr);
}

// Each record is given a value other than its cleared one first, so the checks after the call can
// tell clearing from never having been set.
TEST_F(GameAppNotifyTest, LeavingTheGameWorldForgetsThePlayersRecordsAndSaysGoodbye) {
    tw::Kro::KroWorldBossInfoNotify notice;
    notice.info = new tw::Kro::KroWorldBossNofifyInfo();
    handler->HandleServiceEvent(notice);
    ASSERT_TRUE(handler->getWorldBossNotice());
    handler->getKroPlayerInfo()->guildId = 9;
    player->m_lineUps[0][0] = 12;
    // The statistics service lives for the process: count the main-scene views around the call.
    auto mainViews = [] {
        const auto& stack = StatisticsService::getInstance()->getViewStack();
        return std::count(stack.begin(), stack.end(), std::string("主场景"));
    };
    // Taken before the push, which raises the count by one; the final equality therefore holds
    // only if leaving removes that one view and no earlier one.
    const auto before = mainViews();
    StatisticsService::getInstance()->pushView("主场景");
    requests.clear();

    GameApp::exitGameWorld();
    EXPECT_FALSE(handler->getWorldBossNotice());
    EXPECT_EQ(handler->getKroPlayerInfo()->guildId, 0u);
    EXPECT_EQ(player->m_lineUps[0][0], 0u);
    EXPECT_EQ(sent(tw::Kro::LOGOUT_NOTIFY), 1);
    EXPECT_EQ(mainViews(), before);
}

// Every field starts at the opposite of its reset value: the end flag goes from 1 to 0, the
// confirm record is dropped, and the live battle flag goes from 0 to 1, so its reset state is not
// zero.
TEST_F(GameAppNotifyTest, ALoginStartsWithTheLiveBattleFieldsReset) {
    tw::Kro::KroPvpConfirmEvent confirm;
    confirm.info = new tw::Kro::KroPvpConfirmInfo();
    handler->HandleServiceEvent(confirm);
    ASSERT_TRUE(handler->getLiveConfirm());
    handler->m_actionEndFlag = 1;
    handler->setLiveBattleFlag(0);
    GameApp::readyLogin();
    EXPECT_EQ(handler->m_actionEndFlag, 0);
    EXPECT_EQ(handler->getLiveBattleFlag(), 1u);
    EXPECT_FALSE(handler->getLiveConfirm());
}

}  // namespace
