// The world server's answers to the battle's popups: the arena defence line-up, the arena list
// refresh and the refill of a stage's tries (a fixed price in diamonds).

#include "tools/gameserver/GsBattlePopupsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kRefilledTries = 3;
constexpr uint32_t kRefillPrice = 20;
constexpr uint32_t kInstanceKinds = 3, kChapters = 16, kSections = 19;

}  // namespace

void WorldServer::OnSetLineUp(Session& s, const Message&) {
    s.Reply(code::kSetLineUpRes, BodyWriter().U8(0).Take());
}

void WorldServer::OnPvpRankingRefresh(Session& s, const Message&) {
    s.Reply(code::kPvpRankingRefreshRes, BodyWriter().U8(0).Take());
}

// Answer 2: not enough diamonds; otherwise the stage's tries are full again.
void WorldServer::OnBuyBattleCount(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t kind = r.U8();
    const uint32_t chapter = r.U8();
    const uint32_t section = r.U8();
    BodyWriter w;
    if (!r.ok() || kind >= kInstanceKinds || chapter >= kChapters || section >= kSections) {
        s.Reply(code::kBuyBattleCountRes, w.U8(1).Str("请求无效").Take());
        return;
    }
    if (world_.diamond < kRefillPrice) {
        s.Reply(code::kBuyBattleCountRes, w.U8(2).Take());
        return;
    }
    world_.diamond -= kRefillPrice;
    w.U8(0).U8(kind).U8(chapter).U8(section).U8(kRefilledTries).U32(kRefillPrice);
    s.Reply(code::kBuyBattleCountRes, w.Take());
}

}  // namespace gs
