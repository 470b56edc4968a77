// The world server's magnetic-field upgrades, the auto-fight and seat purchases and the tip push.
// Prices and the field's state come from the world description; purchases spend the player's diamonds.

#include <utility>

#include "tools/gameserver/GsFieldCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kFieldAttributes = 5;
constexpr uint32_t kActivationGain = 1;  // points one activation adds to its attribute
constexpr uint32_t kFormationTop = 9;
constexpr uint32_t kSeats = 16;  // bits of the seat mask
enum FillMode : uint32_t { kFillPlace = 0, kFillTakeOut = 1, kFillMove = 2 };

void FieldBlock(BodyWriter& w, const WorldField& f) {
    w.U32(f.values[0]).U32(f.values[1]).U32(f.values[2]).U8(f.points).U8(f.formation);
}

}  // namespace

void WorldServer::OnFieldUpgradeInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0);
    FieldBlock(w, world_.field);
    s.Reply(code::kFieldUpgradeInfoRes, w.Take());
}

// Mode 0 spends an upgrade point, mode 1 the field's diamond price.
void WorldServer::OnFieldUpgradeAttribute(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t index = r.U8();
    uint32_t mode = r.U8();
    WorldField& f = world_.field;
    BodyWriter w;
    if (!r.ok() || index >= kFieldAttributes || mode > 1) {
        s.Reply(code::kFieldUpgradeAttributeRes, w.U8(3).Str("请求无效").Take());
        return;
    }
    if (mode == 0 && f.points == 0) {
        s.Reply(code::kFieldUpgradeAttributeRes, w.U8(1).Take());
        return;
    }
    if (mode == 1 && world_.diamond < f.diamondPrice) {
        s.Reply(code::kFieldUpgradeAttributeRes, w.U8(2).Take());
        return;
    }
    if (mode == 0) {
        --f.points;
    } else {
        world_.diamond -= f.diamondPrice;
    }
    if (index < f.values.size()) ++f.values[index];
    f.attributes[index] += kActivationGain;
    // The answer carries the points gained; the attribute's new level comes with the record.
    PushPlayerRecord(s);
    w.U8(0).U8(index).U8(mode).U8(kActivationGain);
    FieldBlock(w, f);
    s.Reply(code::kFieldUpgradeAttributeRes, w.Take());
}

// A bare result: one upgrade point raises the formation, up to its top.
void WorldServer::OnFieldUpgradeFormation(Session& s, const Message&) {
    WorldField& f = world_.field;
    BodyWriter w;
    if (f.formation >= kFormationTop) {
        w.U8(3).Str("阵法已满级");
    } else if (f.points == 0) {
        w.U8(1);
    } else {
        --f.points;
        ++f.formation;
        w.U8(0);
        PushPlayerRecord(s);  // the new level, ahead of the answer the client plays it on
    }
    s.Reply(code::kFieldUpgradeFormationRes, w.Take());
}

// A hero placed in a slot (mode 0), a slot emptied (1) or a hero moved onto another slot,
// swapping with whoever stands there (2). The record is pushed before the bare result, so the
// client's pages are rebuilt from the new placement.
void WorldServer::OnFieldFill(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t slot = r.U8(), hero = r.U32(), mode = r.U8(), other = r.U8();
    r.U32();  // the hero the client saw at the other slot; the server's own placement decides
    auto& slots = world_.field.slots;
    auto owned = [this](uint32_t id) {
        for (const WorldHero& h : world_.heroes)
            if (h.id == id) return true;
        return false;
    };
    auto placed = [&slots](uint32_t id) {
        for (uint32_t standing : slots)
            if (standing == id) return true;
        return false;
    };
    bool ok = r.ok() && slot < slots.size();
    if (ok && mode == kFillPlace)
        ok = hero != 0 && owned(hero) && !placed(hero) && slots[slot] == 0;
    else if (ok && mode == kFillMove)
        ok = other < slots.size() && other != slot && hero != 0 && slots[slot] == hero;
    else if (ok && mode != kFillTakeOut)
        ok = false;
    BodyWriter w;
    if (!ok) {
        s.Reply(code::kFieldFillRes, w.U8(3).Str("无法上阵").Take());
        return;
    }
    if (mode == kFillPlace) {
        slots[slot] = hero;
    } else if (mode == kFillTakeOut) {
        slots[slot] = 0;
    } else {
        std::swap(slots[slot], slots[other]);
    }
    PushPlayerRecord(s);
    s.Reply(code::kFieldFillRes, w.U8(0).Take());
}

void WorldServer::OnBuyAutoFight(Session& s, const Message&) {
    BodyWriter w;
    if (autoFightBought_ || world_.level >= world_.autoFightLevel) {
        w.U8(3).Str("自动战斗已开启");
    } else if (world_.diamond < world_.autoFightPrice) {
        w.U8(1);
    } else {
        world_.diamond -= world_.autoFightPrice;
        autoFightBought_ = true;
        w.U8(0);
    }
    s.Reply(code::kBuyAutoFightRes, w.Take());
}

void WorldServer::OnBuyCharPlace(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t seat = r.U16();
    BodyWriter w;
    if (!r.ok() || seat >= kSeats || (world_.seatMask >> seat & 1)) {
        w.U8(3).Str("该位置无法购买");
    } else if (world_.diamond < world_.seatPrice) {
        w.U8(1);
    } else {
        world_.diamond -= world_.seatPrice;
        world_.seatMask |= 1u << seat;
        w.U8(0);
    }
    s.Reply(code::kBuyCharPlaceRes, w.Take());
}

void WorldServer::PushTips() {
    BodyWriter w;
    w.U8(0).U16(static_cast<uint32_t>(world_.tips.size()));
    for (const WorldTip& t : world_.tips) w.U32(t.id).U8(t.state);
    Push(code::kShowTipNotify, w.Take());
}

}  // namespace gs
