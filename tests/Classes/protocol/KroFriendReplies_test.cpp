/*
 * Builds friend, roulette and friend-fight replies as big-endian bytes and checks how the readers
 * decode them. Most bodies are Python expressions put together as strings and packed by python3
 * through Bodies; the fight body comes from gs::BodyWriter, and the short status and refusal
 * bodies are written out. The paged readers return false while more pages are due and true when
 * the event is finished, whether it succeeded or failed. They gather entries in a list that the
 * caller keeps from page to page, so the order of the calls matters.
 */
#include "Classes/protocol/KroFriendReplies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/Classes/protocol/ReplyBody.h"
#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

// Returns Python source for a string with its u16 byte length in front: g7 packs as 00 02 67 37.
// The text goes raw between single quotes in a bytes literal, so it must be ASCII without a quote
// or backslash.
std::string Str(const std::string& text) {
    return "(lambda t: struct.pack('>H', len(t)) + t)(b'" + text + "')";
}

// Several bodies from one python3 run.
std::vector<kro_test::ByteList> Bodies(const std::vector<std::string>& exprs) {
    bool ok = false;
    std::vector<kro_test::ByteList> out = kro_test::PythonBytesList(exprs, &ok);
    EXPECT_TRUE(ok);
    // A function that returns a value cannot use ASSERT, so a failed run goes on to here; the
    // resize gives each missing index an empty body instead of a read past the end.
    out.resize(exprs.size());
    return out;
}

// The id also names the entry, so 7 gives f7 and g7 and a misplaced entry shows.
std::string Friend(uint32_t id) {
    std::string n = std::to_string(id);
    return "struct.pack('>I', " + n + ") + " + Str("f" + n) +
           " + struct.pack('>IHIII', 301, 45, 1, 2, 0x7FFF0009) + " + Str("g" + n) +
           " + struct.pack('>IBB', 9000, 4, 1)";
}

// Header: result 0, list value 66, then u16 total, offset and count, and the flag 3. Ids run on
// from the offset, so the page at 20 holds ids 20 to 39 and the merged list can be checked by
// index.
std::string FriendPage(uint32_t total, uint32_t offset, uint32_t count) {
    std::string e = "struct.pack('>BIHHHB', 0, 66, " + std::to_string(total) + ", " + std::to_string(offset) +
                    ", " + std::to_string(count) + ", 3)";
    for (uint32_t i = 0; i < count; ++i) e += " + " + Friend(offset + i);
    return e;
}

bool Page(const kro_test::ByteList& body, KroFriendList& list, KroGetFriendListEvent& e) {
    tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
    return ReadFriendListPage(r, list, e);
}

TEST(KroFriendReplies, FriendPagesMergeIntoOneEvent) {
    std::vector<kro_test::ByteList> b =
        Bodies({FriendPage(45, 0, 20), FriendPage(45, 20, 20), FriendPage(45, 40, 5), FriendPage(45, 20, 20),
                FriendPage(3, 0, 1), "struct.pack('>BB', 1, 8)"});
    KroFriendList list;
    KroGetFriendListEvent e;
    // 20 of 45, then 40 of 45, are gathered, so no event is due until the third page brings the
    // last 5.
    EXPECT_FALSE(Page(b[0], list, e));
    EXPECT_FALSE(Page(b[1], list, e));
    EXPECT_TRUE(Page(b[2], list, e));
    EXPECT_EQ(0, e.result);
    // The event points at the caller's list and holds no copy, so the list must outlive it.
    EXPECT_EQ(&list, e.friends);
    EXPECT_EQ(66u, e.listValue);
    EXPECT_EQ(3u, e.listFlag);
    ASSERT_EQ(45u, list.size());
    for (uint32_t i = 0; i < 45; ++i) EXPECT_EQ(i, list[i]->playerId);
    const KroFriendInfo& f = *list[7];
    EXPECT_STREQ("f7", (const char*)f.name);
    EXPECT_EQ(301u, f.head);
    EXPECT_EQ(45u, f.level);
    // Two u32 words, high first, make the 64-bit value; of the next word, 0x7FFF0009, the low 16
    // bits are kept, which gives 9.
    EXPECT_EQ((1ull << 32) | 2u, f.lastOnline);
    EXPECT_EQ(9u, f.figure16);
    EXPECT_STREQ("g7", (const char*)f.guildName);
    EXPECT_EQ(9000u, f.power);
    EXPECT_EQ(4u, f.boxFlag);
    EXPECT_TRUE(f.vsFlag);

    // A gap: 45 gathered, a page at 20 fails and keeps them.
    KroGetFriendListEvent gap;
    EXPECT_TRUE(Page(b[3], list, gap));
    EXPECT_EQ(-1, gap.result);
    EXPECT_STREQ("", (const char*)gap.message);
    EXPECT_EQ(45u, list.size());

    // Offset 0 restarts; an unfinished gathering is dropped.
    KroGetFriendListEvent restart;
    // 1 of 3 entries is present, so the page is accepted but the event is not ready.
    EXPECT_FALSE(Page(b[4], list, restart));
    EXPECT_EQ(1u, list.size());

    // Result 1: the flag only, success.
    KroGetFriendListEvent one;
    EXPECT_TRUE(Page(b[5], list, one));
    EXPECT_EQ(0, one.result);
    EXPECT_EQ(8u, one.listFlag);
}

TEST(KroFriendReplies, FriendRequestPagesWithLyingCounts) {
    std::string entry = "struct.pack('>I', 5) + " + Str("r") + " + struct.pack('>IHIII', 1, 2, 3, 4, 5) + " +
                        Str("") + " + struct.pack('>I', 6)";
    // The third body claims 0xFFFFFFFF entries and carries one, so the reader runs out of bytes on
    // the second.
    std::vector<kro_test::ByteList> b =
        Bodies({"struct.pack('>BIII', 0, 2, 0, 1) + " + entry, "struct.pack('>BIII', 0, 2, 1, 1) + " + entry,
                "struct.pack('>BIII', 0, 0xFFFFFFFF, 0, 0xFFFFFFFF) + " + entry});
    KroFriendRequestList list;
    KroGetFriendRequestsEvent e;
    tw::PacketReader r0(b[0].data(), static_cast<uint32_t>(b[0].size()));
    EXPECT_FALSE(ReadFriendRequestsPage(r0, list, e));
    tw::PacketReader r1(b[1].data(), static_cast<uint32_t>(b[1].size()));
    EXPECT_TRUE(ReadFriendRequestsPage(r1, list, e));
    EXPECT_EQ(0, e.result);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(6u, list[1]->power);

    tw::PacketReader r2(b[2].data(), static_cast<uint32_t>(b[2].size()));
    KroGetFriendRequestsEvent lying;
    EXPECT_TRUE(ReadFriendRequestsPage(r2, list, lying));
    EXPECT_EQ(-1, lying.result);
    ASSERT_EQ(2u, list.size());  // the damaged page leaves the list gathered before it
    EXPECT_EQ(6u, list[1]->power);
    // The small capacity shows that the claimed count is not used to reserve memory.
    EXPECT_LT(list.capacity(), 16u);
}

TEST(KroFriendReplies, FriendResultMaps) {
    struct Case {
        int which;  // 0 add, 1 delete, 2 accept, 3 decline, 4 bonus
        uint8_t byte;
        int32_t type;
        int32_t result;
    } cases[] = {
        {0, 0, KroNetworkServiceEvent::EventTypeAddFriend, 0},
        {0, 1, KroNetworkServiceEvent::EventTypeAddFriend, 1},
        {1, 1, KroNetworkServiceEvent::EventTypeDeleteFriend, -16},
        {2, 1, KroNetworkServiceEvent::EventTypeAcceptFriend, -16},
        {3, 2, KroNetworkServiceEvent::EventTypeDeclineFriend, -13},
        {3, 0, KroNetworkServiceEvent::EventTypeDeclineFriend, 0},
        {4, 2, KroNetworkServiceEvent::EventTypeFriendAcceptBonus, -8},
        {4, 1, KroNetworkServiceEvent::EventTypeFriendAcceptBonus, -16},
    };
    for (const Case& c : cases) {
        // One status byte and nothing more: the readers must settle the type, result and empty
        // message without reading on.
        tw::PacketReader r(&c.byte, 1);
        KroFriendAcceptBonusEvent bonus;
        // For accept and decline the event starts out as a delete, so the type found at the end
        // must have been set by the reader.
        KroNetworkServiceEvent plain(static_cast<KroNetworkServiceEvent::EventType>(
            c.which == 0 ? KroNetworkServiceEvent::EventTypeAddFriend
                         : KroNetworkServiceEvent::EventTypeDeleteFriend));
        KroNetworkServiceEvent& e = c.which == 4 ? bonus : plain;
        switch (c.which) {
            case 0:
                ReadAddFriendRes(r, e);
                break;
            case 1:
                ReadDeleteFriendRes(r, e);
                break;
            case 2:
                // Both replies share one reader, and the second argument picks the event type: 0
                // for accept, 1 for decline.
                ReadAcceptFriendRes(r, 0, e);
                break;
            case 3:
                ReadAcceptFriendRes(r, 1, e);
                break;
            default:
                ReadAcceptFriendBonusRes(r, bonus);
                break;
        }
        EXPECT_EQ(c.type, e.type) << c.which << " " << int(c.byte);
        EXPECT_EQ(c.result, e.result) << c.which << " " << int(c.byte);
        EXPECT_STREQ("", (const char*)e.message);
    }
}

// The id count is packed as one byte, so 255 is the largest that ids can be; struct.pack raises an
// error beyond it. The numbers 11 to 21 rise in wire order, which makes a shifted field easy to
// spot.
std::string Roulette(uint32_t type, uint32_t ids) {
    std::string e = "struct.pack('>I', " + std::to_string(type) + ") + " + Str("wheel") +
                    " + struct.pack('>HHHIIIBBIBIB', 11, 12, 13, 0, 14, 15, 16, 17, 18, 19, 20, " +
                    std::to_string(ids) + ")";
    for (uint32_t i = 0; i < ids; ++i) e += " + struct.pack('>I', " + std::to_string(100 + i) + ")";
    return e + " + struct.pack('>H', 21)";
}

TEST(KroFriendReplies, RouletteListCountedPast255) {
    // 300 is 0x012C, which a one-byte count would read as 44. The parentheses make Python repeat
    // the whole entry 299 times, not just its last piece. The last entry differs from the others,
    // so its fields come out right only if each one before it was read to its exact length.
    std::vector<kro_test::ByteList> b =
        Bodies({"struct.pack('>BH', 0, 300) + (" + Roulette(1, 0) + ") * 299 + " + Roulette(2, 2),
                "struct.pack('>BH', 0, 1) + " + Roulette(3, 255)});
    tw::PacketReader r(b[0].data(), static_cast<uint32_t>(b[0].size()));
    KroGetRouletteListEvent e;
    ReadRouletteListRes(r, e);
    EXPECT_EQ(0u, r.Remaining());
    ASSERT_EQ(300u, e.roulettes.size());
    const KroRouletteData& d = e.roulettes[299];
    EXPECT_EQ(2u, d.rouletteType);
    EXPECT_STREQ("wheel", (const char*)d.name);
    EXPECT_EQ(11u, d.shortA);
    EXPECT_EQ(12u, d.shortB);
    EXPECT_EQ(13u, d.freeCount);
    EXPECT_EQ(14u, d.countdown);
    EXPECT_EQ(15u, d.altCountdown);
    EXPECT_EQ(16u, d.byteA);
    EXPECT_EQ(17u, d.byteB);
    EXPECT_EQ(18u, d.wordA);
    EXPECT_EQ(19u, d.byteC);
    EXPECT_EQ(20u, d.price);
    ASSERT_EQ(2u, d.ids.size());
    EXPECT_EQ(101u, d.ids[1]);
    EXPECT_EQ(21u, d.shortD);

    tw::PacketReader r2(b[1].data(), static_cast<uint32_t>(b[1].size()));
    KroGetRouletteListEvent e2;
    ReadRouletteListRes(r2, e2);
    ASSERT_EQ(1u, e2.roulettes.size());
    EXPECT_EQ(255u, e2.roulettes[0].ids.size());
    EXPECT_EQ(0u, r2.Remaining());
}

TEST(KroFriendReplies, RouletteDrawFlagsOwnedHeroes) {
    std::vector<kro_test::ByteList> b =
        Bodies({"struct.pack('>BI', 0, 7) + " + Str("pull") +
                " + struct.pack('>HIIIHB', 8, 0, 9, 10, 11, 3) + "
                "struct.pack('>BII', 4, 501, 1) + struct.pack('>BII', 4, 502, 1) + "
                "struct.pack('>BII', 5, 501, 900)"});
    KroPlayerInfo cache;
    tw::Ref<KroPlayerCharacter> hero(new KroPlayerCharacter());
    hero->characterId = 501;
    cache.characters.push_back(hero);
    tw::PacketReader r(b[0].data(), static_cast<uint32_t>(b[0].size()));
    KroRouletteEvent e;
    ReadRouletteRes(r, cache, e);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(7u, e.playType);
    EXPECT_STREQ("pull", (const char*)e.playName);
    EXPECT_EQ(8u, e.playShort);
    EXPECT_EQ(9u, e.playTime);
    EXPECT_EQ(10u, e.playWord);
    EXPECT_EQ(11u, e.playTail);
    ASSERT_EQ(3u, e.rewards.size());
    ASSERT_EQ(3u, e.newFlags.size());
    // Hero 501 is cached, so the first reward is not new, while 502 is. The third has id 501 again
    // but kind 5, so the id alone does not make it an owned hero.
    EXPECT_FALSE(e.newFlags[0]);
    EXPECT_TRUE(e.newFlags[1]);
    EXPECT_TRUE(e.newFlags[2]);

    const uint8_t poor[] = {1};
    tw::PacketReader r2(poor, 1);
    KroRouletteEvent e2;
    ReadRouletteRes(r2, cache, e2);
    EXPECT_EQ(-11, e2.result);
}

TEST(KroFriendReplies, FightWithFriendReadsTheOpponentOrNamesTheRefusal) {
    gs::BodyWriter ok;
    ok.U8(0).U64(0x0000000500000006ull).U32(7).Str("rival").U16(8).U16(9).Str("clan").U32(10).U32(11).U32(12);
    ok.U8(1).U32(13).U16(14).U16(15).U16(16).U32(17).U32(18);  // side 0: one short fighter
    ok.U8(1).U32(19).U16(20).U16(21).U16(22).U32(23).U32(24);  // side 1
    // One byte past the reply; it must still be unread at the end.
    ok.U8(0xEE);
    tw::PacketReader r = kro_test::ReaderOf(ok.bytes());
    KroFightWithFriendEvent e;
    ReadFightWithFriendRes(r, e);
    EXPECT_EQ(1u, r.Remaining());
    EXPECT_EQ(0, e.result);
    ASSERT_TRUE(e.info.Get() != nullptr);
    EXPECT_EQ(0x0000000500000006ull, e.info->targetId);
    EXPECT_EQ(7u, e.info->playerId);
    EXPECT_STREQ("rival", (const char*)e.info->name);
    EXPECT_EQ(8u, e.info->head);
    EXPECT_EQ(9u, e.info->level);
    EXPECT_STREQ("clan", (const char*)e.info->guildName);
    // Both sides land in one list, side 0 first. The fighters carry no side number, so it comes
    // from the block they were read in.
    ASSERT_EQ(2u, e.info->team.size());
    EXPECT_EQ(13u, e.info->team[0]->heroId);
    EXPECT_EQ(18u, e.info->team[0]->maxHp);
    EXPECT_EQ(0u, e.info->team[0]->side);
    EXPECT_EQ(19u, e.info->team[1]->heroId);
    EXPECT_EQ(1u, e.info->team[1]->side);

    // Codes 1 to 3 have fixed messages that win over the text in the body. Code 7 shows the
    // server's own text, and %s%n comes through unchanged because it is not used as a format
    // string.
    struct Case {
        std::vector<uint8_t> body;
        const char* message;
    } cases[] = {
        {{1, 0, 2, 'x', 'y'}, "好友不存在！"},
        {{2, 0, 2, 'x', 'y'}, "该好友还没有配置竞技场阵容"},
        {{3, 0, 2, 'x', 'y'}, "OUT OF FIGHTS"},
        {{7, 0, 4, '%', 's', '%', 'n'}, "%s%n"},
    };
    for (const Case& c : cases) {
        tw::PacketReader rc(c.body.data(), static_cast<uint32_t>(c.body.size()));
        KroFightWithFriendEvent ec;
        ReadFightWithFriendRes(rc, ec);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(-1, ec.result);
        EXPECT_STREQ(c.message, (const char*)ec.message);
        EXPECT_TRUE(ec.info.Get() == nullptr);
    }
}

}  // namespace
}  // namespace Kro
}  // namespace tw
