// The world server's world-boss replies: the boss with its prize tiers, followed by its running state,
// the damage ranking, the player's own ranking and the cooldown clearing.

#include "tools/gameserver/GsWorldBossCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kBossId = 3001;
constexpr uint32_t kBossAttributes = 13;

}  // namespace

void WorldServer::OnWorldBossInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(1).U8(2).U32(9001).U32(9002);
    w.U32(kBossId).U16(60).U16(5).U16(3);
    for (uint32_t i = 0; i < kBossAttributes; ++i) w.U32(100 + i);
    w.U8(2);
    w.U32(1).U32(1).U8(1).U8(5).U32(0).U32(1000);
    w.U32(2).U32(10).U8(1).U8(4).U32(201).U32(1);
    s.Reply(code::kWorldBossInfoRes, w.Take());

    // The running state follows as a push: ten minutes left, two leaders, 75 % hit points.
    BodyWriter n;
    n.U8(1).U64(600).U32(3).U32(12345);
    n.U8(2).U32(1).Str("ann").U32(90000).U32(2).Str("bob").U32(50000);
    n.Str("raging").U8(75).U64(30).U32(0);
    s.Send(code::kWorldBossInfoNotify, 0, n.Take());
}

void WorldServer::OnWorldBossTopList(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).Str("12-27").U32(kBossId).U32(0).U32(0).Str("").U8(2);
    for (uint32_t i = 0; i < 2; ++i) {
        w.U32(30000 + i).Str(i ? "bob" : "ann").U32(1).U16(40).U32(90000 - 40000 * i).Str("Night Watch");
        w.U32(0).U32(0).U8(1).U32(101 + i).U16(40).U16(3).U16(2).U8(0);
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

void WorldServer::OnWorldBossCleanCd(Session& s, const Message&) {
    s.Reply(code::kWorldBossCleanCdRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
