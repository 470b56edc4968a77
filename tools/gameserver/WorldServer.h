#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "tools/gameserver/BattleCheck.h"
#include "tools/gameserver/BegunBattles.h"
#include "tools/gameserver/ScriptedServer.h"
#include "tools/gameserver/World.h"

namespace gs {

// The server of a world: the login dialogue (server list, registration, binding, password change,
// device check, challenge login) and the game server (game login, hero and item lists). Each reply
// is one member and one row of the table in WorldServer.cpp; tests may still add or override rules
// through the script API.
class WorldServer : public ScriptedServer {
  public:
    explicit WorldServer(World world);
    ~WorldServer() override;
    // Registered accounts are kept in this file (created when missing, mode 0600: it holds the
    // digests that log in) so that a later run knows them. False, with the reason, for a file that
    // cannot be read as accounts: nothing of it is taken and it is not written over.
    bool SetAccountStore(const std::string& path, std::string* error = nullptr);
    // Stops serving and writes registrations still waiting for their interval.
    void Stop();
    // The accounts file is written at most once in this interval; registrations in between wait.
    static constexpr int kAccountWriteIntervalMs = 1000;
    // Registrations one connection may make in a minute; past them it is refused.
    static constexpr int kRegistrationsPerMinute = 10;
    static constexpr const char* kRegistrationsTooFastText = "注册过于频繁，请稍后再试";
    // Times the accounts file was written.
    int AccountWrites() const { return accountWrites_.load(); }
    // Game requests refused for coming on a connection that did not log in to the game.
    int RefusedRequests() const { return refusedRequests_.load(); }
    const World& world() const { return world_; }
    // Where the world's resource update is fetched: the HTTP address of a folder (ending in "/")
    // and the folder itself, whose files give the sizes (and the names when the world lists none).
    // Without it the game login never asks for an update.
    void SetUpdateSource(const std::string& baseUrl, const std::string& folder);
    // Sends the world's tips on the newest connection.
    void PushTips();
    // From now on a reported battle end is played again and refused (status kReportRefused) unless
    // its winner, stars and survivors agree; without a check every report is taken as it is. The
    // battle is played on the server's thread with the process's one battle sequence, so no other
    // battle may run in the process meanwhile.
    static constexpr uint8_t kReportRefused = 2;
    static constexpr const char* kReportRefusedText = "战斗结果校验未通过";
    // From now on live matches pair two waiting connections with each other instead of matching
    // each against a computer opponent: both get the confirmation, each one's actions reach the
    // other, and giving up ends the match for both (WorldServerArena.cpp).
    void SetLivePairing(bool on);
    void SetBattleCheck(const BattleCheck& check) {
        battleCheck_ = check;
        checkReports_ = true;
    }
    // Runs a check's replay and returns when it is done. The replay uses the process's battle
    // sequence, tables and armatures: a program that plays battles of its own (the headless client
    // with its embedded server) runs it on the thread those battles run on.
    using CheckRunner = std::function<void(const std::function<void()>& replay)>;
    // Turns the check on against the battles this server began, their set-ups built from its world
    // as the client builds them; without a runner the replay runs on the server's thread. A replay
    // runs on the jumping clock for at most kCheckFrames frames (a battle that does not end by then
    // is refused), so that a report costs the server little whatever it holds.
    static constexpr int kCheckFrames = 200000;
    void CheckOwnBattles(const HeadlessBattleRunner::Options& options, CheckRunner runner = nullptr);
    // The set-up a check plays for the battle begun under this key, as the client builds it (a
    // test plays it to an honest report); false when none was begun.
    bool BegunSetup(uint64_t battleKey, FightSetup& setup);
    // Reports played again and those refused so far.
    int CheckedReports() const { return checkedReports_.load(); }
    int RefusedReports() const { return refusedReports_.load(); }
    // A game link, once logged in, hears KEEPALIVE_NOTIFY this often (real milliseconds) as from a
    // real server, so that the client's data time-out ends only a link that is gone, not one that
    // is quiet through a long battle (0: never). Below the fast frames' network wait, so that a
    // virtual clock that runs up to the time-out hears one while it waits.
    static constexpr int kDefaultKeepAliveMs = 4000;
    void SetKeepAliveInterval(int ms) { keepAliveMs_ = ms; }
    // Sends KEEPALIVE_NOTIFY once on every logged-in game link, from any thread: the beat of a
    // program whose clock is not real time (its interval set to 0), so that the links are kept
    // alive on the clock the clients' time-outs read.
    void KeepAliveNow();
    int KeepAlivesSent() const { return keepAlivesSent_.load(); }

  private:
    using Reply = void (WorldServer::*)(Session&, const Message&);
    struct Row {
        uint16_t code;
        Reply reply;
    };
    static const Row kRows[];

    // The game login's answer 3 when the client's data version is below the world's update.
    bool WriteUpdateList(uint32_t clientVersion, BodyWriter& w) const;
    std::string updateUrl_;
    std::string updateFolder_;

    void OnTouch(Session& s, const Message& m);
    void OnRegister(Session& s, const Message& m);
    void OnChangePassword(Session& s, const Message& m);
    void OnCheckDeviceReg(Session& s, const Message& m);
    void OnPreLogin(Session& s, const Message& m);
    void OnLogin(Session& s, const Message& m);
    void OnLoginGame(Session& s, const Message& m);
    void OnGetCharList(Session& s, const Message& m);
    void OnGetItemList(Session& s, const Message& m);
    void OnLogout(Session& s, const Message& m);
    // Battles (WorldServerBattle.cpp).
    void OnPveBeginStory(Session& s, const Message& m);
    void OnPveEndStory(Session& s, const Message& m);
    void OnPvpListReplays(Session& s, const Message& m);
    void OnPvpGetReplayInfo(Session& s, const Message& m);
    void OnPvpGetReplay(Session& s, const Message& m);
    void OnPvpRankingGetInfo(Session& s, const Message& m);
    void OnPvpRankingGetEnemyInfo(Session& s, const Message& m);
    void OnPveBeginBattle(Session& s, const Message& m);
    void OnPveEndBattle(Session& s, const Message& m);
    void OnPvpWait(Session& s, const Message& m);
    void OnPvpConfirmAck(Session& s, const Message& m);
    void OnPvpSynInfo(Session& s, const Message& m);
    void OnPvpAction(Session& s, const Message& m);
    void OnPvpActionAck(Session& s, const Message& m);
    void OnPvpNextTurn(Session& s, const Message& m);
    void OnPvpGiveUp(Session& s, const Message& m);
    void OnPvpHeartbeat(Session& s, const Message& m);

    // Mail, chat, shops, sign-in, missions, friends, roulettes, activities, wares (WorldServerSocial.cpp).
    void OnChat(Session& s, const Message& m);
    void OnGetMailList(Session& s, const Message& m);
    void OnGetShopInfo(Session& s, const Message& m);
    void OnBuyShopItem(Session& s, const Message& m);
    void OnGetSignInInfo(Session& s, const Message& m);
    void OnGetMissionList(Session& s, const Message& m);
    void OnPlayRoulette(Session& s, const Message& m);
    void OnGetFriendList(Session& s, const Message& m);
    // What the client asks for while it enters the game: the roulettes, the friend requests, the
    // stars and boxes of the campaign and the saved line-up (none of each in this world).
    void OnGetRouletteList(Session& s, const Message& m);
    void OnGetFriendRequests(Session& s, const Message& m);
    void OnGetStarInChapter(Session& s, const Message& m);
    void OnGetChapterBox(Session& s, const Message& m);
    void OnGetLineUp(Session& s, const Message& m);
    void OnGetActivityList(Session& s, const Message& m);
    void OnGetWaresList(Session& s, const Message& m);
    void OnGuildInfo(Session& s, const Message& m);
    void OnGuildTopList(Session& s, const Message& m);
    void OnGuildPveInfo(Session& s, const Message& m);
    // World boss (WorldServerWorldBoss.cpp).
    void OnWorldBossInfo(Session& s, const Message& m);
    void OnWorldBossTopList(Session& s, const Message& m);
    void OnWorldBossCleanCd(Session& s, const Message& m);
    void OnWorldBossSingleTopList(Session& s, const Message& m);
    // The running state as its push; the cool-down runs until the player clears it.
    void PushWorldBossState(Session& s);
    bool worldBossCoolDownCleared_ = false;
    // Magnetic field, auto fight and seats (WorldServerField.cpp).
    void OnFieldUpgradeInfo(Session& s, const Message& m);
    void OnFieldUpgradeAttribute(Session& s, const Message& m);
    void OnFieldUpgradeFormation(Session& s, const Message& m);
    void OnBuyAutoFight(Session& s, const Message& m);
    void OnBuyCharPlace(Session& s, const Message& m);
    void OnGuildAuctionInfo(Session& s, const Message& m);
    void OnGuildChapterTopList(Session& s, const Message& m);
    void OnGuildOpenRedBonus(Session& s, const Message& m);
    void OnGuildAuctionRecords(Session& s, const Message& m);
    void OnGuildChapterHurtTopList(Session& s, const Message& m);
    void OnGuildAuctionBid(Session& s, const Message& m);
    void OnGuildAuctionAllot(Session& s, const Message& m);
    void OnGuildInherit(Session& s, const Message& m);
    // Campaign sweeps, star boxes and tries, and the guide's saves (WorldServerCampaign.cpp).
    void OnPveMopUp(Session& s, const Message& m);
    void OnPveAcceptTrophy(Session& s, const Message& m);
    void OnBuyBattleCount(Session& s, const Message& m);
    void OnUpdateNewbieGuide(Session& s, const Message& m);

    // The main city's profile, gift codes, record and hidden shops (WorldServerCity.cpp).
    void OnPlayerUpdateData(Session& s, const Message& m);
    void OnCodeExchange(Session& s, const Message& m);
    void OnQuerySelfInfo(Session& s, const Message& m);
    void OnOpenShop(Session& s, const Message& m);
    void PushPlayerRecord(Session& s);

    // The chat window's kept lines, customer feedback, friends and mail (WorldServerSocial.cpp).
    void OnGetChatCache(Session& s, const Message& m);
    void OnAddFeedback(Session& s, const Message& m);
    void OnGetFeedbackList(Session& s, const Message& m);
    void OnReadMail(Session& s, const Message& m);
    void OnMailAction(Session& s, const Message& m);
    void OnSearchFriend(Session& s, const Message& m);
    void OnAddFriend(Session& s, const Message& m);
    void OnDeleteFriend(Session& s, const Message& m);
    void OnAcceptFriend(Session& s, const Message& m);
    void OnFightWithFriend(Session& s, const Message& m);
    void OnAcceptFriendBonus(Session& s, const Message& m);

    // Shops' refresh, the sign-in claim, mission rewards, gold and energy, recharge orders
    // (WorldServerShop.cpp). A sale (USE_ITEM_REQ) stays unanswered in a world without a bag trade
    // block: tests keep requests in flight with it.
    void OnFlushShop(Session& s, const Message& m);
    void OnSignInAward(Session& s, const Message& m);
    void OnMissionReceive(Session& s, const Message& m);
    void OnGoldExchange(Session& s, const Message& m);
    void OnBuyEnergy(Session& s, const Message& m);
    void OnGetRechargeOrderId(Session& s, const Message& m);
    void WriteWaresList(Session& s);

    // The battle's popups (WorldServerBattlePopups.cpp).
    void OnSetLineUp(Session& s, const Message& m);
    void OnPvpRankingRefresh(Session& s, const Message& m);

    // The smithy, equipment, skills and the god weapon (WorldServerEquip.cpp).
    void OnUpgradeEquip(Session& s, const Message& m);
    void OnForgeEquip(Session& s, const Message& m);
    void OnEquipChar(Session& s, const Message& m);
    void OnUpgradeSkill(Session& s, const Message& m);
    void OnGodWeaponUpgrade(Session& s, const Message& m);

    // An activity reward's claim, the limited-time heroes' offer and draws (WorldServerActivity.cpp).
    void OnGetEnergy(Session& s, const Message& m);
    void OnLimitTimeHeroes(Session& s, const Message& m);
    void OnActivityRoulette(Session& s, const Message& m);
    void WriteLimitTimeHeroState(Session& s);
    struct LimitTimeHeroState {
        uint32_t freeDraws = 1;
        uint32_t freeWaitSeconds = 0;
        uint32_t score = 0;
        bool chestClaimed = false;
    } limitTimeHeroes_;

    // The ranked arena's ladder, tickets, cool-down and replays, the live record and the cancel of a
    // search (WorldServerArena.cpp).
    void OnPvpRankingGetRankList(Session& s, const Message& m);
    void OnPvpRankingBuyChance(Session& s, const Message& m);
    void OnPvpRankingResetCd(Session& s, const Message& m);
    void OnPvpRankingListReplays(Session& s, const Message& m);
    void OnPvpRankingGetReplayInfo(Session& s, const Message& m);
    void OnPvpGetSelfInfo(Session& s, const Message& m);
    void OnPvpCancelWait(Session& s, const Message& m);
    // Live pairing: the first waiting connection, the match's two connections (the first moves
    // first), under the server thread's own calls only.
    void PairWaiting(Session& s);
    // A paired side's confirmation: its opponent's line-up and the world's heroes and field.
    Bytes PairedLiveConfirm(const BegunLineUp& opponent) const;
    std::map<int, BegunLineUp> liveLineUps_;  // by connection: the line-up it queued with
    bool MovesFirst(Session& s) const;
    void SendToOpponent(Session& s, uint16_t code, const Bytes& payload);
    void EndPairedMatch(Session& s);
    std::atomic<bool> livePairing_{false};
    int liveWaiting_ = -1;
    std::array<int, 2> liveMatch_{{-1, -1}};

    // The bag's sale and the hero experience feed (WorldServerBag.cpp); the recruitment roulettes
    // and the map recruitment count (WorldServerRecruit.cpp).
    void OnUseItem(Session& s, const Message& m);
    void OnCharacterAddExp(Session& s, const Message& m);
    void PushItems(Session& s, const std::vector<WorldItem>& changed);
    void OnRecruitRouletteList(Session& s, const Message& m);
    void OnRecruitDraw(Session& s, const Message& m);
    void OnMapRouletteCount(Session& s, const Message& m);

    // The tour and the trial halls (WorldServerTour.cpp).
    void OnGetTourInfo(Session& s, const Message& m);
    void OnTourInfoReset(Session& s, const Message& m);
    void OnGetTourEnemyInfo(Session& s, const Message& m);
    void OnGetTourChanceCardInfo(Session& s, const Message& m);
    void OnTourUseChanceCard(Session& s, const Message& m);
    void OnTourOpenBox(Session& s, const Message& m);
    void OnGetTrialInfo(Session& s, const Message& m);
    void PushTour(Session& s);
    // A tour battle's end report: a win passes the current fight stage and keeps the survivors'
    // hp; the state is pushed either way.
    void TourBattleEnded(Session& s, const Message& m);

    // The guild list, joining, founding and leaving, the own guild's information and tribute
    // hall, and the hire tasks (WorldServerGuild.cpp). The world's guild information replaces the
    // fixed one when the world describes guilds.
    void OnGuildList(Session& s, const Message& m);
    void OnGuildJoin(Session& s, const Message& m);
    void OnGuildCreate(Session& s, const Message& m);
    void OnGuildLeave(Session& s, const Message& m);
    void OnGuildInfoOfWorld(Session& s, const Message& m);
    void OnGuildTribute(Session& s, const Message& m);
    void OnGuildTaskList(Session& s, const Message& m);
    void OnGuildTaskAction(Session& s, const Message& m);
    void OnGuildMemberList(Session& s, const Message& m);
    void OnGuildRequestsList(Session& s, const Message& m);
    void OnGuildMemberOption(Session& s, const Message& m);
    void OnGuildSetting(Session& s, const Message& m);
    // Gold and diamonds of rewards go to the player record.
    void GrantRewards(const std::vector<WorldReward>& rewards);

    void OnFieldFill(Session& s, const Message& m);
    std::array<uint8_t, 16> RandomBlock();
    WorldAccount* Find(const std::string& name);
    // Writes the accounts now, or at the end of the interval since the last write.
    void SaveAccounts();
    void WriteAccounts();
    bool LoadAccounts(std::string* error);
    bool Admits(const Message& m) override;
    void Sent(int connection, uint16_t code, const Bytes& payload) override;
    void Closed(int connection) override;
    // Server thread only.
    std::set<int> inGame_;                              // connections whose game login went through
    std::map<int, std::deque<int64_t>> registrations_;  // by connection: when, within the last minute
    bool accountsDirty_ = false;
    bool accountWriteDue_ = false;  // a write waits for its interval
    int64_t lastAccountWrite_ = -kAccountWriteIntervalMs;
    std::atomic<int> accountWrites_{0};
    std::atomic<int> refusedRequests_{0};

    World world_;
    std::string storePath_;
    std::mt19937_64 random_;
    std::map<int, std::array<uint8_t, 16>> challenges_;  // by connection
    std::map<std::string, std::string> tokens_;          // token (hex) -> account
    uint64_t nextAccountId_ = 10001;
    uint32_t arenaRank_ = 20;      // the player's arena place, 0-based
    uint32_t actionWord_ = 0;      // last live-PVP action number
    uint32_t chatFreeCount_ = 10;  // free world-chat messages left
    bool autoFightBought_ = false;
    static std::map<uint32_t, uint32_t> OpeningAuction();
    std::map<uint32_t, uint32_t> auctionPrices_ = OpeningAuction();  // lot -> current bid, while on sale
    bool guildPresident_ = false;
    BattleCheck battleCheck_{nullptr};
    bool checkReports_ = false;
    CheckRunner checkRunner_;
    std::atomic<int> checkedReports_{0};
    std::atomic<int> refusedReports_{0};
    // The battles begun, by the key their begin answer gave (the last of each key counts), and
    // the lock a caller of BegunSetup takes (one that calls it while the server waits for it).
    std::map<uint64_t, BegunBattle> begun_;
    std::mutex begunMutex_;
    // Whether a reported end may be taken: always without a check.
    bool ReportAgrees(const Message& m, bool story);
    // The campaign's claimed star boxes, tries bought per stage, and the guides saved.
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> takenBoxes_;             // type, chapter, box
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> triesBought_;  // type, chapter, stage
    std::set<uint32_t> savedGuides_;

    // What the player changed in the shops, the calendar, the missions and the purchases.
    std::set<uint32_t> soldOut_;               // shop id * 100 + slot
    std::map<uint32_t, uint32_t> signStates_;  // day -> state
    std::set<uint32_t> claimedMissions_;
    uint32_t goldExchanges_ = 0;
    uint32_t energyPurchases_ = 0;
    uint32_t waresBought_ = 0;

    // The campaign's stars (WorldServerCampaign.cpp): the stage the last story battle began on
    // (type, chapter, position, from the begin request), and the stars a won end report gives it,
    // told at once and kept for the chapter-stars answer.
    void NoteStoryBegun(const Message& m);
    void NoteStoryEnded(Session& s, const Message& m);
    bool ReachOn(uint32_t type, uint32_t chapter, uint32_t stage);
    void WriteChapterStars(uint32_t type, BodyWriter& w) const;
    bool storyBegun_ = false;
    std::tuple<uint32_t, uint32_t, uint32_t> storyStage_;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> stageStars_;   // type, chapter, stage
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> stageFights_;  // won, per stage

    // The player's post in the own guild and the tributes paid to it.
    uint32_t guildPost_ = 0;
    uint32_t tributesPaid_ = 0;

    // Hero growth (WorldServerHero.cpp) and what it shares with the equipment's answers: the
    // changed hero and bag entries are pushed before an answer, so the client holds them first.
    void OnUpgradeCharacterGrade(Session& s, const Message& m);
    void OnUpgradeCharacterStar(Session& s, const Message& m);
    void OnForgeChar(Session& s, const Message& m);
    WorldHero* HeroById(uint32_t id);
    // The bag's entry of that kind and id; a new empty one when `add` is set, else null when absent.
    WorldItem* BagEntry(uint32_t kind, uint32_t id, bool add);
    void PushHero(Session& s, const WorldHero& hero);
    void PushBagEntries(Session& s, const std::vector<WorldItem>& changed);  // a new list version

    // Sends KEEPALIVE_NOTIFY on the connection every keepAliveMs_ while it is open
    // (WorldServerKeepAlive.cpp); on the server thread.
    void KeepAlive(int connection);
    std::atomic<int> keepAliveMs_{kDefaultKeepAliveMs};
    std::atomic<int> keepAlivesSent_{0};
    std::set<int> keptAlive_;  // connections with a keep-alive running; server thread only
};

// Skips the client-info block at the start of a login request; false when it is cut short.
bool SkipClientInfo(BodyReader& r);

}  // namespace gs
