// The recruitment roulettes of the sample world: the list, the draws (gold for roulette 1,
// diamonds for the others, free draws while the roulette has them) and the map recruitment
// count. A world without roulettes keeps the canned answers of the social block.
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsRecruitCodes.h"
#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kGoldRoulette = 1, kFirstMapRoulette = 3;
constexpr uint32_t kHeroKind = 4;
constexpr uint32_t kMostDraws = 10;
constexpr uint8_t kNoGold = 1, kNoDiamonds = 2, kRefusedWithText = 3;

void WriteRoulette(BodyWriter& w, const WorldRoulette& r) {
    w.U32(r.id).Str(r.name).U16(r.reportKind).U16(r.freePerDay).U16(r.freeLeft).U64(r.refillSeconds);
    w.U32(r.nextFreeSeconds).U8(r.locked).U8(0).U32(r.price).U8(0).U32(r.tenPrice);
    w.U8(static_cast<uint32_t>(r.heroIds.size()));
    for (uint32_t id : r.heroIds) w.U32(id);
    w.U16(r.drawMark);
}

}  // namespace

void WorldServer::OnRecruitRouletteList(Session& s, const Message& m) {
    const std::vector<WorldRoulette>& list = world_.recruit.roulettes;
    if (list.empty()) {
        OnGetRouletteList(s, m);
        return;
    }
    BodyWriter w;
    w.U8(0).U16(static_cast<uint32_t>(list.size()));
    for (const WorldRoulette& r : list) WriteRoulette(w, r);
    s.Reply(code::kGetRouletteListRes, w.Take());
}

// u32 roulette, u16 count, u8 free. Result 0, u32 roulette, the name, u16 free draws left, u64
// refill seconds, u32 next free seconds, u16 draw mark, u8 n rewards {u8 kind, u32 id, u32 count}:
// the roulette's rewards in turn. The new heroes and items are pushed after the reply, so that the
// client still tells a hero it did not own before.
void WorldServer::OnRecruitDraw(Session& s, const Message& m) {
    if (world_.recruit.roulettes.empty()) {
        OnPlayRoulette(s, m);
        return;
    }
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    const uint32_t count = r.U16();
    const bool free = r.U8() != 0;
    if (!r.ok()) return;
    WorldRoulette* roulette = nullptr;
    for (WorldRoulette& x : world_.recruit.roulettes)
        if (x.id == id) roulette = &x;
    BodyWriter w;
    if (!roulette || roulette->locked || count == 0 || count > kMostDraws) {
        s.Reply(code::kPlayRouletteRes, w.U8(kRefusedWithText).Str("无法招募").Take());
        return;
    }
    // The world does not count the wait down: once taken, the next free draw stays ahead.
    const bool takesFree = free && count == 1 && roulette->freeLeft > 0 && roulette->nextFreeSeconds == 0;
    const uint64_t cost = takesFree             ? 0
                          : count == kMostDraws ? roulette->tenPrice
                                                : static_cast<uint64_t>(roulette->price) * count;
    if (roulette->id == kGoldRoulette) {
        if (world_.gold < cost) {
            s.Reply(code::kPlayRouletteRes, w.U8(kNoGold).Take());
            return;
        }
        world_.gold -= cost;
    } else {
        if (world_.diamond < cost) {
            s.Reply(code::kPlayRouletteRes, w.U8(kNoDiamonds).Take());
            return;
        }
        world_.diamond -= static_cast<uint32_t>(cost);
    }
    if (takesFree) {
        --roulette->freeLeft;
        roulette->nextFreeSeconds = roulette->freeInterval;
    }
    roulette->drawMark = 1;
    if (roulette->id >= kFirstMapRoulette) ++world_.recruit.mapCount;
    std::vector<WorldItem> rewards;
    for (uint32_t i = 0; i < count && !roulette->rewards.empty(); ++i) {
        rewards.push_back(roulette->rewards[roulette->nextReward]);
        roulette->nextReward = (roulette->nextReward + 1) % roulette->rewards.size();
    }
    w.U8(0).U32(roulette->id).Str(roulette->name).U16(roulette->freeLeft).U64(roulette->refillSeconds);
    w.U32(roulette->nextFreeSeconds).U16(roulette->drawMark).U8(static_cast<uint32_t>(rewards.size()));
    for (const WorldItem& x : rewards) w.U8(x.kind).U32(x.id).U32(x.count);
    s.Reply(code::kPlayRouletteRes, w.Take());

    std::vector<WorldItem> changed;
    for (const WorldItem& x : rewards) {
        if (x.kind == kHeroKind) {
            bool owned = false;
            for (const WorldHero& h : world_.heroes) owned = owned || h.id == x.id;
            if (owned) continue;
            WorldHero hero;
            hero.id = x.id;
            world_.heroes.push_back(hero);
            ++world_.charListVersion;
            BodyWriter c;
            c.U8(0).U32(world_.charListVersion);
            World::WriteHero(c, hero);
            s.Send(code::kPlayerCharacterNotify, 0, c.Take());
        } else if (x.kind < kHeroKind) {
            WorldItem* held = nullptr;
            for (WorldItem& i : world_.items)
                if (i.kind == x.kind && i.id == x.id) held = &i;
            if (!held) {
                world_.items.push_back({x.kind, x.id, 0, 0});
                held = &world_.items.back();
            }
            held->count += x.count;
            changed.push_back(*held);
        }
    }
    if (!changed.empty()) {
        ++world_.itemListVersion;
        PushItems(s, changed);
    }
}

// Result 0 and u32 map recruitment count.
void WorldServer::OnMapRouletteCount(Session& s, const Message&) {
    s.Reply(code::kGetMapRouletteCountRes, BodyWriter().U8(0).U32(world_.recruit.mapCount).Take());
}

}  // namespace gs
