// The world server's shops, sign-in calendar, missions, gold and energy purchases and recharge
// orders. The state a player changes (goods sold out, days claimed, missions collected, purchases
// left, the gold, energy and diamonds they move) lives in the server for its run.

#include "tools/gameserver/GsShopCodes.h"
#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

void Reward(BodyWriter& w, uint32_t kind, uint32_t id, uint32_t count) { w.U8(kind).U32(id).U32(count); }

// Goods of every shop: item kind 0 (items of the sample tables), price in the shop's currency.
struct Good {
    uint32_t slot, kind, item, count, currency, price;
};
constexpr Good kGoods[] = {{1, 0, 201, 5, 0, 100}, {2, 0, 205, 2, 1, 20}, {3, 1, 101, 1, 0, 800}};
// Seconds after midnight of the next refresh; what a refresh costs in diamonds.
constexpr uint32_t kRefreshAt = 21 * 3600;
constexpr uint32_t kRefreshCost = 20;

// The calendar: reached days, and per day its VIP level and state (0 nothing claimed).
constexpr uint32_t kSignReached = 3;
// A day's reward: item kind, id and count; no kind means gold, 1000 a day of the month.
struct SignDay {
    uint32_t vip, state, kind, id, count;
};
// The third day gives a whole hero (one the sample player owns: it comes as summon stones).
constexpr SignDay kCalendar[] = {
    {0, 2, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 0, 4, 1, 1}, {0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}};

void SignReward(BodyWriter& w, const SignDay& d, uint32_t day) {
    if (d.kind != 0)
        Reward(w, d.kind, d.id, d.count);
    else
        Reward(w, 5, 0, 1000 * day);
}

// The missions of each list: id, condition, target, progress; a mission is done at its target.
struct Mission {
    uint32_t id, condition, target, progress;
};
constexpr Mission kMissions[] = {{301, 2, 10, 9}, {302, 2, 10, 10}};

// Gold and energy: purchases a day, gold or energy per purchase, its diamonds.
constexpr uint32_t kPurchasesPerDay = 3;
constexpr uint32_t kGoldPerExchange = 5000, kGoldPrice = 20;
constexpr uint32_t kEnergyPerPurchase = 60, kEnergyPrice = 50;

constexpr uint8_t kRefused = 2;

}  // namespace

void WorldServer::WriteWaresList(Session& s) {
    // Laid out for this program's channel (no product ids).
    BodyWriter w;
    w.U16(2);
    for (uint32_t i = 0; i < 2; ++i)
        w.U32(60 + i)
            .U16(1)
            .U32(600 * (i + 1))
            .U32(0)
            .U32(0)
            .U32(0)
            .U8(0)
            .Str("gems.png")
            .Str("gems")
            .U8(waresBought_ == 0 && i == 0)
            .Str("pack " + std::to_string(i));
    s.Send(code::kWaresListNotify, 0, w.Take());
}

void WorldServer::OnGetWaresList(Session& s, const Message&) {
    s.Reply(code::kGetWaresListRes, BodyWriter().U8(0).Take());
    WriteWaresList(s);
}

void WorldServer::OnGetShopInfo(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t shop = r.U32();
    BodyWriter w;
    w.U8(0).U32(shop).Str("shop").U32(0).U32(0).U16(0).U32(kRefreshAt).U8(1).U32(kRefreshCost);
    w.U16(sizeof kGoods / sizeof kGoods[0]);
    for (const Good& g : kGoods) {
        const bool sold = soldOut_.count(shop * 100 + g.slot) != 0;
        w.U32(g.slot)
            .U8(g.kind)
            .U32(g.item)
            .U16(sold ? 0 : g.count)
            .U16(0)
            .U16(0)
            .U8(g.currency)
            .U32(g.price);
        w.U8(0).U32(0);
    }
    s.Reply(code::kGetShopInfoRes, w.Take());
}

void WorldServer::OnBuyShopItem(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t shop = r.U32();
    const uint32_t slot = r.U32();
    // Slot 9 stands for a good the player cannot afford; a good bought once is sold out.
    const bool refused = !r.ok() || slot == 9 || soldOut_.count(shop * 100 + slot) != 0;
    if (!refused) soldOut_.insert(shop * 100 + slot);
    s.Reply(code::kBuyShopItemRes, BodyWriter().U8(refused ? kRefused : 0).Take());
}

void WorldServer::OnFlushShop(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t shop = r.U32();
    if (!r.ok()) return;
    // A new batch: every good is back.
    for (const Good& g : kGoods) soldOut_.erase(shop * 100 + g.slot);
    s.Reply(code::kFlushShopRes, BodyWriter().U8(0).Take());
}

void WorldServer::OnGetSignInInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(2026 * 100 + 12).U8(kSignReached).U8(sizeof kCalendar / sizeof kCalendar[0]);
    uint32_t day = 0;
    for (const SignDay& d : kCalendar) {
        ++day;
        const auto state = signStates_.find(day);
        w.U16(d.vip).U8(state != signStates_.end() ? state->second : d.state).U8(0).U8(1);
        SignReward(w, d, day);
    }
    s.Reply(code::kGetSignInInfoRes, w.Take());
}

void WorldServer::OnSignInAward(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t day = r.U8();
    const uint32_t count = sizeof kCalendar / sizeof kCalendar[0];
    if (!r.ok() || day < 1 || day > count || day > kSignReached) {
        s.Reply(code::kSignInAwardRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    const auto known = signStates_.find(day);
    const uint32_t before = known != signStates_.end() ? known->second : kCalendar[day - 1].state;
    // The plain part first; the VIP double once the player's level reaches the day's.
    const uint32_t vip = kCalendar[day - 1].vip;
    uint32_t after = before;
    if (before == 0)
        after = vip != 0 && world_.vipLevel < vip ? 1 : 2;
    else if (before == 1 && world_.vipLevel >= vip)
        after = 2;
    if (after == before) {
        s.Reply(code::kSignInAwardRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    signStates_[day] = after;
    BodyWriter w;
    w.U8(0).U8(0).U8(after).U8(0).U8(1);
    SignReward(w, kCalendar[day - 1], day);
    s.Reply(code::kSignInAwardRes, w.Take());
}

void WorldServer::OnGetMissionList(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t kind = r.U8();
    BodyWriter w;
    uint32_t shown = 0;
    for (const Mission& mission : kMissions) shown += claimedMissions_.count(mission.id) == 0;
    w.U8(0).U8(kind).U16(shown);
    for (const Mission& mission : kMissions) {
        if (claimedMissions_.count(mission.id)) continue;
        w.U32(mission.id).U8(kind).U8(1).U16(mission.condition).Str("mission " + std::to_string(mission.id));
        w.Str("do it").U16(0).U32(0).U32(mission.target).U32(mission.progress).U8(1);
        Reward(w, 6, 0, 50);
    }
    s.Reply(code::kGetMissionListRes, w.Take());
}

void WorldServer::OnMissionReceive(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    const Mission* found = nullptr;
    for (const Mission& mission : kMissions)
        if (mission.id == id) found = &mission;
    if (!r.ok() || !found || found->progress < found->target || claimedMissions_.count(id)) {
        s.Reply(code::kMissionReceiveRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    claimedMissions_.insert(id);
    BodyWriter w;
    w.U8(0).U32(id).Str("").U8(1);
    Reward(w, 6, 0, 50);
    s.Reply(code::kMissionReceiveRes, w.Take());
}

void WorldServer::OnGoldExchange(Session& s, const Message&) {
    if (goldExchanges_ >= kPurchasesPerDay || world_.diamond < kGoldPrice) {
        s.Reply(code::kGoldExchangeRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    ++goldExchanges_;
    // The purchase is credited: the new record goes before the answer.
    world_.diamond -= kGoldPrice;
    world_.gold += kGoldPerExchange;
    PushPlayerRecord(s);
    s.Reply(code::kGoldExchangeRes, BodyWriter()
                                        .U8(0)
                                        .U8(kPurchasesPerDay)
                                        .U8(kPurchasesPerDay - goldExchanges_)
                                        .U16(kGoldPerExchange)
                                        .U16(kGoldPrice)
                                        .Take());
}

void WorldServer::OnBuyEnergy(Session& s, const Message&) {
    if (energyPurchases_ >= kPurchasesPerDay || world_.diamond < kEnergyPrice) {
        s.Reply(code::kBuyEnergyRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    ++energyPurchases_;
    world_.diamond -= kEnergyPrice;
    world_.energy += kEnergyPerPurchase;
    PushPlayerRecord(s);
    s.Reply(code::kBuyEnergyRes, BodyWriter()
                                     .U8(0)
                                     .U8(kPurchasesPerDay)
                                     .U8(kPurchasesPerDay - energyPurchases_)
                                     .U16(kEnergyPerPurchase)
                                     .U16(kEnergyPrice)
                                     .Take());
}

void WorldServer::OnGetRechargeOrderId(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t ware = r.U32();
    r.U32();
    if (!r.ok() || ware < 60 || ware > 61) {
        s.Reply(code::kGetRechargeOrderIdRes, BodyWriter().U8(kRefused).Take());
        return;
    }
    const std::string order = "KRO-" + std::to_string(++waresBought_);
    s.Reply(code::kGetRechargeOrderIdRes, BodyWriter().U8(0).Str(order).Take());
    // The stand-in channel pays at once: the purchase is credited and the list follows.
    s.Send(code::kWaresBuySuccessNotify, 0, BodyWriter().U8(0).U32(ware).Str(order).U32(60).U32(0).Take());
    WriteWaresList(s);
}

}  // namespace gs
