// The world server's mail, chat, friend, roulette, activity and guild replies (the shops, sign-in,
// missions and wares are in WorldServerShop.cpp).
// Bodies are written from the byte rules with the server's own writer.

#include <algorithm>

#include "tools/gameserver/GsSocialCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace gs {

namespace {

constexpr uint32_t kMailCount = 25;  // sent as two pages
constexpr uint32_t kMailPage = 20;
constexpr uint32_t kFriendCount = 45;  // sent as three pages
constexpr uint32_t kFriendPage = 20;

void Reward(BodyWriter& w, uint32_t kind, uint32_t id, uint32_t count) { w.U8(kind).U32(id).U32(count); }

// A player as the friend replies write one: id, name, head, level, offline span, a figure, guild, power.
void FriendBase(BodyWriter& w, const WorldPlayer& p) {
    w.U32(p.id).Str(p.name).U32(p.head).U16(p.level).U64(p.offline).U32(p.figure).Str(p.guild).U32(p.power);
}

void SendMailPages(Session& s, const std::vector<WorldMail>& mails) {
    const uint32_t total = static_cast<uint32_t>(mails.size());
    uint32_t offset = 0;
    do {
        const uint32_t n = total - offset < kMailPage ? total - offset : kMailPage;
        BodyWriter w;
        w.U8(0).U32(3).U32(total).U32(offset).U32(n);
        for (uint32_t i = offset; i < offset + n; ++i) {
            const WorldMail& m = mails[i];
            w.U32(m.id).U64(m.time).Str(m.title).U16(m.kind).U16(m.state).Str(m.sender).U16(m.icon);
        }
        s.Reply(code::kGetMailListRes, w.Take());
        offset += n;
    } while (offset < total);
}

void SendFriendPages(Session& s, const std::vector<WorldPlayer>& friends, uint32_t fights) {
    const uint32_t total = static_cast<uint32_t>(friends.size());
    uint32_t offset = 0;
    do {
        const uint32_t n = total - offset < kFriendPage ? total - offset : kFriendPage;
        BodyWriter w;
        w.U8(0).U32(1).U16(total).U16(offset).U16(n).U8(fights);
        for (uint32_t i = offset; i < offset + n; ++i) {
            FriendBase(w, friends[i]);
            w.U8(friends[i].box).U8(friends[i].fought ? 1 : 0);
        }
        s.Reply(code::kGetFriendListRes, w.Take());
        offset += n;
    } while (offset < total);
}

bool HasRewards(const WorldMail& m) { return !m.items.empty() || m.gold || m.diamonds || m.energy; }

constexpr uint32_t kSearchBatch = 5;
constexpr uint8_t kRefusedWithText = 3;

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
    if (world_.social.present) {
        SendMailPages(s, world_.social.mails);
        return;
    }
    // Every page answers the one request, with its sequence number.
    for (uint32_t offset = 0; offset < kMailCount; offset += kMailPage) {
        uint32_t n = kMailCount - offset < kMailPage ? kMailCount - offset : kMailPage;
        BodyWriter w;
        w.U8(0).U32(3).U32(kMailCount).U32(offset).U32(n);
        for (uint32_t i = offset; i < offset + n; ++i)
            w.U32(1000 + i)
                .U64(1700000000000ull + i)
                .Str("mail " + std::to_string(i))
                .U16(1)
                .U16(i % 2)
                .Str("GM")
                .U16(7);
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
    if (world_.social.present) {
        SendFriendPages(s, world_.social.friends, world_.social.friendFights);
        return;
    }
    for (uint32_t offset = 0; offset < kFriendCount; offset += kFriendPage) {
        uint32_t n = kFriendCount - offset < kFriendPage ? kFriendCount - offset : kFriendPage;
        BodyWriter w;
        w.U8(0).U32(1).U16(kFriendCount).U16(offset).U16(n).U8(0);
        for (uint32_t i = offset; i < offset + n; ++i)
            w.U32(20000 + i)
                .Str("friend " + std::to_string(i))
                .U32(1)
                .U16(i)
                .U64(0)
                .U32(0)
                .Str("")
                .U32(100 * i)
                .U8(0)
                .U8(i % 2);
        s.Reply(code::kGetFriendListRes, w.Take());
    }
}

// Result 0 and an empty list (u16 count).
void WorldServer::OnGetRouletteList(Session& s, const Message&) {
    s.Reply(code::kGetRouletteListRes, BodyWriter().U8(0).U16(0).Take());
}

// Result 0, then the page: u32 total, u32 offset, u32 count, the requests (none without a social world).
void WorldServer::OnGetFriendRequests(Session& s, const Message&) {
    const std::vector<WorldPlayer>& requests = world_.social.requests;
    BodyWriter w;
    w.U8(0).U32(static_cast<uint32_t>(requests.size())).U32(0).U32(static_cast<uint32_t>(requests.size()));
    for (const WorldPlayer& p : requests) FriendBase(w, p);
    s.Reply(code::kGetFriendRequestsRes, w.Take());
}

// Result 0, the instance type asked for (u8), the stars won in this run (WriteChapterStars).
void WorldServer::OnGetStarInChapter(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t type = r.U8();
    if (!r.ok()) return;
    BodyWriter w;
    w.U8(0).U8(static_cast<uint8_t>(type));
    WriteChapterStars(type, w);
    s.Reply(code::kGetStarInChapterRes, w.Take());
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
    w.U8(0).U16(5);
    // id, type, group, weight, task states; the limited-time heroes (4) list one task, its first
    // value the free draws a day (WorldServerActivity.cpp serves the rest); the level gifts (5),
    // one gift waiting, come last
    const struct {
        uint32_t id, type, group, weight, tasks;
        uint16_t states[2];
    } acts[] = {{1, 2, 0, 1, 2, {0, 0}},
                {2, 13, 0, 5, 2, {2, 0}},
                {3, 4, 2, 9, 2, {3, 2}},
                {4, 12, 0, 0, 1, {2, 0}},
                {5, 3, 0, 2, 1, {2, 0}}};
    for (const auto& a : acts) {
        w.U32(a.id).Str("activity").U32(a.type).U64(0).U64(0).Str("").U8(a.group).U16(a.weight).U32(a.tasks);
        for (uint32_t t = 0; t < a.tasks; ++t) {
            w.U32(a.id * 10).U32(0).U32(0).U32(0).U32(0).U32(1);
            Reward(w, 5, 0, 100);
            w.Str("task").U16(a.states[t]);
            if (a.type == 13) {
                w.U32(1);
            } else if (a.type == 12) {
                w.U32(1).U32(0);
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
            if (l.id == lot.first)
                w.U32(l.id).U8(l.kind).U32(l.item).U32(l.count).U32(lot.second).U8(l.state);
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
        w.U8(0)
            .U8(0)
            .U16(1)
            .U32(77)
            .U32(3)
            .Str("Night Watch")
            .U32(4)
            .U32(chapter)
            .U64(1700000000000ull)
            .U8(100);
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

// The chat lines the server keeps, pushed after the bare answer.
void WorldServer::OnGetChatCache(Session& s, const Message&) {
    // A world without a social part keeps nothing and leaves the answer to its script.
    if (!world_.social.present) return;
    s.Reply(code::kGetChatCacheRes, BodyWriter().U8(0).Take());
    for (const WorldChatLine& c : world_.social.chat) {
        BodyWriter w;
        w.U8(c.channel)
            .U64(c.time)
            .U32(c.senderId)
            .Str(c.sender)
            .Str(c.text)
            .U8(c.subType)
            .U64(c.link)
            .U32(c.head)
            .U16(c.level);
        s.Send(code::kChatNotify, 0, w.Take());
    }
}

// A message to customer service: kept first in the list; the outcome follows as a push.
void WorldServer::OnAddFeedback(Session& s, const Message& m) {
    if (!world_.social.present) return;
    BodyReader r(m.payload);
    const uint32_t category = r.U8();
    const std::string text = r.Str();
    r.U32();
    s.Reply(code::kAddFeedbackRes, BodyWriter().U8(0).Take());
    BodyWriter w;
    if (!r.ok() || text.empty() || category < 1 || category > 4) {
        w.U8(0xFF).Str("反馈内容有误");
    } else {
        WorldFeedback fb;
        fb.category = category;
        fb.text = text;
        fb.time = 1767225600000ull;
        world_.social.feedback.insert(world_.social.feedback.begin(), fb);
        w.U8(0);
    }
    s.Send(code::kAddFeedbackNotify, 0, w.Take());
}

// A page of the player's messages with their answers, pushed after the bare answer.
void WorldServer::OnGetFeedbackList(Session& s, const Message& m) {
    if (!world_.social.present) return;
    BodyReader r(m.payload);
    const uint32_t offset = r.U16();
    const uint32_t count = r.U16();
    s.Reply(code::kGetFeedbackListRes, BodyWriter().U8(0).Take());
    const std::vector<WorldFeedback>& all = world_.social.feedback;
    const uint32_t total = static_cast<uint32_t>(all.size());
    const uint32_t first = std::min(offset, total);
    const uint32_t n = std::min(count, total - first);
    BodyWriter w;
    w.U8(0).U16(total).U16(n);
    for (uint32_t i = first; i < first + n; ++i) {
        const WorldFeedback& fb = all[i];
        w.U8(fb.category).U32(i + 1).Str(fb.text).U64(fb.time).U16(static_cast<uint32_t>(fb.replies.size()));
        for (const std::string& reply : fb.replies) w.U32(i + 1).Str(reply).U64(fb.time + 3600000);
    }
    s.Send(code::kGetFeedbackListNotify, 0, w.Take());
}

// A mail's content; reading a mail without rewards marks it read.
void WorldServer::OnReadMail(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    BodyWriter w;
    auto it = std::find_if(world_.social.mails.begin(), world_.social.mails.end(),
                           [id](const WorldMail& mail) { return mail.id == id; });
    if (!r.ok() || it == world_.social.mails.end()) {
        w.U8(kRefusedWithText).Str("邮件不存在");
        s.Reply(code::kReadMailRes, w.Take());
        return;
    }
    w.U8(0).U32(it->id).U64(0).U64(it->time).Str(it->title).U16(it->kind).U16(it->state).Str(it->body);
    w.U16(static_cast<uint32_t>(it->items.size()));
    for (const WorldReward& item : it->items) Reward(w, item.kind, item.id, item.count);
    w.U32(it->gold).U32(it->diamonds).U32(it->energy);
    s.Reply(code::kReadMailRes, w.Take());
    if (!HasRewards(*it) && it->state == 0) it->state = 3;
}

// Action 1 collects a mail's rewards once; the other actions are taken as they come.
void WorldServer::OnMailAction(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t action = r.U8();
    const uint32_t id = r.U32();
    auto it = std::find_if(world_.social.mails.begin(), world_.social.mails.end(),
                           [id](const WorldMail& mail) { return mail.id == id; });
    BodyWriter w;
    if (!r.ok() || it == world_.social.mails.end()) {
        w.U8(kRefusedWithText).Str("邮件不存在");
    } else if (action == 1 && it->state != 0) {
        w.U8(2).Str("奖励已经领取过了");
    } else {
        if (action == 1) {
            world_.gold += it->gold;
            world_.diamond += it->diamonds;
            world_.energy += it->energy;
            it->state = 3;
        }
        w.U8(0);
    }
    s.Reply(code::kMailActionRes, w.Take());
}

// Players whose name holds the text (every one for an empty text) who are not friends yet, a batch
// from the asked offset.
void WorldServer::OnSearchFriend(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const std::string text = r.Str();
    const uint32_t offset = r.U32();
    std::vector<const WorldPlayer*> found;
    for (const WorldPlayer& p : world_.social.players) {
        const bool isFriend = std::any_of(world_.social.friends.begin(), world_.social.friends.end(),
                                          [&p](const WorldPlayer& f) { return f.id == p.id; });
        if (!isFriend && p.name.find(text) != std::string::npos) found.push_back(&p);
    }
    BodyWriter w;
    const size_t first = std::min<size_t>(offset, found.size());
    const size_t n = std::min<size_t>(kSearchBatch, found.size() - first);
    w.U8(0).U32(0).U16(static_cast<uint32_t>(n));
    for (size_t i = first; i < first + n; ++i) FriendBase(w, *found[i]);
    s.Reply(code::kSearchFriendRes, w.Take());
}

// A friend request to a player; the player of this world never answers it.
void WorldServer::OnAddFriend(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    const bool isFriend = std::any_of(world_.social.friends.begin(), world_.social.friends.end(),
                                      [id](const WorldPlayer& f) { return f.id == id; });
    BodyWriter w;
    if (!r.ok() || isFriend || id == world_.playerId) {
        w.U8(kRefusedWithText).Str("不能添加该玩家");
    } else {
        w.U8(0);
    }
    s.Reply(code::kAddFriendRes, w.Take());
}

void WorldServer::OnDeleteFriend(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    std::vector<WorldPlayer>& friends = world_.social.friends;
    auto it = std::find_if(friends.begin(), friends.end(), [id](const WorldPlayer& f) { return f.id == id; });
    if (!r.ok() || it == friends.end()) {
        s.Reply(code::kDeleteFriendRes, BodyWriter().U8(1).Take());
        return;
    }
    friends.erase(it);
    s.Reply(code::kDeleteFriendRes, BodyWriter().U8(0).Take());
}

// Accept (0) makes the player a friend, decline (1) only drops the request.
void WorldServer::OnAcceptFriend(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t command = r.U8();
    const uint32_t id = r.U32();
    std::vector<WorldPlayer>& requests = world_.social.requests;
    auto it =
        std::find_if(requests.begin(), requests.end(), [id](const WorldPlayer& p) { return p.id == id; });
    if (!r.ok() || it == requests.end()) {
        s.Reply(code::kAcceptFriendRes, BodyWriter().U8(1).Take());
        return;
    }
    if (command == 0) world_.social.friends.insert(world_.social.friends.begin(), *it);
    requests.erase(it);
    s.Reply(code::kAcceptFriendRes, BodyWriter().U8(0).Take());
}

// A friend fight while fights are left: the friend as the opponent; none left: refusal 3.
void WorldServer::OnFightWithFriend(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    auto it = std::find_if(world_.social.friends.begin(), world_.social.friends.end(),
                           [id](const WorldPlayer& f) { return f.id == id; });
    BodyWriter w;
    if (!r.ok() || it == world_.social.friends.end()) {
        w.U8(kRefusedWithText + 1).Str("好友不存在");
    } else if (world_.social.friendFights == 0 || it->fought) {
        w.U8(3);
    } else {
        w.U8(0)
            .U64(it->id)
            .U32(it->head)
            .Str(it->name)
            .U16(it->level)
            .U16(9)
            .Str(it->guild)
            .U32(0)
            .U32(it->power)
            .U32(0);
        w.U8(0).U8(1).U32(501).U16(10).U16(2).U16(3).U32(800).U32(800);
    }
    s.Reply(code::kFightWithFriendRes, w.Take());
}

// A friend's bonus box, once.
void WorldServer::OnAcceptFriendBonus(Session& s, const Message& m) {
    BodyReader r(m.payload);
    const uint32_t id = r.U32();
    auto it = std::find_if(world_.social.friends.begin(), world_.social.friends.end(),
                           [id](const WorldPlayer& f) { return f.id == id; });
    BodyWriter w;
    if (!r.ok() || it == world_.social.friends.end() || it->box == 0) {
        w.U8(1);
    } else {
        it->box = 0;
        w.U8(0).U8(static_cast<uint32_t>(world_.social.friendBonus.size()));
        for (const WorldReward& reward : world_.social.friendBonus)
            Reward(w, reward.kind, reward.id, reward.count);
    }
    s.Reply(code::kAcceptFriendBonusRes, w.Take());
}

}  // namespace gs
