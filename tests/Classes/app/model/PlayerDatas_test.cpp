// The player state: refresh and its announcements, countdowns, skill-point regeneration, the
// feature-open check, the sign-in calendar, display texts and the small queries.
#include "Classes/app/model/PlayerDatas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/protocol/KroSignInRecords.h"
#include "framework/core/Time.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/data/DataFixture.h"

namespace {

// Runs a real PlayerDatas against small tables, a recording shell in place of the UI and network,
// and a private event bus. A test edits shell.info, sends an event and then checks three things:
// the player's fields, the events on the bus and the calls the shell noted. The clock, shell and
// bus are not passed to the player; as members they exist before SetUp makes it and outlive its
// deletion in TearDown.
class Player : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // The number of rows matters as well as their content: the feature check compares a needed
        // level with this count of 3 before it shows a locked message.
        writeTable(R"({"table": "plevel", "rows": [
            {"level": 10, "heroLevelCap": 20}, {"level": 11, "heroLevelCap": 22}, {"level": 12, "heroLevelCap": 24}]})");
        // An openVipLevel of 16 acts as having no VIP way in, so such a row does not ask the user
        // for VIP. Row 104 opens by VIP 3 and through that decides the skill-point limit.
        writeTable(R"({"table": "function_open", "rows": [
            {"viewId": 104, "openLevel": 99, "openVipLevel": 3},
            {"viewId": 107, "openLevel": 50, "openVipLevel": 16, "lockedMsg": "50级开放"},
            {"viewId": 20, "openLevel": 3, "openVipLevel": 16, "lockedMsg": "3级开放"},
            {"viewId": 21, "openLevel": 60, "openVipLevel": 16, "lockedMsg": "60级开放"},
            {"viewId": 14, "openLevel": 60, "openVipLevel": 5, "lockedMsg": "VIP"},
            {"viewId": 105, "openLevel": 11, "openVipLevel": 16}]})");
        ASSERT_TRUE(PlayerLevelData::load("dat/plevel.dat"));
        ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
        // The refresh stores the free chat count in the chat singleton, so the test must not start
        // with one left by another test.
        ChatMessages::destroy();
        player = new PlayerDatas();
    }
    void TearDown() override {
        // The player goes first, while the shell, the bus and the tables it works with still
        // exist.
        delete player;
        ChatMessages::destroy();
        DataTest::TearDown();
    }
    // Works as a server update does: the new values are put in the shell's info, then the event
    // makes the player copy them. Other fields of shell.info keep what the test set earlier, so
    // they are copied again on each call.
    void refresh(uint32_t level, uint32_t vip, const char* name = "阿明") {
        shell.info.level = level;
        shell.info.vipLevel = vip;
        shell.info.name = name;
        bus.dispatchListener(kUpdatePlayerInfo);
    }

    tw::ManualClock clock;
    apptest::RecordingShell shell;
    SystemUpdateDispatcher bus;
    PlayerDatas* player = nullptr;
};

TEST_F(Player, FirstRefreshIsSilentLaterRisesAreAnnouncedInOrder) {
    // In the recorded texts 10009 is the level rise with the number of levels after the colon,
    // 10027 the VIP rise and 10044 the main menu update that follows each of them.
    apptest::BusRecorder rec(bus, {kUpdatePlayerLvUp, kUpdateMainMenu, kUpdateVipLvUp});
    EXPECT_EQ(PlayerDatas::getInstance(), player);
    shell.info.playerId = 77;
    shell.info.gold = 5;
    shell.info.coins[7] = 9;
    shell.info.progressSection[2] = 4;
    shell.info.finishedGuides = {32, 35};
    shell.info.chatFreeCount = 6;
    // The player was just made, so m_bResumed is still false and the values are copied without
    // comparing them with the old ones. Otherwise going from 0 to 10 would be announced as ten
    // levels.
    refresh(10, 0);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(player->m_bResumed);
    EXPECT_EQ(player->m_playerId, 77u);
    EXPECT_EQ(player->m_name, "阿明");
    EXPECT_EQ(player->m_coins[7], 9u);
    EXPECT_EQ(player->m_progressSection[2], 4u);
    EXPECT_EQ(player->m_finishedGuides, (std::vector<uint8_t>{32, 35}));
    EXPECT_EQ(ChatMessages::getInstance()->m_freeCount, 6);
    EXPECT_EQ(shell.statistics, 1);

    // From 10 to 12 is one event carrying 2, not two events; the shell's viewOpen call gets the
    // same 2.
    refresh(12, 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"10009:2", "10044"}));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"viewOpen:2"}));

    rec.events.clear();
    shell.calls.clear();
    SaveDatas saves;
    // The id comes from the refreshed player, so the file is named after 77. It is removed below
    // so that its existence after the next refresh proves a new write.
    saves.readGamePlayerData();  // the saves read the player through the player state
    const std::string file = m_data / "77_gameplayerdata.dat";
    std::filesystem::remove(file);
    // Level 12 to 13 and VIP 0 to 2 give two pairs: level then menu, VIP then menu. The VIP event
    // carries no count.
    refresh(13, 2, "新名字");  // level and VIP together, and a new name
    EXPECT_EQ(rec.events, (std::vector<std::string>{"10009:1", "10044", "10027", "10044"}));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"viewOpen:1"}));
    ASSERT_NE(saves.m_gamePlayerData, nullptr);
    EXPECT_TRUE(saves.m_gamePlayerData->m_bNameChanged);  // flagged once and written
    EXPECT_TRUE(std::filesystem::exists(file));
    // Removed again, so that the second rename would show up as a new file if it were written.
    std::filesystem::remove(file);
    refresh(13, 2, "又一个");
    EXPECT_FALSE(std::filesystem::exists(file));  // already flagged: not written again

    rec.events.clear();
    refresh(13, 2, "又一个");  // nothing rose
    // From 13 to 11 and from VIP 2 to 1: the new values are taken over without an event.
    refresh(11, 1, "又一个");  // falls are not announced
    EXPECT_TRUE(rec.events.empty());

    // Leaving the game world: the next refresh is a first one again.
    player->m_lineUps[5][2] = 9;
    player->m_bNewMail = true;
    player->clear();
    EXPECT_FALSE(player->m_bResumed);
    EXPECT_EQ(player->m_lineUps[5][2], 0u);
    EXPECT_FALSE(player->m_bNewMail);
    EXPECT_TRUE(player->m_finishedGuides.empty());
    // Compared with the cleared state this would be a rise in both level and VIP. It stays silent
    // because clear() also reset m_bResumed.
    refresh(20, 9);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(Player, EnergyChangesReArmTheNotification) {
    shell.info.energy = 10;
    refresh(10, 0);
    // The shell is called when the energy or its maximum differs from the last refresh: once for
    // the first 10, not for the same values again, and once more when the maximum alone becomes
    // 60.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"energy"}));
    refresh(10, 0);
    EXPECT_EQ(shell.calls.size(), 1u);
    shell.info.energyMax = 60;
    refresh(10, 0);
    EXPECT_EQ(shell.calls.size(), 2u);
}

TEST_F(Player, SkillPointsRegenerateUpToTheLimit) {
    struct Case {
        uint32_t vip, points;
        float timer, elapsed;
        uint32_t pointsAfter;
        float timerAfter;  // <= 0 means stopped
    };
    // The elapsed time is taken from a running timer; at 0 or below a point is added if the limit
    // is not reached, and the timer restarts at 300 while points are still missing. In the second
    // row 0.5 - 1.0 ends the timer, 8 becomes 9 and the timer is exactly 300: the half second too
    // much is not carried over.
    const Case cases[] = {
        {0, 9, 0.5f, 1.0f, 10, 0},     // reaches the limit of 10: stopped
        {0, 8, 0.5f, 1.0f, 9, 300},    // still below: restarted
        {3, 10, 0.5f, 1.0f, 11, 300},  // VIP of row 104: limit 20
        {3, 19, 0.5f, 1.0f, 20, 0},    //
        {0, 12, 0.5f, 1.0f, 12, 0},    // above the limit (bought): stays, no point
        {0, 3, 0.0f, 1.0f, 3, 0},      // not running
        {0, 3, 5.0f, 1.0f, 3, 4.0f},   // running
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vip) + "/" + std::to_string(c.points) + "/" + std::to_string(c.timer));
        // Each case sets the three fields directly, so the rows do not depend on one another or on
        // a refresh.
        player->m_vipLevel = c.vip;
        player->m_skillPoints = c.points;
        player->m_skillPointTimer = c.timer;
        player->countdown(c.elapsed);
        EXPECT_EQ(player->m_skillPoints, c.pointsAfter);
        // A stopped timer may be left at 0 or below it, so the stopped cases check the sign and
        // not an exact value.
        if (c.timerAfter > 0)
            EXPECT_FLOAT_EQ(player->m_skillPointTimer, c.timerAfter);
        else
            EXPECT_LE(player->m_skillPointTimer, 0.0f);
    }
    // The last case left VIP at 0, which gives the limit of 10. VIP 3 then meets row 104 and gives
    // 20 without a refresh.
    EXPECT_EQ(player->getSkillPointsMax(), 10u);
    player->m_vipLevel = 3;
    EXPECT_EQ(player->getSkillPointsMax(), 20u);
    player->m_skillPoints = 20;
    EXPECT_TRUE(player->isSkillPointsMax());
}

TEST_F(Player, TickMeasuresTimeOnTheInjectedClock) {
    shell.info.skillPoints = 0;
    shell.info.skillPointSeconds = 2;
    refresh(10, 0);
    EXPECT_FLOAT_EQ(player->m_skillPointTimer, 2.0f);
    // The clock counts milliseconds and the timer seconds. The first tick already counts the full
    // second since the refresh, so the starting time must be taken before it.
    clock.Advance(1000);
    player->tick();
    EXPECT_FLOAT_EQ(player->m_skillPointTimer, 1.0f);
    EXPECT_EQ(player->m_skillPoints, 0u);
    clock.Advance(1000);
    player->tick();
    // The 2 seconds from the server are used up by two ticks. After that the timer runs on the
    // client's own period of 300.
    EXPECT_EQ(player->m_skillPoints, 1u);
    EXPECT_FLOAT_EQ(player->m_skillPointTimer, 300.0f);
    // Many small ticks must add up to the same as one long step: 300 ticks of one second give one
    // further point.
    for (int s = 0; s < 300; ++s) {
        clock.Advance(1000);
        player->tick();
    }
    EXPECT_EQ(player->m_skillPoints, 2u);
}

TEST_F(Player, BarCountdownsTickToFreeAndAnnounce) {
    apptest::BusRecorder rec(bus, {kUpdateRedDot});
    std::vector<tw::Kro::KroRouletteData> list(3);
    // With a free draw left, altCountdown is the one that counts; without one it is countdown. So
    // type 1 gets 2 and not 100, type 2 gets 3 and not 7, each stored at index type - 1.
    list[0].rouletteType = 1, list[0].freeCount = 1, list[0].altCountdown = 2, list[0].countdown = 100;
    list[1].rouletteType = 2, list[1].freeCount = 0, list[1].altCountdown = 7, list[1].countdown = 3;
    // Type 3 would run out on the first step. The event count staying at 1 there shows that it is
    // not tracked.
    list[2].rouletteType = 3, list[2].countdown = 1;
    player->updateBarCountdownTime(list);
    EXPECT_EQ(player->m_barCountdown[0], 2u);
    EXPECT_EQ(player->m_barCountdown[1], 3u);
    // Taking over a list sends the red-dot event once, whatever the number of entries; an empty
    // list does so too, as the last check shows.
    EXPECT_EQ(rec.events.size(), 1u);
    EXPECT_FALSE(player->isBarFree());
    player->countdown(1.0f);
    EXPECT_EQ(rec.events.size(), 1u);
    player->countdown(1.0f);  // roulette 1 reaches 0
    EXPECT_EQ(rec.events.size(), 2u);
    EXPECT_TRUE(player->isBarFree());
    // Just the step from above 0 to 0 is announced. The second call finds both at 0 and adds no
    // event.
    player->countdown(1.0f);  // roulette 2 reaches 0; 0 stays 0
    player->countdown(1.0f);
    EXPECT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(player->m_barCountdown[0], 0u);
    player->updateBarCountdownTime({});
    EXPECT_EQ(rec.events.size(), 4u);
}

TEST_F(Player, FeatureOpenCheck) {
    refresh(10, 0);  // PlayerLevelData has 3 rows
    shell.calls.clear();
    EXPECT_TRUE(player->checkViewOpen(999, true));  // no row: open for everybody
    EXPECT_TRUE(player->checkViewOpen(20, true));   // level 10 >= 3
    EXPECT_FALSE(player->checkViewOpen(14, true));  // VIP 5 needed: ask for it
    EXPECT_FALSE(player->checkViewOpen(21, true));  // level 60 > 3 rows and no VIP: no tip at all
    EXPECT_FALSE(player->checkViewOpen(107, false));
    // Of the checks above, row 14 alone reaches the shell: VIP 5 can still open it. Row 21 can be
    // reached neither by level nor by VIP, and the check of 107 passes false, which asks for no
    // tip.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"queryVip:5"}));
    refresh(1, 0);
    shell.calls.clear();
    EXPECT_FALSE(player->checkViewOpen(20, true));  // level 3 <= 3 rows: the locked message
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"toast:3级开放:15"}));
    // Level 1 is far below the 60 of row 14, but VIP 5 meets its openVipLevel of 5; one of the two
    // is enough.
    refresh(1, 5);
    EXPECT_TRUE(player->checkViewOpen(14, true));  // VIP alone opens it
    // The timed map recruitment is open while its countdown runs, whatever the row says.
    shell.calls.clear();
    // The countdown is read from the shell at the moment of the check, so no refresh is needed
    // here. Any value above 0 means running; -5 counts as ended.
    shell.info.recruitCountdownMs = 1;
    EXPECT_TRUE(player->checkViewOpen(107, true));
    shell.info.recruitCountdownMs = -5;
    EXPECT_FALSE(player->checkViewOpen(107, true));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{}));  // row 107 has no VIP and level 50 > 3 rows
}

TEST_F(Player, DisplayTexts) {
    struct Case {
        uint64_t gold;
        const char* text;
    };
    // From 10000000 on, the text is the gold divided by 10000 and cut, not rounded: 12345678 gives
    // 1234.
    const Case golds[] = {{0, "0"},
                          {9999999, "9999999"},
                          {10000000, "1000万"},
                          {12345678, "1234万"},
                          {1ULL << 50, "112589990684万"},  // beyond 32 bits
                          {~0ULL, "1844674407370955万"}};
    // One string serves all calls, so the getters must replace its content and not append to it.
    std::string s;
    for (const Case& c : golds) {
        player->m_gold = c.gold;
        player->getGoldStr(s);
        EXPECT_EQ(s, c.text) << c.gold;
    }
    // Diamonds change to the short form earlier, at 100000: 123456 / 10000 is cut to 12.
    const std::pair<uint32_t, const char*> diamonds[] = {
        {99999, "99999"}, {100000, "10万"}, {123456, "12万"}};
    for (const auto& d : diamonds) {
        player->m_diamond = d.first;
        player->getDiamondStr(s);
        EXPECT_EQ(s, d.second);
    }
}

TEST_F(Player, SignInCalendar) {
    apptest::BusRecorder rec(bus, {kUpdateRedDot});
    tw::Kro::KroGetSignInInfoList ev;
    // The signed count decides how far the calendar has come: days 1 to 5 are reached, the fifth
    // is today and the sixth lies ahead.
    ev.year = 2026, ev.month = 12, ev.signedCount = 5;
    const struct {
        uint32_t state;
        // State 0 is not signed, 1 is signed and 2 is signed with the VIP double taken. A vip of 0
        // means that the day has no double.
        uint8_t vip;
    } days[] = {{1, 0}, {1, 4}, {2, 4}, {0, 0}, {1, 4}, {0, 0}};
    for (const auto& d : days) {
        tw::Ref<tw::Kro::KroGetSignInInfoOneDay> day(new tw::Kro::KroGetSignInInfoOneDay());
        day->dayState = d.state, day->vipLevel = d.vip, day->dayFlag = 1;
        // Each reward that can be converted replaces the one before it, and the unknown type 99
        // does not clear the result, so type 6 with count 20 remains.
        day->rewards = {{5, 0, 100}, {14, 1, 1}, {6, 0, 20}, {99, 1, 1}};  // the last that converts: diamonds
        ev.days.push_back(day);
    }
    // The wrapper gets the address of a local, so ev has to live until the dispatch returns.
    UpdateTypeNetworkEventHandValue wrapped(ev.type, &ev);
    bus.dispatchListener(wrapped);
    const SignData& sign = *player->m_signData;
    EXPECT_EQ(sign.m_signSecond, 12);
    EXPECT_EQ(sign.m_signDay, 5);
    ASSERT_EQ(sign.m_days.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sign.m_days[i]->m_day, i + 1);
        EXPECT_EQ(sign.m_days[i]->m_bReached, i < 5);
        EXPECT_EQ(sign.m_days[i]->m_bToday, i == 4);
        ASSERT_TRUE(sign.m_days[i]->m_reward);
        EXPECT_EQ(sign.m_days[i]->m_reward->getItemMainType(), 6);
        EXPECT_EQ(sign.m_days[i]->m_reward->m_count, 20u);
    }
    EXPECT_TRUE(sign.m_days[0]->m_bDone);   // signed, no VIP double
    EXPECT_FALSE(sign.m_days[1]->m_bDone);  // signed, VIP double open
    EXPECT_TRUE(sign.m_days[2]->m_bDone);
    EXPECT_TRUE(sign.m_days[3]->checkCanSign());   // reached and not signed
    EXPECT_FALSE(sign.m_days[5]->checkCanSign());  // not reached
    EXPECT_FALSE(sign.m_days[1]->checkCanSign());  // VIP 4 needed
    // checkCanSign reads the VIP level when it is called: day 2 becomes available without a new
    // calendar from the server.
    player->m_vipLevel = 4;
    EXPECT_TRUE(sign.m_days[1]->checkCanSign());
    EXPECT_TRUE(player->m_bCanSign);
    // One event for the whole calendar, not one per day.
    EXPECT_EQ(rec.events.size(), 1u);  // setCanSign broadcasts
}

TEST_F(Player, MailShopsSeatsAndCaps) {
    apptest::BusRecorder rec(bus, {kUpdateRedDot});
    tw::Ref<tw::Kro::KroMailInfo> read(new tw::Kro::KroMailInfo());
    // State 1 is a read mail. The null beside it must be skipped and must not count as new mail.
    read->state = 1;
    shell.info.mails = {read, nullptr};
    bus.dispatchListener(tw::Kro::KroNetworkServiceEvent::EventTypeGetMailList);
    EXPECT_FALSE(player->m_bNewMail);
    shell.info.mails.push_back(new tw::Kro::KroMailInfo());
    bus.dispatchListener(tw::Kro::KroNetworkServiceEvent::EventTypeGetMailList);
    EXPECT_TRUE(player->m_bNewMail);
    // Each mail list sends the red-dot event, also the first one, which brought nothing new.
    EXPECT_EQ(rec.events.size(), 2u);

    tw::Kro::KroShopShowStatusEvent shops;
    shops.infos.resize(2);
    // A listed shop whose flag is false is open already, and one whose flag is true can still be
    // summoned. So kind 3 is open here, and kind 2 is not open but can be summoned.
    shops.infos[0].shopKind = 3, shops.infos[0].open = false;
    shops.infos[1].shopKind = 2, shops.infos[1].open = true;
    UpdateTypeNetworkEventHandValue wrapped(shops.type, &shops);
    bus.dispatchListener(wrapped);
    ASSERT_EQ(player->m_shopShowInfos.size(), 2u);
    EXPECT_TRUE(player->isSumgglerShopOpen());
    EXPECT_FALSE(player->isSumgglerShopCanSummon());
    EXPECT_FALSE(player->isDarkShopOpen());
    EXPECT_TRUE(player->isDarkShopCanSummon());  // view 108 has no row: open
    player->updateShopShowInfos({});
    EXPECT_FALSE(player->isSumgglerShopOpen());
    refresh(10, 0);
    // With the list empty, the level needed by view 105 alone decides: 10 is too low, 11 is
    // enough.
    EXPECT_FALSE(player->isSumgglerShopCanSummon());  // view 105 needs level 11
    refresh(11, 0);
    EXPECT_TRUE(player->isSumgglerShopCanSummon());

    // Bit n set means seat n is open: 0x8001 opens seats 0 and 15. There are 16 bits, so seat 16
    // stays locked even with the full mask.
    shell.info.seatMask = 0x8001;
    EXPECT_FALSE(player->isCharPlaceLocked(0));
    EXPECT_TRUE(player->isCharPlaceLocked(1));
    EXPECT_FALSE(player->isCharPlaceLocked(15));
    shell.info.seatMask = 0xFFFF;
    EXPECT_TRUE(player->isCharPlaceLocked(16));

    EXPECT_EQ(player->getCharacterLimitLevel(), 22u);  // level 11
    EXPECT_TRUE(player->isCharacterMaxLv(22));
    EXPECT_FALSE(player->isCharacterMaxLv(21));
    // No row for level 40 gives a limit of 0, which isCharacterMaxLv takes as unknown: even a hero
    // of level 100 is not at the maximum.
    refresh(40, 0);
    EXPECT_EQ(player->getCharacterLimitLevel(), 0u);
    EXPECT_FALSE(player->isCharacterMaxLv(100));
    EXPECT_TRUE(player->isBattleFristInstance());
    shell.info.progressSection[0] = 1;
    // The progress is a copy held by the player, so unlike the seat mask it needs a refresh to
    // take effect.
    refresh(40, 0);
    EXPECT_FALSE(player->isBattleFristInstance());
}

}  // namespace
