// The world server's answers to the main city: the profile's rename and head change (the new
// record follows as a push), the gift codes of the world, the player record asked again, and the
// hidden shops summoned for diamonds.
#include "tools/gameserver/GsCityCodes.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint8_t kOk = 0, kTooFewDiamonds = 1, kRefused = 3;
constexpr uint32_t kRenamePrice = 100;
constexpr size_t kMaxNameCharacters = 7;

// Characters of a UTF-8 text (continuation bytes do not count).
size_t Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void WorldServer::PushPlayerRecord(Session& s) {
    BodyWriter w;
    w.U8(0).Raw(world_.PlayerRecord());
    s.Send(code::kPlayerInfoNotify, 0, w.Take());
}

void WorldServer::OnPlayerUpdateData(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const std::string name = r.Str();
    const uint32_t head = r.U32();
    BodyWriter w;
    if (!r.ok() || name.empty() || name.find(' ') != std::string::npos ||
        Characters(name) > kMaxNameCharacters) {
        s.Reply(code::kPlayerUpdateDataRes, w.U8(kRefused).Str("昵称无效").Take());
        return;
    }
    const bool renamed = name != world_.playerName;
    if (renamed && !world_.freeRename && world_.diamond < kRenamePrice) {
        s.Reply(code::kPlayerUpdateDataRes, w.U8(kTooFewDiamonds).Take());
        return;
    }
    if (renamed) {
        if (!world_.freeRename) world_.diamond -= kRenamePrice;
        world_.freeRename = false;
        world_.playerName = name;
    }
    world_.headId = head;
    // The record goes first: the client's screens read the new name and head on the answer.
    PushPlayerRecord(s);
    s.Reply(code::kPlayerUpdateDataRes, w.U8(kOk).Take());
}

void WorldServer::OnCodeExchange(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const std::string code = r.Str();
    BodyWriter w;
    WorldGiftCode* gift = nullptr;
    for (WorldGiftCode& g : world_.giftCodes)
        if (g.code == code) gift = &g;
    if (!r.ok() || !gift) {
        s.Reply(code::kCodeExchangeRes, w.U8(kRefused).Str("兑换码无效").Take());
        return;
    }
    if (gift->used) {
        s.Reply(code::kCodeExchangeRes, w.U8(kRefused).Str("兑换码已使用").Take());
        return;
    }
    gift->used = true;
    w.U8(kOk).U8(static_cast<uint32_t>(gift->rewards.size()));
    for (const WorldItem& item : gift->rewards) w.U8(item.kind).U32(item.id).U32(item.count);
    s.Reply(code::kCodeExchangeRes, w.Take());
}

void WorldServer::OnQuerySelfInfo(Session& s, const Message&) { PushPlayerRecord(s); }

void WorldServer::OnOpenShop(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t shop = r.U32();
    const uint32_t price = shop == 2 ? 500 : shop == 3 ? 1000 : 0;
    BodyWriter w;
    if (!r.ok() || price == 0) {
        s.Reply(code::kOpenShopRes, w.U8(kRefused).Str("商店无效").Take());
        return;
    }
    if (world_.diamond < price) {
        s.Reply(code::kOpenShopRes, w.U8(2).Take());
        return;
    }
    world_.diamond -= price;
    s.Reply(code::kOpenShopRes, w.U8(kOk).Take());
    // The shop stands from now on; its flag says it has just opened.
    BodyWriter n;
    n.U16(1).U32(shop).U32(0).U8(1).U64(0).U8(1);
    s.Send(code::kShopShowStatusNotify, 0, n.Take());
    PushPlayerRecord(s);
}

}  // namespace gs
