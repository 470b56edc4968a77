// The bag's sale and the hero experience feed, on the sample world's bag and heroes. Both are
// answered only when the world describes what may be traded: a world without it keeps such a
// request in flight (the protocol tests rely on that).
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsRecruitCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint8_t kUsageSell = 1;
constexpr uint32_t kGoldKind = 5;
constexpr uint8_t kRefusedWithText = 3;

WorldItem* Held(std::vector<WorldItem>& items, uint32_t kind, uint32_t id) {
    for (WorldItem& i : items)
        if (i.kind == kind && i.id == id) return &i;
    return nullptr;
}

}  // namespace

void WorldServer::PushItems(Session& s, const std::vector<WorldItem>& changed) {
    BodyWriter w;
    w.U8(0).U32(world_.itemListVersion).U16(static_cast<uint32_t>(changed.size()));
    for (const WorldItem& i : changed) w.U8(i.kind).U32(i.id).U32(0).U32(i.count).U32(i.param);
    s.Send(code::kPlayerItemNotify, 0, w.Take());
}

// u8 usage, u32 item-list version, u8 kind, u32 id, u32 count. A sale of what the bag holds and the
// world prices: result 0, the new version, the entry's kind, id, 0, count left and param, then
// u8 n rewards {u8 kind, u32 id, u32 count} (the gold). Anything else is refused with a text.
void WorldServer::OnUseItem(Session& s, const Message& m) {
    if (!world_.bagTrade.present) return;
    BodyReader r(m.payload);
    const uint32_t usage = r.U8();
    r.U32();
    const uint32_t kind = r.U8();
    const uint32_t id = r.U32();
    const uint32_t count = r.U32();
    if (!r.ok()) return;
    if (usage != kUsageSell) return;  // using an item is not described by any world yet
    WorldItem* held = Held(world_.items, kind, id);
    const WorldItemPrice* price = world_.bagTrade.Sell(kind, id);
    BodyWriter w;
    if (!price) {
        s.Reply(code::kUseItemRes, w.U8(kRefusedWithText).Str("该物品不能出售").Take());
        return;
    }
    if (!held || count == 0 || held->count < count) {
        s.Reply(code::kUseItemRes, w.U8(kRefusedWithText).Str("物品数量不足").Take());
        return;
    }
    held->count -= count;
    const uint64_t gold = static_cast<uint64_t>(price->value) * count;
    world_.gold += gold;
    ++world_.itemListVersion;
    w.U8(0).U32(world_.itemListVersion).U8(kind).U32(id).U32(0).U32(held->count).U32(held->param);
    w.U8(1).U8(kGoldKind).U32(0).U32(gold > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(gold));
    s.Reply(code::kUseItemRes, w.Take());
}

// u32 hero, u16 n, n x {u8 kind, u32 id, u32 count}: every material must be an experience item the
// bag holds enough of. The hero's experience rises (a full level's worth raises the level); the
// changed hero and bag entries are pushed, then the bare result.
void WorldServer::OnCharacterAddExp(Session& s, const Message& m) {
    if (!world_.bagTrade.present) return;
    BodyReader r(m.payload);
    const uint32_t heroId = r.U32();
    const uint32_t n = r.U16();
    std::vector<WorldItem> used;
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        WorldItem item;
        item.kind = r.U8();
        item.id = r.U32();
        item.count = r.U32();
        used.push_back(item);
    }
    if (!r.ok()) return;
    WorldHero* hero = nullptr;
    for (WorldHero& h : world_.heroes)
        if (h.id == heroId) hero = &h;
    uint64_t gained = 0;
    bool valid = hero && !used.empty();
    for (const WorldItem& item : used) {
        const WorldItemPrice* exp = world_.bagTrade.Exp(item.kind, item.id);
        WorldItem* held = Held(world_.items, item.kind, item.id);
        if (!exp || !held || item.count == 0 || held->count < item.count) valid = false;
        if (exp) gained += static_cast<uint64_t>(exp->value) * item.count;
    }
    if (!valid) {
        s.Reply(code::kCharacterAddExpRes, BodyWriter().U8(kRefusedWithText).Str("经验道具不足").Take());
        return;
    }
    std::vector<WorldItem> changed;
    for (const WorldItem& item : used) {
        WorldItem* held = Held(world_.items, item.kind, item.id);
        held->count -= item.count;
        changed.push_back(*held);
    }
    uint64_t exp = hero->exp + gained;
    while (hero->expMax > 0 && exp >= hero->expMax) {
        exp -= hero->expMax;
        ++hero->level;
    }
    hero->exp = exp > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(exp);
    ++world_.itemListVersion;
    ++world_.charListVersion;
    PushItems(s, changed);
    BodyWriter c;
    c.U8(0).U32(world_.charListVersion);
    World::WriteHero(c, *hero);
    s.Send(code::kPlayerCharacterNotify, 0, c.Take());
    s.Reply(code::kCharacterAddExpRes, BodyWriter().U8(0).Take());
}

}  // namespace gs
