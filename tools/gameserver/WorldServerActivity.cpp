// The activities' claims: a task's reward, a wheel's draw, and the limited-time heroes (their offer,
// the free and paid draws, the chest). The activity list itself is the fixed one of
// WorldServerSocial.cpp; this answers the claims its rows allow.
#include <cstdint>

#include "tools/gameserver/GsActivityCodes.h"
#include "tools/gameserver/GsWire.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {
constexpr uint8_t kRefused = 2;
// The claimable rows of the listed activities: the wheel (activity 2), the accumulation
// (activity 3) and the level gifts (activity 5); each lists its tasks as ten times its id.
struct Claim {
    uint32_t activityId;
    uint32_t taskId;
    uint32_t diamonds;
    uint32_t gold;
};
constexpr Claim kClaims[] = {{2, 20, 3, 0}, {3, 30, 0, 100}, {5, 50, 0, 200}};

// The limited-time heroes (activity 4): three heroes the sample player does not own, a free draw
// every hour, paid draws, ten points a draw and a chest at twenty points.
constexpr uint32_t kLimitTimeActivity = 4;
constexpr uint32_t kLimitTimeHeroes[] = {4, 5, 6};
constexpr uint32_t kChestTask = 41;
constexpr uint32_t kChestScore = 20;
constexpr uint32_t kPointsPerDraw = 10;
constexpr uint32_t kDrawPrice = 100;
constexpr uint32_t kFreeWaitSeconds = 3600;
constexpr uint64_t kActivitySecondsLeft = 3 * 24 * 3600;
constexpr uint8_t kFreeDraw = 1, kPaidDraw = 2;
constexpr uint16_t kTaskOpen = 1, kTaskClaimable = 2, kTaskClaimed = 3;
constexpr uint8_t kGold = 5, kHeroFragment = 2;

void RewardList(BodyWriter& w, uint8_t kind, uint32_t id, uint32_t count) {
    w.U8(1).U8(kind).U32(id).U32(count);
}
}  // namespace

void WorldServer::OnGetEnergy(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t activityId = r.U32();
    const uint32_t taskId = r.U32();
    if (r.ok() && activityId == kLimitTimeActivity && taskId == kChestTask) {
        if (limitTimeHeroes_.score < kChestScore || limitTimeHeroes_.chestClaimed) {
            s.Reply(code::kGetEnergyRes, BodyWriter().U8(kRefused).Take());
            return;
        }
        limitTimeHeroes_.chestClaimed = true;
        s.Reply(code::kGetEnergyRes, BodyWriter().U8(0).U32(0).U32(50).U32(0).U16(0).Take());
        WriteLimitTimeHeroState(s);
        return;
    }
    for (const Claim& claim : kClaims) {
        if (!r.ok() || claim.activityId != activityId || claim.taskId != taskId) continue;
        // energy, diamonds, gold, then no further rewards
        s.Reply(code::kGetEnergyRes,
                BodyWriter().U8(0).U32(0).U32(claim.diamonds).U32(claim.gold).U16(0).Take());
        return;
    }
    s.Reply(code::kGetEnergyRes, BodyWriter().U8(kRefused).Take());
}

void WorldServer::OnLimitTimeHeroes(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0);
    // prizes: a heading and its lines
    w.U8(2);
    w.Str("排名奖励").U8(2).Str("第1名：英雄林风").Str("第2-3名：钻石500");
    w.Str("积分奖励").U8(1).Str("20积分：钻石50");
    w.U8(static_cast<uint8_t>(sizeof kLimitTimeHeroes / sizeof kLimitTimeHeroes[0]));
    for (uint32_t hero : kLimitTimeHeroes) w.U32(hero);
    s.Reply(code::kLimitTimeHeroRes, w.Take());
    WriteLimitTimeHeroState(s);
}

void WorldServer::WriteLimitTimeHeroState(Session& s) {
    const LimitTimeHeroState& st = limitTimeHeroes_;
    const uint16_t chest = st.chestClaimed           ? kTaskClaimed
                           : st.score >= kChestScore ? kTaskClaimable
                                                     : kTaskOpen;
    BodyWriter w;
    w.U64(kActivitySecondsLeft).U32(st.freeWaitSeconds).U32(kDrawPrice);
    w.U32(kChestTask);
    RewardList(w, kGold, 0, 5000);
    w.U16(chest).U32(st.freeDraws).Str("每次抽取获得10积分，积分越高排名越靠前");
    // own place counted from 0, then the ranking: place, name, score; then the ranking mode
    const uint32_t rivalScore = 30;
    const bool ahead = st.score > rivalScore;
    w.U32(ahead ? 0 : 1).U32(st.score);
    w.U8(2);
    if (ahead) w.U32(0).Str(world_.playerName).U32(st.score);
    w.U32(ahead ? 1 : 0).Str("Dawn").U32(rivalScore);
    if (!ahead) w.U32(1).Str(world_.playerName).U32(st.score);
    w.U8(1);
    s.Send(code::kLimitTimeHeroNotify, 0, w.Take());
}

void WorldServer::OnActivityRoulette(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t activityId = r.U32();
    const uint8_t kind = r.U8();
    LimitTimeHeroState& st = limitTimeHeroes_;
    const bool free = kind == kFreeDraw && st.freeDraws > 0;
    if (!r.ok() || activityId != kLimitTimeActivity || (kind != kPaidDraw && !free)) {
        s.Reply(code::kActivityRouletteRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    if (free) {
        --st.freeDraws;
        st.freeWaitSeconds = kFreeWaitSeconds;
    }
    st.score += kPointsPerDraw;
    BodyWriter w;
    w.U8(0);
    RewardList(w, kHeroFragment, kLimitTimeHeroes[st.score / kPointsPerDraw % 3], 5);
    s.Reply(code::kActivityRouletteRes, w.Take());
    WriteLimitTimeHeroState(s);
}

}  // namespace gs
