/*
 * Answers a game client's requests from a World held in memory and keeps the accounts in a JSON
 * file. The constructor registers one handler for each row of a table of request codes. A login
 * runs through three of them: OnPreLogin stores a random challenge for the connection, OnLogin
 * checks the proof made from it and hands out a token, and OnLoginGame accepts that token. Sent
 * sees the successful answer and marks the connection as in game, which Admits asks for before
 * other requests. Account changes end in SaveAccounts, which spaces out the file writes.
 */
#include "tools/gameserver/WorldServer.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/gameserver/GsActivityCodes.h"
#include "tools/gameserver/GsArenaCodes.h"
#include "tools/gameserver/GsBattleCodes.h"
#include "tools/gameserver/GsBattlePopupsCodes.h"
#include "tools/gameserver/GsCampaignCodes.h"
#include "tools/gameserver/GsCityCodes.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsEquipCodes.h"
#include "tools/gameserver/GsFieldCodes.h"
#include "tools/gameserver/GsGuildCodes.h"
#include "tools/gameserver/GsRecruitCodes.h"
#include "tools/gameserver/GsShopCodes.h"
#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/GsTourCodes.h"
#include "tools/gameserver/GsWorldBossCodes.h"

namespace gs {

// A new request needs a row here. If it may come before the game login, its code must also stand
// in BeforeGameLogin, or Admits refuses it.
const WorldServer::Row WorldServer::kRows[] = {
    {code::kTouchReq, &WorldServer::OnTouch},
    {code::kRegisterReq, &WorldServer::OnRegister},
    {code::kChangePasswordReq, &WorldServer::OnChangePassword},
    {code::kCheckDeviceRegReq, &WorldServer::OnCheckDeviceReg},
    {code::kPreLoginReq, &WorldServer::OnPreLogin},
    {code::kLoginReq, &WorldServer::OnLogin},
    {code::kLoginGameReq, &WorldServer::OnLoginGame},
    {code::kGetCharListReq, &WorldServer::OnGetCharList},
    {code::kGetItemListReq, &WorldServer::OnGetItemList},
    {code::kLogoutNotify, &WorldServer::OnLogout},
    {code::kPveBeginStoryReq, &WorldServer::OnPveBeginStory},
    {code::kPveEndStoryReq, &WorldServer::OnPveEndStory},
    {code::kPvpListReplaysReq, &WorldServer::OnPvpListReplays},
    {code::kPvpGetReplayInfoReq, &WorldServer::OnPvpGetReplayInfo},
    {code::kPvpGetReplayReq, &WorldServer::OnPvpGetReplay},
    {code::kPvpRankingGetInfoReq, &WorldServer::OnPvpRankingGetInfo},
    {code::kPvpRankingGetEnemyInfoReq, &WorldServer::OnPvpRankingGetEnemyInfo},
    {code::kPveBeginBattleReq, &WorldServer::OnPveBeginBattle},
    {code::kPveEndBattleReq, &WorldServer::OnPveEndBattle},
    {code::kPvpWaitReq, &WorldServer::OnPvpWait},
    {code::kPvpConfirmAck, &WorldServer::OnPvpConfirmAck},
    {code::kPvpSynInfoReq, &WorldServer::OnPvpSynInfo},
    {code::kPvpActionReq, &WorldServer::OnPvpAction},
    {code::kPvpActionAck, &WorldServer::OnPvpActionAck},
    {code::kPvpNextTurnReq, &WorldServer::OnPvpNextTurn},
    {code::kPvpGiveUpReq, &WorldServer::OnPvpGiveUp},
    {code::kChatReq, &WorldServer::OnChat},
    {code::kGetMailListReq, &WorldServer::OnGetMailList},
    {code::kGetShopInfoReq, &WorldServer::OnGetShopInfo},
    {code::kBuyShopItemReq, &WorldServer::OnBuyShopItem},
    {code::kGetSignInInfoReq, &WorldServer::OnGetSignInInfo},
    {code::kGetMissionListReq, &WorldServer::OnGetMissionList},
    {code::kGetFriendListReq, &WorldServer::OnGetFriendList},
    {code::kGetFriendRequestsReq, &WorldServer::OnGetFriendRequests},
    {code::kGetStarInChapterReq, &WorldServer::OnGetStarInChapter},
    {code::kGetChapterBoxReq, &WorldServer::OnGetChapterBox},
    {code::kGetLineUpReq, &WorldServer::OnGetLineUp},
    {code::kGetActivityListReq, &WorldServer::OnGetActivityList},
    {code::kGetWaresListReq, &WorldServer::OnGetWaresList},
    {code::kGuildTopListReq, &WorldServer::OnGuildTopList},
    {code::kGuildPveInfoReq, &WorldServer::OnGuildPveInfo},
    {code::kWorldBossInfoReq, &WorldServer::OnWorldBossInfo},
    {code::kWorldBossTopListReq, &WorldServer::OnWorldBossTopList},
    {code::kWorldBossCleanCdReq, &WorldServer::OnWorldBossCleanCd},
    {code::kGuildAuctionInfoReq, &WorldServer::OnGuildAuctionInfo},
    {code::kGuildChapterTopListReq, &WorldServer::OnGuildChapterTopList},
    {code::kGuildOpenRedBonusReq, &WorldServer::OnGuildOpenRedBonus},
    {code::kGuildAuctionRecordsReq, &WorldServer::OnGuildAuctionRecords},
    {code::kGuildChapterHurtTopListReq, &WorldServer::OnGuildChapterHurtTopList},
    {code::kGuildAuctionBidReq, &WorldServer::OnGuildAuctionBid},
    {code::kGuildAuctionAllotReq, &WorldServer::OnGuildAuctionAllot},
    {code::kGuildInheritReq, &WorldServer::OnGuildInherit},
    {code::kWorldBossSingleTopListReq, &WorldServer::OnWorldBossSingleTopList},
    {code::kFieldUpgradeInfoReq, &WorldServer::OnFieldUpgradeInfo},
    {code::kFieldUpgradeAttributeReq, &WorldServer::OnFieldUpgradeAttribute},
    {code::kFieldUpgradeFormationReq, &WorldServer::OnFieldUpgradeFormation},
    {code::kBuyAutoFightReq, &WorldServer::OnBuyAutoFight},
    {code::kBuyCharPlaceReq, &WorldServer::OnBuyCharPlace},
    {code::kPvpHeartbeatReq, &WorldServer::OnPvpHeartbeat},
    {code::kPveMopUpReq, &WorldServer::OnPveMopUp},
    {code::kPveAcceptTrophyReq, &WorldServer::OnPveAcceptTrophy},
    {code::kBuyBattleCountReq, &WorldServer::OnBuyBattleCount},
    {code::kUpdateNewbieGuideReq, &WorldServer::OnUpdateNewbieGuide},

    {code::kPlayerUpdateDataReq, &WorldServer::OnPlayerUpdateData},
    {code::kCodeExchangeReq, &WorldServer::OnCodeExchange},
    {code::kQuerySelfInfoReq, &WorldServer::OnQuerySelfInfo},
    {code::kOpenShopReq, &WorldServer::OnOpenShop},

    {code::kGetChatCacheReq, &WorldServer::OnGetChatCache},
    {code::kAddFeedbackReq, &WorldServer::OnAddFeedback},
    {code::kGetFeedbackListReq, &WorldServer::OnGetFeedbackList},
    {code::kReadMailReq, &WorldServer::OnReadMail},
    {code::kMailActionReq, &WorldServer::OnMailAction},
    {code::kSearchFriendReq, &WorldServer::OnSearchFriend},
    {code::kAddFriendReq, &WorldServer::OnAddFriend},
    {code::kDeleteFriendReq, &WorldServer::OnDeleteFriend},
    {code::kAcceptFriendReq, &WorldServer::OnAcceptFriend},
    {code::kFightWithFriendReq, &WorldServer::OnFightWithFriend},
    {code::kAcceptFriendBonusReq, &WorldServer::OnAcceptFriendBonus},
    {code::kFlushShopReq, &WorldServer::OnFlushShop},
    {code::kSignInAwardReq, &WorldServer::OnSignInAward},
    {code::kMissionReceiveReq, &WorldServer::OnMissionReceive},
    {code::kGoldExchangeReq, &WorldServer::OnGoldExchange},
    {code::kBuyEnergyReq, &WorldServer::OnBuyEnergy},
    {code::kGetRechargeOrderIdReq, &WorldServer::OnGetRechargeOrderId},

    {code::kSetLineUpReq, &WorldServer::OnSetLineUp},
    {code::kPvpRankingRefreshReq, &WorldServer::OnPvpRankingRefresh},

    {code::kUpgradeEquipReq, &WorldServer::OnUpgradeEquip},
    {code::kForgeEquipReq, &WorldServer::OnForgeEquip},
    {code::kEquipCharReq, &WorldServer::OnEquipChar},
    {code::kUpgradeSkillReq, &WorldServer::OnUpgradeSkill},
    {code::kGodWeaponUpgradeReq, &WorldServer::OnGodWeaponUpgrade},

    {code::kGetEnergyReq, &WorldServer::OnGetEnergy},
    {code::kLimitTimeHeroReq, &WorldServer::OnLimitTimeHeroes},
    {code::kActivityRouletteReq, &WorldServer::OnActivityRoulette},

    {code::kPvpRankingGetRankListReq, &WorldServer::OnPvpRankingGetRankList},
    {code::kPvpRankingBuyChanceReq, &WorldServer::OnPvpRankingBuyChance},
    {code::kPvpRankingResetCdReq, &WorldServer::OnPvpRankingResetCd},
    {code::kPvpRankingListReplaysReq, &WorldServer::OnPvpRankingListReplays},
    {code::kPvpRankingGetReplayInfoReq, &WorldServer::OnPvpRankingGetReplayInfo},
    {code::kPvpGetSelfInfoReq, &WorldServer::OnPvpGetSelfInfo},
    {code::kPvpCancelWaitReq, &WorldServer::OnPvpCancelWait},

    {code::kUseItemReq, &WorldServer::OnUseItem},
    {code::kCharacterAddExpReq, &WorldServer::OnCharacterAddExp},
    {code::kGetRouletteListReq, &WorldServer::OnRecruitRouletteList},
    {code::kPlayRouletteReq, &WorldServer::OnRecruitDraw},
    {code::kGetMapRouletteCountReq, &WorldServer::OnMapRouletteCount},

    {code::kGetTourInfoReq, &WorldServer::OnGetTourInfo},
    {code::kTourInfoResetReq, &WorldServer::OnTourInfoReset},
    {code::kGetTourEnemyInfoReq, &WorldServer::OnGetTourEnemyInfo},
    {code::kGetTourChanceCardInfoReq, &WorldServer::OnGetTourChanceCardInfo},
    {code::kTourUseChanceCardReq, &WorldServer::OnTourUseChanceCard},
    {code::kTourOpenBoxReq, &WorldServer::OnTourOpenBox},
    {code::kGetTrialInfoReq, &WorldServer::OnGetTrialInfo},

    {code::kGuildListReq, &WorldServer::OnGuildList},
    {code::kGuildJoinReq, &WorldServer::OnGuildJoin},
    {code::kGuildCreateReq, &WorldServer::OnGuildCreate},
    {code::kGuildLeaveReq, &WorldServer::OnGuildLeave},
    // Later rows win: the world's guild information over the fixed one above.
    {code::kGuildInfoReq, &WorldServer::OnGuildInfoOfWorld},
    {code::kGuildTributeReq, &WorldServer::OnGuildTribute},
    {code::kGuildTaskListReq, &WorldServer::OnGuildTaskList},
    {code::kGuildTaskActionReq, &WorldServer::OnGuildTaskAction},
    {code::kGuildMemberListReq, &WorldServer::OnGuildMemberList},
    {code::kGuildRequestsListReq, &WorldServer::OnGuildRequestsList},
    {code::kGuildMemberOptionReq, &WorldServer::OnGuildMemberOption},
    {code::kGuildSettingReq, &WorldServer::OnGuildSetting},

    {code::kFieldFillReq, &WorldServer::OnFieldFill},

    {code::kUpgradeCharacterGradeReq, &WorldServer::OnUpgradeCharacterGrade},
    {code::kUpgradeCharacterStarReq, &WorldServer::OnUpgradeCharacterStar},
    {code::kForgeCharReq, &WorldServer::OnForgeChar},
};

// Reads past the three numbers and four texts that open the register, change-password and login
// requests. Those handlers ignore the result and test r.ok() once, after their last field.
bool SkipClientInfo(BodyReader& r) {
    r.U32();
    r.U32();
    r.U32();
    for (int i = 0; i < 4; ++i) r.Str();
    return r.ok();
}

WorldServer::WorldServer(World world) : world_(std::move(world)), random_(std::random_device{}()) {
    // The registered lambdas hold this, so the server has to stay at its address once it is
    // constructed.
    for (const Row& row : kRows) {
        Reply reply = row.reply;
        On(row.code, [this, reply](Session& s, const Message& m) { (this->*reply)(s, m); });
    }
}

// The thread is joined before the members its handlers use go.
WorldServer::~WorldServer() { Stop(); }

// The base class stops first, so no handler changes the accounts during the last write. That write
// saves changes still waiting for their interval. A second call, such as the destructor's after an
// explicit Stop, finds the flag cleared and writes nothing.
void WorldServer::Stop() {
    ScriptedServer::Stop();
    if (accountsDirty_) WriteAccounts();
}

namespace {

// A steady clock, so setting the system time neither stretches nor cuts the wait between account
// writes or the registration window.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What a connection may send before its game login: the login server's dialogue and the game
// login itself.
bool BeforeGameLogin(uint16_t code) {
    switch (code) {
        case code::kTouchReq:
        case code::kRegisterReq:
        case code::kChangePasswordReq:
        case code::kCheckDeviceRegReq:
        case code::kPreLoginReq:
        case code::kLoginReq:
        case code::kLoginGameReq:
        case code::kLogoutNotify:
            return true;
        default:
            return false;
    }
}

}  // namespace

// inGame_ is filled by Sent and emptied by Closed, so a connection has to repeat the game login
// after reconnecting. A refusal is only counted here.
bool WorldServer::Admits(const Message& m) {
    if (BeforeGameLogin(m.code) || inGame_.count(m.connection)) return true;
    ++refusedRequests_;
    return false;
}

// A game login answered with success (by the world's rule or a test's) lets the connection in.
void WorldServer::Sent(int connection, uint16_t code, const Bytes& payload) {
    // The first payload byte is the status. OnLoginGame writes 0 with the player record, 1 for an
    // unknown token and 3 for an update list, so only the first of these lets the connection in.
    if (code == code::kLoginGameRes && !payload.empty() && payload[0] == 0) inGame_.insert(connection);
}

// Clears what is kept by connection number, so that a later connection with the same number
// inherits no login, challenge or registration count. tokens_ stays, because OnLoginGame looks a
// token up by its value, whichever connection received it.
void WorldServer::Closed(int connection) {
    inGame_.erase(connection);
    challenges_.erase(connection);
    registrations_.erase(connection);
}

// Each byte is the low eight bits of one draw. The blocks serve as login challenges, as halves of
// a token and as the digests of guest accounts.
std::array<uint8_t, 16> WorldServer::RandomBlock() {
    std::array<uint8_t, 16> b;
    for (auto& x : b) x = static_cast<uint8_t>(random_());
    return b;
}

// Compares names byte for byte and returns null if none matches. The pointer leads into the
// accounts vector, so it must not be used after an account has been added.
WorldAccount* WorldServer::Find(const std::string& name) {
    for (WorldAccount& a : world_.accounts)
        if (a.name == name) return &a;
    return nullptr;
}

// The path is set first because LoadAccounts reads it. After a failure it is cleared again, which
// turns SaveAccounts into a no-op: the server goes on with its accounts in memory only. The error
// pointer may be null here.
bool WorldServer::SetAccountStore(const std::string& path, std::string* error) {
    storePath_ = path;
    std::string why;
    if (LoadAccounts(&why)) return true;
    // Not written over: the file stays as it was for whoever mends it.
    storePath_.clear();
    if (error) *error = path + ": " + why;
    return false;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The line of a byte offset in a text (1 first).
size_t LineOf(const std::string& text, size_t offset) {
    return 1 +
           static_cast<size_t>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

}  // namespace

// Takes the file whole or not at all: entries are gathered in a separate list and reach the world
// only after the last one has passed. On failure the reason goes to *error, which must not be
// null.
bool WorldServer::LoadAccounts(std::string* error) {
    std::ifstream in(storePath_, std::ios::binary);
    if (!in) return true;  // none yet
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    rapidjson::Document d;
    d.Parse(text.c_str(), text.size());
    if (d.HasParseError()) {
        *error = "line " + std::to_string(LineOf(text, d.GetErrorOffset())) + ": not a JSON document";
        return false;
    }
    if (!d.IsObject() || !d.HasMember("accounts") || !d["accounts"].IsArray()) {
        *error = "no \"accounts\" list";
        return false;
    }
    std::vector<WorldAccount> read;
    size_t index = 0;
    for (auto& a : d["accounts"].GetArray()) {
        ++index;
        const std::string entry = "account " + std::to_string(index);
        if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString() || !a.HasMember("digest") ||
            !a["digest"].IsString()) {
            *error = entry + ": needs a \"name\" and a \"digest\" text";
            return false;
        }
        const std::string hex(a["digest"].GetString(), a["digest"].GetStringLength());
        WorldAccount acc;
        acc.name.assign(a["name"].GetString(), a["name"].GetStringLength());
        // The length is checked before the loop, so the index 2 * i + 1 stays inside the text.
        // Each pair of digits makes one byte: "a7" gives 10 * 16 + 7 = 167. A character that is no
        // hex digit ends the loop and the entry is refused below.
        bool digits = hex.size() == 2 * acc.digest.size();
        for (size_t i = 0; digits && i < acc.digest.size(); ++i) {
            const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
            digits = high >= 0 && low >= 0;
            acc.digest[i] = static_cast<uint8_t>(high * 16 + low);
        }
        if (!digits) {
            *error = entry + " (" + acc.name + "): the digest is not 32 hex digits";
            return false;
        }
        read.push_back(acc);
    }
    // The file wins over the world's own account of the same name, and names new to the world are
    // added. World accounts that the file does not mention stay. If a name stands twice in the
    // file, the later entry holds.
    for (const WorldAccount& acc : read) {
        if (WorldAccount* old = Find(acc.name)) {
            *old = acc;
        } else {
            world_.accounts.push_back(acc);
        }
    }
    return true;
}

// Writes at once if the last write is long enough ago, otherwise posts one write for the end of
// the interval. Changes made while that write is due only set the dirty flag and go out with it,
// so a burst of registrations costs one file write. Without a store path nothing is marked or
// written.
void WorldServer::SaveAccounts() {
    if (storePath_.empty()) return;
    accountsDirty_ = true;
    if (accountWriteDue_) return;
    // What is left of the interval. Were it 1000 ms, a write at 5000 and a change at 5300 would
    // leave 700 ms to wait; zero or less means the write can happen now.
    const int64_t wait = lastAccountWrite_ + kAccountWriteIntervalMs - SteadyMs();
    if (wait <= 0) {
        WriteAccounts();
        return;
    }
    accountWriteDue_ = true;
    Post(
        [this] {
            // Cleared first, so that the next change can schedule a write of its own.
            accountWriteDue_ = false;
            if (accountsDirty_) WriteAccounts();
        },
        static_cast<int>(wait));
}

// Rewrites the whole account list. The time is noted at the start, so the interval runs from the
// beginning of one write to the next, and an attempt that fails counts as well.
void WorldServer::WriteAccounts() {
    accountsDirty_ = false;
    lastAccountWrite_ = SteadyMs();
    ++accountWrites_;
    std::string text = "{\"accounts\": [";
    for (size_t i = 0; i < world_.accounts.size(); ++i) {
        const WorldAccount& a = world_.accounts[i];
        std::string name;
        // The cast keeps the bytes of UTF-8 names: where char is signed they are negative and
        // would compare as smaller than a space.
        for (char c : a.name)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= ' ') name += c;
        text += (i ? ", " : "") + std::string("{\"name\": \"") + name + "\", \"digest\": \"" +
                Hex(a.digest.data(), a.digest.size()) + "\"}";
    }
    text += "]}\n";
    // Written beside the target and renamed over it, so a failed write keeps the old file; owner
    // only whatever the umask, since the digests log in.
    const std::string temp = storePath_ + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // The mode given to open applies only to a file it creates. A temporary file left from an
    // earlier run would keep its old mode without this call.
    bool ok = fchmod(fd, 0600) == 0;
    // write may take only part of the text, so the loop goes on from the bytes done. An
    // interrupted call is repeated, and a result of 0 ends the loop as a failure instead of
    // spinning.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so the final name does not come to point at text that
    // has not reached the disk. In both lines the call stands left of ok, so it also runs after an
    // earlier failure and the descriptor is closed in every case.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), storePath_.c_str()) != 0) unlink(temp.c_str());
}

void WorldServer::OnTouch(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U16(static_cast<uint32_t>(world_.servers.size()));
    for (const auto& e : world_.servers) w.U32(e.id).Str(e.name).U8(e.status);
    w.Str(world_.notice).U8(1).Str(world_.serverListText);
    s.Reply(code::kServerListRes, w.Take());
}

// The registration's bind state: a quick registration makes a device account, bound to no name
// and password (the login scene closes its quick-registration popup on it); a named one is bound.
constexpr uint16_t kDeviceAccount = 0;
constexpr uint16_t kBoundAccount = 1;

// Mode 0 makes a guest account with a generated name and digest; any other mode needs a name not
// yet taken and a digest of 16 bytes. A request that cannot be read is answered with 255 before it
// touches the registration count.
void WorldServer::OnRegister(Session& s, const Message& m) {
    BodyReader r(m.payload);
    SkipClientInfo(r);
    uint32_t mode = r.U8();
    std::string name = r.Str();
    Bytes digest = r.Block();
    BodyWriter w;
    if (!r.ok()) {
        s.Reply(code::kRegisterRes, w.U8(255).Str("请求无效").Take());
        return;
    }
    // A connection registering without end would fill the accounts file.
    std::deque<int64_t>& recent = registrations_[s.connection()];
    // The deque holds this connection's registration times, oldest first, so trimming the front
    // leaves the last 60 seconds. A time of 1000 is dropped at 61000 but still counts at 60999.
    const int64_t now = SteadyMs();
    while (!recent.empty() && now - recent.front() >= 60000) recent.pop_front();
    if (static_cast<int>(recent.size()) >= kRegistrationsPerMinute) {
        s.Reply(code::kRegisterRes, w.U8(1).Str(kRegistrationsTooFastText).Take());
        return;
    }
    // Noted before the outcome is known, so an invalid or taken name uses up an attempt too.
    // Requests refused by the limit above are not noted and do not lengthen the wait.
    recent.push_back(now);
    if (mode == 0) {
        WorldAccount acc;
        // Draws names from guest1000 to guest900999 until one is free.
        do {
            acc.name = "guest" + std::to_string(1000 + random_() % 900000);
        } while (Find(acc.name));
        acc.digest = RandomBlock();
        world_.accounts.push_back(acc);
        SaveAccounts();
        // The client sent neither the generated name nor the digest, so this answer carries both.
        // The answer to a named registration leaves them out.
        w.U8(3).U64(nextAccountId_++).Str(acc.name).Raw(acc.digest.data(), 16).U16(kDeviceAccount);
    } else if (name.empty() || digest.size() != 16) {
        w.U8(1).Str("账号或密码无效");
    } else if (Find(name)) {
        w.U8(1).Str("账号已存在");
    } else {
        WorldAccount acc;
        acc.name = name;
        std::copy(digest.begin(), digest.end(), acc.digest.begin());
        world_.accounts.push_back(acc);
        SaveAccounts();
        w.U8(0).U64(nextAccountId_++).U16(kBoundAccount);
    }
    s.Reply(code::kRegisterRes, w.Take());
}

// Replaces the digest of an account whose old digest matches; mode 1 gives it a new name as well.
// The account is changed in place and none is added, so acc stays valid to the end.
void WorldServer::OnChangePassword(Session& s, const Message& m) {
    BodyReader r(m.payload);
    SkipClientInfo(r);
    uint32_t mode = r.U8();
    std::string account = r.Str();
    Bytes digest = r.Block();
    std::string newAccount = r.Str();
    Bytes newDigest = r.Block();
    WorldAccount* acc = Find(account);
    BodyWriter w;
    // The sizes are tested before std::equal and the later copy, which both go through 16 bytes.
    // An unreadable request, an unknown name and a wrong digest all get the same answer.
    if (!r.ok() || !acc || digest.size() != 16 || newDigest.size() != 16 ||
        !std::equal(digest.begin(), digest.end(), acc->digest.begin())) {
        s.Reply(code::kChangePasswordRes, w.U8(1).Str("账号或密码错误").Take());
        return;
    }
    if (mode == 1) {
        // The new name is checked before anything is changed, so a refusal leaves the account as
        // it was. Find also meets the account itself, so its present name counts as taken.
        if (newAccount.empty() || Find(newAccount)) {
            s.Reply(code::kChangePasswordRes, w.U8(1).Str("账号已存在").Take());
            return;
        }
        acc->name = newAccount;
    }
    std::copy(newDigest.begin(), newDigest.end(), acc->digest.begin());
    SaveAccounts();
    s.Reply(code::kChangePasswordRes, w.U8(0).Take());
}

void WorldServer::OnCheckDeviceReg(Session& s, const Message&) {
    s.Reply(code::kCheckDeviceRegRes, BodyWriter().U8(1).Take());
}

void WorldServer::OnPreLogin(Session& s, const Message&) {
    auto challenge = RandomBlock();
    // A repeated pre-login replaces the earlier challenge, so the proof has to be made from the
    // latest one.
    challenges_[s.connection()] = challenge;
    s.Reply(code::kPreLoginRes, BodyWriter().U8(0).Block(challenge.data(), 16).Take());
}

void WorldServer::OnLogin(Session& s, const Message& m) {
    BodyReader r(m.payload);
    SkipClientInfo(r);
    r.Str();  // login text
    r.U32();  // login value
    std::string account = r.Str();
    Bytes proof = r.Block();
    auto challenge = challenges_.find(s.connection());
    const WorldAccount* acc = Find(account);
    bool ok = r.ok() && acc && challenge != challenges_.end() && proof.size() == 16;
    if (ok) {
        // The proof is the MD5 of 32 bytes, the account's digest followed by the challenge. The
        // order matters: the client has to join them the same way.
        uint8_t both[32];
        std::copy(acc->digest.begin(), acc->digest.end(), both);
        std::copy(challenge->second.begin(), challenge->second.end(), both + 16);
        auto expected = Md5Of(both, sizeof both);
        ok = std::equal(proof.begin(), proof.end(), expected.begin());
    }
    // Each attempt uses up its challenge, whether it succeeds or not, so another login needs a new
    // pre-login. The erase has to follow the check above, which still reads the challenge through
    // this iterator.
    if (challenge != challenges_.end()) challenges_.erase(challenge);
    if (!ok) {
        s.Reply(code::kLoginRes, BodyWriter().U8(1).Str("账号或密码错误").Take());
        return;
    }
    // Two random blocks make a token of 32 bytes. It is kept under its hex text, the form
    // OnLoginGame builds from the received bytes to look it up.
    Bytes token;
    for (int i = 0; i < 2; ++i) {
        auto b = RandomBlock();
        token.insert(token.end(), b.begin(), b.end());
    }
    tokens_[Hex(token)] = account;
    BodyWriter w;
    w.U8(0).Block(token.data(), token.size()).Str(Address()).U16(0);
    s.Send(code::kLoginRes, world_.firstSequence, w.Take());
}

// The base URL is joined to the file names as it is, so it has to end in its own slash. An empty
// folder turns the update answer off.
void WorldServer::SetUpdateSource(const std::string& baseUrl, const std::string& folder) {
    updateUrl_ = baseUrl;
    updateFolder_ = folder;
}

// Returns false before writing anything to w, so OnLoginGame can go on with the same writer. Only
// clients below the world's version get a list: at version 5, client 4 does and client 5 does not.
bool WorldServer::WriteUpdateList(uint32_t clientVersion, BodyWriter& w) const {
    if (updateFolder_.empty() || clientVersion >= world_.update.version) return false;
    std::vector<std::string> names = world_.update.files;
    std::error_code ec;
    if (names.empty()) {
        // With ec, a folder that cannot be opened gives an empty range instead of an exception.
        // The names are sorted afterwards because directory order is unspecified; a list given by
        // the world keeps its own order.
        for (const auto& e : std::filesystem::directory_iterator(updateFolder_, ec))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
    }
    std::vector<std::pair<std::string, uint32_t>> files;
    for (const std::string& name : names) {
        const auto size = std::filesystem::file_size(std::filesystem::path(updateFolder_) / name, ec);
        // A listed file whose size cannot be read is left out. The count written below comes from
        // the files that remain, so it agrees with the entries after it.
        if (ec) continue;
        files.emplace_back(name, static_cast<uint32_t>(size));
    }
    if (files.empty()) return false;
    w.U8(3).U32(world_.update.version).U16(static_cast<uint32_t>(files.size()));
    for (const auto& f : files) w.Str(updateUrl_ + f.first).Str(f.first).U32(f.second);
    return true;
}

// Opens with the same seven fields that SkipClientInfo passes over, read here one by one because
// the third number is the client's version.
void WorldServer::OnLoginGame(Session& s, const Message& m) {
    BodyReader r(m.payload);
    r.U32();
    r.U32();
    const uint32_t clientVersion = r.U32();
    for (int i = 0; i < 4; ++i) r.Str();
    Bytes token = r.Block();
    r.U64();
    r.U8();
    if (!r.ok() || !tokens_.count(Hex(token))) {
        s.Reply(code::kLoginGameRes, BodyWriter().U8(1).Str("登录已失效").Take());
        return;
    }
    BodyWriter w;
    // An outdated client gets the update list in place of the player record. It is not let into
    // the game and has to send another game login.
    if (WriteUpdateList(clientVersion, w)) {
        s.Reply(code::kLoginGameRes, w.Take());
        return;
    }
    w.U8(0).Raw(world_.PlayerRecord());
    s.Reply(code::kLoginGameRes, w.Take());
    KeepAlive(s.connection());
}

void WorldServer::OnGetCharList(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(world_.charListVersion).U32(0).U32(0).U32(static_cast<uint32_t>(world_.heroes.size()));
    for (const WorldHero& h : world_.heroes) World::WriteHero(w, h);
    s.Reply(code::kGetCharListRes, w.Take());
}

void WorldServer::OnGetItemList(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(world_.itemListVersion).U32(0).U8(4);
    // Each kind from 0 to 3 is written as a count and then its items, so the position tells the
    // kind and an empty one still writes its 0. Items of kinds 1, 1 and 3 give the counts 0, 2, 0,
    // 1. The count goes first, hence two passes over the items.
    for (uint32_t kind = 0; kind < 4; ++kind) {
        uint32_t n = 0;
        for (const WorldItem& i : world_.items) n += i.kind == kind;
        w.U32(n);
        for (const WorldItem& i : world_.items)
            if (i.kind == kind) w.U32(i.id).U32(i.count).U32(i.param);
    }
    s.Reply(code::kGetItemListRes, w.Take());
}

// Sends no answer and changes nothing; the connection's state goes when Closed is called.
void WorldServer::OnLogout(Session&, const Message&) {}

}  // namespace gs
