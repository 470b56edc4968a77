// The world server's world-boss replies: the boss with its prize tiers, followed by its running state,
// the damage ranking, the player's own ranking and the cooldown clearing.

#include "tools/gameserver/GsWorldBossCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

// The key of the boss record that the clearing and the battle send back.
constexpr uint32_t kBossKey = 1;
// The boss is a hero of the sample world's table (its attributes popup needs the definition).
constexpr uint32_t kBossHeroId = 30;
constexpr uint32_t kBossAttributes = 13;
constexpr uint8_t kStateOpen = 1;
constexpr uint64_t kOpenSeconds = 600, kCoolDownSeconds = 30;
constexpr uint32_t kOwnRank = 4, kOwnDamage = 12345, kClearingPrice = 20;

}  // namespace

void WorldServer::OnWorldBossInfo(Session& s, const Message&) {
    BodyWriter w;
    // Its action cards are two of the sample world's cards.
    w.U8(0).U32(kBossKey).U8(2).U32(3001).U32(3002);
    w.U32(kBossHeroId).U16(60).U16(5).U16(3);
    for (uint32_t i = 0; i < kBossAttributes; ++i) w.U32(100 + i);
    w.U8(2);
    w.U32(1).U32(1).U8(1).U8(5).U32(0).U32(1000);
    w.U32(2).U32(10).U8(1).U8(4).U32(201).U32(1);
    s.Reply(code::kWorldBossInfoRes, w.Take());

    PushWorldBossState(s);
}

// Open for ten minutes, two leaders, 75 % hit points, the last hit of the previous event; the
// player's cool-down runs until cleared.
void WorldServer::PushWorldBossState(Session& s) {
    BodyWriter n;
    n.U8(kStateOpen).U64(kOpenSeconds).U32(kOwnRank).U32(kOwnDamage);
    n.U8(2).U32(1).Str("ann").U32(90000).U32(2).Str("bob").U32(50000);
    n.Str("raging").U8(75).U64(worldBossCoolDownCleared_ ? 0 : kCoolDownSeconds).U32(kClearingPrice);
    s.Send(code::kWorldBossInfoNotify, 0, n.Take());
}

void WorldServer::OnWorldBossTopList(Session& s, const Message&) {
    BodyWriter w;
    // Four players: the first three with their line-ups, the fourth on the shared plate.
    const char* const names[] = {"ann", "bob", "carl", "dora"};
    const uint32_t damages[] = {90000, 50000, 30000, 12345};
    w.U8(0).Str("12-27").U32(kBossHeroId).U32(kOwnRank).U32(kOwnDamage).Str("Night Watch").U8(4);
    for (uint32_t i = 0; i < 4; ++i) {
        w.U32(30000 + i).Str(names[i]).U32(1).U16(40).U32(20000 - 1000 * i).Str("Night Watch");
        w.U32(3 - i).U32(damages[i]).U8(1).U32(1 + i).U16(40).U16(3).U16(2).U8(0);
    }
    s.Reply(code::kWorldBossTopListRes, w.Take());
}

// The player's own best fights against the boss, best first, each with the first three heroes.
void WorldServer::OnWorldBossSingleTopList(Session& s, const Message&) {
    const uint32_t damages[] = {52000, 31000};
    const size_t team = world_.heroes.size() < 3 ? world_.heroes.size() : 3;
    BodyWriter w;
    w.U8(0).U8(2);
    for (uint32_t damage : damages) {
        w.U32(world_.playerId).Str(world_.playerName).U32(world_.headId).U16(world_.level).U32(damage);
        w.Str("Night Watch").U32(0).U32(0).U8(static_cast<uint32_t>(team));
        for (size_t i = 0; i < team; ++i) {
            const WorldHero& h = world_.heroes[i];
            w.U32(h.id).U16(h.level).U16(h.grade).U16(h.star);
        }
        w.U8(0);
    }
    s.Reply(code::kWorldBossSingleTopListRes, w.Take());
}

// The clearing is free in the sample world; the state that follows shows it.
void WorldServer::OnWorldBossCleanCd(Session& s, const Message&) {
    worldBossCoolDownCleared_ = true;
    s.Reply(code::kWorldBossCleanCdRes, BodyWriter().U8(0).Take());
    PushWorldBossState(s);
}

}  // namespace gs
