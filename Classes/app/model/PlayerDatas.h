// The client's working copy of the logged-in player: the numbers every screen shows, the
// countdowns the client runs between server messages, the saved line-ups, the sign-in calendar,
// the hidden shops' visibility and the red-dot flags; and the feature-open question.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroRouletteData.h"
#include "Classes/protocol/KroShopRecords.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class UpdateListenerEvent;
namespace tw {
namespace Kro {
class KroGetSignInInfoList;
class KroPlayerInfo;
}  // namespace Kro
}  // namespace tw

// One calendar day of the monthly sign-in.
class SignOneDayData : public tw::BaseRefObject {
  public:
    ~SignOneDayData() override {}
    // Something is left to claim on a reached day: not signed yet, or signed with the VIP
    // double still open to a player of at least that VIP level.
    bool checkCanSign() const;

    uint32_t m_status = 0;  // 0 not signed, 1 signed, 2 signed with the VIP double
    uint8_t m_day = 0;      // 1 for the first entry
    uint8_t m_vipDouble = 0;
    uint8_t m_mark = 0;
    tw::Ref<ItemValue> m_reward;
    bool m_bDone = false;
    bool m_bToday = false;
    bool m_bReached = false;
};

class SignData : public tw::BaseRefObject {
  public:
    ~SignData() override {}
    uint16_t m_signFirst = 0;  // the calendar's year
    uint8_t m_signSecond = 0;  // shown by the sign-in view (the month)
    uint8_t m_signDay = 0;     // the current day of the month: every day up to it is reached
    std::vector<tw::Ref<SignOneDayData>> m_days;
};

// Engine thread only; one instance for the process. The shell calls tick() every second.
class PlayerDatas : public tw::BaseRefObject {
  public:
    enum ViewFlag : unsigned {
        ViewHeroBar = 1,
        ViewCampaign = 2,
        ViewHeroList = 3,
        ViewBag = 4,
        ViewSign = 5,
        ViewVip = 6,
        ViewMail = 7,
        ViewChat = 8,
        ViewMission = 9,
        ViewShop = 10,
        ViewMission2 = 11,
        ViewFriend = 12,
        ViewActivities = 13,
        ViewArena = 14,
        ViewTrialRoom = 15,
        ViewTrialHero = 16,
        ViewSmithy = 17,
        ViewGuild = 18,
        ViewTour = 19,
        ViewWorldBoss = 20,
        ViewPvp = 21,
        ViewEliteCampaign = 22,
        ViewMagneticField = 23,
        ViewVip2 = 51,
        ViewSmugglerShop = 52,
        ViewDarkShop = 53,
        ViewBuySkillPoints = 101,
        ViewBuyArenaTickets = 102,
        ViewMopUpMany = 103,
        ViewSkillPoints20 = 104,
        ViewSummonSmuggler = 105,
        ViewMapRecruit = 107,
        ViewSummonDark = 108,
    };
    static constexpr float kSkillPointSeconds = 300.0f;
    static constexpr int kLineUpRows = 16;
    static constexpr int kLineUpSeats = 4;

    // Clears every field, becomes the singleton and registers for 10000, 167, 46 and 37.
    PlayerDatas();
    ~PlayerDatas() override;
    // The singleton, or null before the shell made it.
    static PlayerDatas* getInstance();

    // Leaving the game world.
    void clear();
    void save() {}
    void load() {}

    void onUpdate(void* target, UpdateListenerEvent& event);
    // Copies the player record and announces level and VIP rises (after the first refresh).
    void resume();
    void updateBarCountdownTime(const std::vector<tw::Kro::KroRouletteData>& roulettes);
    void updateShopShowInfos(std::vector<tw::Kro::ShopShowInfo> infos);
    void updateSignData(const tw::Kro::KroGetSignInInfoList& list);
    static bool checkHasNewMail();

    // The one-second tick: measures the time since the previous tick on the monotonic clock.
    void tick();
    // The countdowns for `elapsed` seconds: each bar countdown falls by one, the skill-point
    // timer by `elapsed`.
    void countdown(float elapsed);

    void setNewEmail(bool value);
    void setCompleteTask(bool value);
    void setCompleteDayTask(bool value);
    void setCanSign(bool value);
    void checkCanSign();

    bool checkViewOpen(unsigned flag, bool showTip);
    void getGoldStr(std::string& out) const;
    void getDiamondStr(std::string& out) const;
    bool isSkillPointsMax() const;
    unsigned getSkillPointsMax() const;
    unsigned getCharacterLimitLevel() const;
    bool isCharacterMaxLv(unsigned heroLevel) const;
    bool isBattleFristInstance() const;
    bool isCharPlaceLocked(unsigned seat) const;
    bool isBarFree() const;
    bool isSumgglerShopOpen() const;
    bool isSumgglerShopCanSummon();
    bool isDarkShopOpen() const;
    bool isDarkShopCanSummon();

    bool m_bResumed = false;
    uint32_t m_playerId = 0;
    std::string m_name;
    uint32_t m_level = 0;
    uint32_t m_exp = 0;
    uint32_t m_guildId = 0;
    uint64_t m_gold = 0;
    uint32_t m_diamond = 0;
    uint32_t m_coins[8] = {};
    uint32_t m_vipLevel = 0;
    uint32_t m_vipExp = 0;
    uint32_t m_energy = 0;
    uint32_t m_energyMax = 0;
    uint32_t m_expMax = 0;
    uint32_t m_headId = 0;
    uint32_t m_progressChapter[3] = {};
    uint32_t m_progressSection[3] = {};
    uint32_t m_skillPoints = 0;
    uint32_t m_lineUps[kLineUpRows][kLineUpSeats] = {};
    uint32_t m_stageLineUps[kLineUpRows][kLineUpSeats] = {};
    uint64_t m_barCountdown[2] = {};
    float m_skillPointTimer = 0;
    bool m_bNickChanged = false;
    std::vector<tw::Kro::ShopShowInfo> m_shopShowInfos;
    std::vector<uint8_t> m_finishedGuides;
    tw::Ref<SignData> m_signData;
    bool m_bNewMail = false;
    bool m_bCompleteTask = false;
    bool m_bCompleteDayTask = false;
    bool m_bCanSign = false;
    bool m_bFriendRequest = false;
    // The last friend search found players (the friends' guide waits for it).
    bool m_bFriendSearchListed = false;
    // The player record's keyed values, copied on each refresh (key 6 opens the bag guide).
    uint32_t m_keyedValues[tw::Kro::KroPlayerInfo::kKeyedValueCount] = {};

  private:
    const tw::Kro::ShopShowInfo* findShop(uint32_t kind) const;
    int64_t m_lastTickMs;
    static PlayerDatas* s_instance;
};
