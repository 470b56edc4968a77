// The world server's mail, chat, friend, roulette, activity and guild replies (the shops, sign-in,
// missions and wares are in WorldServerShop.cpp).
// Bodies are written from the byte rules with the server's own writer.

#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kMailCount = 25;   // sent as two pages
constexpr uint32_t kMailPage = 20;
constexpr uint32_t kFriendCount = 45;  // sent as three pages
constexpr uint32_t kFriendPage = 20;

void Reward(BodyWriter& w, uint32_t kind, uint32_t id, uint32_t count) { w.U8(kind).U32(id).U32(count); }

// The guild's auction lots; their bids are the server's state.
struct AuctionLot {
    uint32_t id, kind, item, count, openingBid, state;
};
constexpr AuctionLot kAuctionLots[] = {{501, 0, 201, 3, 120, 0}, {502, 1, 103, 1, 450, 1}};

}  // namespace

std::map<uint32_t, uint32_t> WorldServer::OpeningAuction() {
    std::map<uint32_t, uint32_t> bids;
    for (const AuctionLot& l : kAuctionLots) bids[l.id] = l.openingBid;
    return bids;
}

void WorldServer::OnChat(Session& s, const Message&) {
    s.Reply(code::kChatRes, BodyWriter().U8(0).U32(chatFreeCount_ ? --chatFreeCount_ : 0).Take());
}

void WorldServer::OnGetMailList(Session& s, const Message&) {
    // Every page answers the one request, with its sequence number.
    for (uint32_t offset = 0; offset < kMailCount; offset += kMailPage) {
        uint32_t n = kMailCount - offset < kMailPage ? kMailCount - offset : kMailPage;
        BodyWriter w;
        w.U8(0).U32(3).U32(kMailCount).U32(offset).U32(n);
        for (uint32_t i = offset; i < offset + n; ++i)
            w.U32(1000 + i).U64(1700000000000ull + i).Str("mail " + std::to_string(i)).U16(1).U16(i % 2).Str("GM").U16(7);
        s.Reply(code::kGetMailListRes, w.Take());
    }
}

void WorldServer::OnPlayRoulette(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U32(1).Str("hero bar").U16(1).U64(0).U32(0).U16(0).U8(2);
    Reward(w, 4, 1, 1);    // a hero the demo player owns
    Reward(w, 4, 901, 1);  // a new one
    s.Reply(code::kPlayRouletteRes, w.Take());
}

void WorldServer::OnGetFriendList(Session& s, const Message&) {
    for (uint32_t offset = 0; offset < kFriendCount; offset += kFriendPage) {
        uint32_t n = kFriendCount - offset < kFriendPage ? kFriendCount - offset : kFriendPage;
        BodyWriter w;
        w.U8(0).U32(1).U16(kFriendCount).U16(offset).U16(n).U8(0);
        for (uint32_t i = offset; i < offset + n; ++i)
            w.U32(20000 + i).Str("friend " + std::to_string(i)).U32(1).U16(i).U64(0).U32(0).Str("").U32(100 * i).U8(0).U8(i % 2);
        s.Reply(code::kGetFriendListRes, w.Take());
    }
}

// Result 0 and an empty list (u16 count).
void WorldServer::OnGetRouletteList(Session& s, const Message&) {
    s.Reply(code::kGetRouletteListRes, BodyWriter().U8(0).U16(0).Take());
}

// Result 0, then the page: u32 total, u32 offset, u32 count (no requests).
void WorldServer::OnGetFriendRequests(Session& s, const Message&) {
    s.Reply(code::kGetFriendRequestsRes, BodyWriter().U8(0).U32(0).U32(0).U32(0).Take());
}

// Result 0, the instance type asked for (u8), no chapters (u16 0).
void WorldServer::OnGetStarInChapter(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    if (!r.ok()) return;
    s.Reply(code::kGetStarInChapterRes, BodyWriter().U8(0).U8(static_cast<uint8_t>(type)).U16(0).Take());
}

// Result 0, no chapters (u16 0).
void WorldServer::OnGetChapterBox(Session& s, const Message&) {
    s.Reply(code::kGetChapterBoxRes, BodyWriter().U8(0).U16(0).Take());
}

// Result 0, no seats in the line-up (u8 0) and none apart (u8 0).
void WorldServer::OnGetLineUp(Session& s, const Message&) {
    s.Reply(code::kGetLineUpRes, BodyWriter().U8(0).U8(0).U8(0).Take());
}

void WorldServer::OnGetActivityList(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U16(3);
    // id, type, group, weight, task states
    const struct {
        uint32_t id, type, group, weight;
        uint16_t states[2];
    } acts[] = {{1, 2, 0, 1, {0, 0}}, {2, 13, 0, 5, {2, 0}}, {3, 4, 2, 9, {3, 2}}};
    for (const auto& a : acts) {
        w.U32(a.id).Str("activity").U32(a.type).U64(0).U64(0).Str("").U8(a.group).U16(a.weight).U32(2);
        for (uint16_t st : a.states) {
            w.U32(a.id * 10).U32(0).U32(0).U32(0).U32(0).U32(1);
            Reward(w, 5, 0, 100);
            w.Str("task").U16(st);
            if (a.type == 13) {
                w.U32(1);
            } else {
                w.U32(5).U32(3);
            }
        }
    }
    s.Reply(code::kGetActivityListRes, w.Take());
}

void WorldServer::OnGuildInfo(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t guildId = r.U32();
    BodyWriter w;
    w.U8(0).U16(2).U16(0).U32(guildId).U32(3).Str("Night Watch").U16(4).U16(12).U16(30).U32(500).U32(1000);
    w.Str("welcome").Str("").U16(1).U16(3).U16(1);
    w.U16(1).U16(0).U16(20).U32(10).U8(1);
    Reward(w, 5, 0, 300);
    w.U64(60000).U32(0).U8(0);
    s.Reply(code::kGuildInfoRes, w.Take());
}

// Two guilds, ranked by the asked kind (0 activity, 1 level).
void WorldServer::OnGuildTopList(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t kind = r.U8();
    BodyWriter w;
    w.U8(0).U8(kind).U64(1700000000000ull).U8(2);
    w.U32(77).U32(3).Str("Night Watch").U16(4).U16(12).U16(30).Str("welcome").U32(0).U32(900);
    w.U32(78).U32(5).Str("Dawn").U16(2).U16(8).U16(20).Str("").U32(0).U32(400);
    s.Reply(code::kGuildTopListRes, w.Take());
}

// A bare result, then the adventure state as a push: two chapters, the second one reached to section 3.
void WorldServer::OnGuildPveInfo(Session& s, const Message&) {
    BodyWriter ok;
    ok.U8(0);
    s.Reply(code::kGuildPveInfoRes, ok.Take());
    BodyWriter w;
    w.U8(5).U64(3600000).U32(20).U8(0).U8(2);
    w.U32(1).U8(6).U8(1);
    w.U32(2).U8(3).U8(0);
    s.Send(code::kGuildPveInfoNotify, 0, w.Take());
}

// One auction group from section 2, ending in ten minutes: the lots still on sale at their current bids.
void WorldServer::OnGuildAuctionInfo(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U16(1);
    w.U8(2).U32(0).U8(0).U8(0).U8(1).U64(600000).U16(static_cast<uint32_t>(auctionPrices_.size()));
    for (const auto& lot : auctionPrices_) {
        for (const AuctionLot& l : kAuctionLots)
            if (l.id == lot.first) w.U32(l.id).U8(l.kind).U32(l.item).U32(l.count).U32(lot.second).U8(l.state);
    }
    s.Reply(code::kGuildAuctionInfoRes, w.Take());
}

// A bid must beat the lot's current one.
void WorldServer::OnGuildAuctionBid(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t lot = r.U32();
    uint32_t price = r.U32();
    auto it = auctionPrices_.find(lot);
    BodyWriter w;
    if (!r.ok() || it == auctionPrices_.end()) {
        w.U8(3).Str("拍品已结束");
    } else if (price <= it->second) {
        w.U8(3).Str("出价须高于当前价");
    } else {
        it->second = price;
        w.U8(0);
    }
    s.Reply(code::kGuildAuctionBidRes, w.Take());
}

// The president hands a lot to a member; it leaves the sale.
void WorldServer::OnGuildAuctionAllot(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t member = r.U32();
    uint32_t lot = r.U32();
    BodyWriter w;
    if (!r.ok() || !auctionPrices_.count(lot)) {
        w.U8(3).Str("拍品已结束");
    } else if (member == 0) {
        w.U8(3).Str("成员不存在");
    } else {
        auctionPrices_.erase(lot);
        w.U8(0);
    }
    s.Reply(code::kGuildAuctionAllotRes, w.Take());
}

// Taking over the presidency, once.
void WorldServer::OnGuildInherit(Session& s, const Message&) {
    BodyWriter w;
    if (guildPresident_) {
        w.U8(3).Str("你已是会长");
    } else {
        guildPresident_ = true;
        w.U8(0);
    }
    s.Reply(code::kGuildInheritRes, w.Take());
}

// The first clear of the asked chapter: one guild; chapter 0 is refused.
void WorldServer::OnGuildChapterTopList(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t chapter = r.U32();
    BodyWriter w;
    if (chapter == 0) {
        w.U8(1).Str("no such chapter");
    } else {
        w.U8(0).U8(0).U16(1).U32(77).U32(3).Str("Night Watch").U32(4).U32(chapter).U64(1700000000000ull).U8(100);
    }
    s.Reply(code::kGuildChapterTopListRes, w.Take());
}

// A red bonus of 100 diamonds, opened by the player and one other member.
void WorldServer::OnGuildOpenRedBonus(Session& s, const Message& m) {
    BodyReader r(m.payload);
    r.U32();
    uint32_t low = r.U32();
    BodyWriter w;
    w.U8(0).U32(low).Str("Chief").U16(1).U32(100).U8(1).U32(30).U16(2).U16(2);
    w.Str("Tester").U32(30).U32(0).U8(1);
    w.Str("Other").U32(70).U32(0).U8(0);
    s.Reply(code::kGuildOpenRedBonusRes, w.Take());
}

// One sale: the player bought lot 501.
void WorldServer::OnGuildAuctionRecords(Session& s, const Message&) {
    BodyWriter w;
    w.U8(0).U16(1).Str("Tester").U8(0).U32(201).U32(3).U8(1).U32(120).U64(1700000000000ull);
    s.Reply(code::kGuildAuctionRecordsRes, w.Take());
}

// The damage ranking of the asked kind: the player with two heroes on the second side.
void WorldServer::OnGuildChapterHurtTopList(Session& s, const Message& m) {
    BodyReader r(m.payload);
    uint32_t kind = r.U8();
    BodyWriter w;
    w.U8(0).U8(kind).U8(1);
    w.U32(42).Str("Tester").U32(1).U16(4).U32(5000).Str("Night Watch").U32(2).U32(3);
    w.U8(0).U8(2).U32(1).U16(3).U16(1).U16(1).U32(2).U16(5).U16(2).U16(2);
    s.Reply(code::kGuildChapterHurtTopListRes, w.Take());
}

}  // namespace gs
