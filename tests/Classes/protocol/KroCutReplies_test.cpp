// Replies and pushes cut short on the wire: each is a failed parse that leaves what the client holds
// (the player record, its heroes and items, the gathered lists) as it was, while the whole body
// changes it. The in-repo server sends the bodies over loopback after a real login.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPagedList.h"
#include "Classes/protocol/KroResultCodes.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using tw::Kro::KroPlayerInfo;

// What the cases below may change, in one text: a case that changes nothing would show as a failure
// of its whole body.
std::string Fingerprint(KroNetworkService& service) {
    const KroPlayerInfo& p = *service.GetPlayerInfo();
    std::ostringstream out;
    out << p.playerId << ' ' << p.gold << ' ' << p.diamond << ' ' << p.coins[0] << ' ' << p.energy << ' '
        << p.skillPoints << ' ' << p.autoFightLevel << ' ' << p.itemListVersion << ' ' << p.charListVersion << ' '
        << p.GetItemCount(tw::Kro::KroPlayerItemTypeItem, 201) << ' ' << p.items[0].size() << ' '
        << p.characters.size() << ' ' << static_cast<int>(p.sectionStars[0][0][0]) << ' '
        << p.sectionCounts[0][0][0] << ' ' << static_cast<int>(p.chapterBoxes[0][0][0].state) << ' '
        << static_cast<int>(p.energyBuyLeft) << ' ' << p.rollNotices.size();
    for (const auto& hero : p.characters)
        out << " hero " << hero->characterId << ':' << hero->level << ':' << hero->exp << ':'
            << hero->equipment[0].equipId << ':' << hero->godWeaponLevel;
    return out.str();
}

gs::Bytes HeroPush(uint32_t heroId) {
    gs::BodyWriter w;
    w.U8(1).U32(9).U32(heroId);                       // reason, list version, hero
    w.U16(7).U16(2).U16(2).U32(500).U32(900);         // level, grade, star, exp
    w.U8(1).U32(777).U32(1).U16(3).U16(1).U32(40);    // one piece worn
    w.U8(2).U16(5).U16(6);                            // two skill levels
    w.U32(12);                                        // god weapon
    return w.Take();
}

struct CutCase {
    const char* name;
    uint16_t code;
    std::function<gs::Bytes(gs::WorldServer&)> whole;
};

class CutReplyTest : public ServiceTest {
  protected:
    // Pushes `body`, then a marker push, and waits for the marker: the body was handled by then.
    void Send(uint16_t code, const gs::Bytes& body) {
        const int before = recorder_.Count(E::EventTypeNewFriendRequest);
        server_->Push(code, body);
        server_->Push(tw::Kro::NEW_FRIEND_REQUEST_NOTIFY, gs::Bytes{});
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeNewFriendRequest) == before + 1; }));
    }
};

TEST_F(CutReplyTest, EveryCutOfABodyLeavesWhatIsHeldAndTheWholeBodyChangesIt) {
    const CutCase cases[] = {
        {"player record push", tw::Kro::PLAYER_INFO_NOTIFY,
         [](gs::WorldServer& server) {
             gs::Bytes record = server.world().PlayerRecord();
             record[3] ^= 0x55;  // another player id
             return gs::BodyWriter().U8(0).Raw(record).Take();
         }},
        {"partial record push", tw::Kro::PLAYER_PARTIAL_INFO_NOTIFY,
         [](gs::WorldServer&) {
             gs::BodyWriter w;
             w.U8(0).U64(123456).U32(77);
             for (int i = 0; i < KroPlayerInfo::kCoinCount; ++i) w.U32(50 + i);
             w.U32(11).U32(22).U16(30);
             w.U8(1).U16(99).U16(4).U16(1).U16(0).U16(0).U16(0);
             return w.Take();
         }},
        {"item push", tw::Kro::PLAYER_ITEM_NOTIFY,
         [](gs::WorldServer&) {
             gs::BodyWriter w;
             w.U8(3).U32(8).U16(2);
             w.U8(0).U32(201).U32(0).U32(40).U32(0);  // a count changed in place
             w.U8(0).U32(205).U32(0).U32(2).U32(0);   // a new item
             return w.Take();
         }},
        {"push of a held hero", tw::Kro::PLAYER_CHARACTER_NOTIFY, [](gs::WorldServer&) { return HeroPush(1); }},
        {"push of a new hero", tw::Kro::PLAYER_CHARACTER_NOTIFY, [](gs::WorldServer&) { return HeroPush(30); }},
        {"section stars push", tw::Kro::PVE_PLAYER_CHAPTER_SECTION_STAR_NOTIFY,
         [](gs::WorldServer&) {
             return gs::BodyWriter().U8(0).U8(0).U8(0).U8(3).U8(1).U32(6).U16(0).U8(3).U8(0).U8(0).U8(0).U8(0).U8(0).Take();
         }},
        {"energy purchase answer", tw::Kro::BUY_ENERGY_RES,
         [](gs::WorldServer&) { return gs::BodyWriter().U8(0).U8(5).U8(4).U16(10).U16(20).Take(); }},
        {"scrolling notices", tw::Kro::ROLL_NOTIC_NOTIFY,
         [](gs::WorldServer&) { return gs::BodyWriter().U8(2).Str("one").Str("two").Take(); }},
    };
    LogIn();
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const gs::Bytes whole = c.whole(*server_);
        const std::string held = Fingerprint(service_);
        for (size_t length = 0; length < whole.size(); ++length) {
            Send(c.code, gs::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            ASSERT_EQ(held, Fingerprint(service_)) << "cut to " << length << " of " << whole.size() << " bytes";
        }
        // The heroes and items the events carried are copies: what is held did not change with them.
        Send(c.code, whole);
        EXPECT_NE(held, Fingerprint(service_));
    }
    // The cut pushes that raise an event said so.
    const Seen* items = recorder_.Last(E::EventTypeItemChanged);
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(0, items->result);  // the last one was whole
    int bad = 0;
    for (const Seen& s : recorder_.events) bad += s.type == E::EventTypeItemChanged && s.result == tw::Kro::KroResultBadReply;
    EXPECT_GT(bad, 0);
}

// The login server's list of game servers: a cut one keeps the servers and the notice held.
TEST_F(CutReplyTest, ACutServerListKeepsTheServersHeld) {
    ASSERT_TRUE(service_.QueryServerList());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == 1; }));
    ASSERT_EQ(2u, service_.GetServerList().size());
    const gs::Bytes whole =
        gs::BodyWriter().U8(0).U16(1).U32(9).Str("gamma").U8(1).Str("news").U8(1).Str("more").Take();
    for (size_t length : {size_t{3}, size_t{9}, whole.size() - 1}) {
        SCOPED_TRACE(length);
        const gs::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        server_->Expect(gs::code::kTouchReq, [cut](gs::Session& s, const gs::Message&) {
            s.Reply(gs::code::kServerListRes, cut);
        });
        const int before = recorder_.Count(E::EventTypeServerList);
        ASSERT_TRUE(service_.QueryServerList());
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeServerList) == before + 1; }));
        EXPECT_EQ(tw::Kro::KroResultBadReply, recorder_.Last(E::EventTypeServerList)->result);
        ASSERT_EQ(2u, service_.GetServerList().size());
        EXPECT_STREQ("beta", service_.GetServerList()[1].name.c_str());
        EXPECT_STREQ("hello", service_.GetNotice().c_str());
    }
}

// A page of a paged list is merged only when it was read whole.
TEST(KroPagedList, ACutPageLeavesTheGatheredListAsItWas) {
    struct Case {
        const char* name;
        uint32_t offset;
        size_t cutTo;  // bytes of the two-entry page kept
        tw::Kro::KroPageOutcome outcome;
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        {"first page whole", 0, 8, tw::Kro::KroPageOutcome::More, {7, 8}},
        {"first page cut in its second entry", 0, 6, tw::Kro::KroPageOutcome::Damaged, {1, 2, 3}},
        {"first page cut before its first", 0, 0, tw::Kro::KroPageOutcome::Damaged, {1, 2, 3}},
        {"next page whole", 3, 8, tw::Kro::KroPageOutcome::More, {1, 2, 3, 7, 8}},
        {"next page cut", 3, 5, tw::Kro::KroPageOutcome::Damaged, {1, 2, 3}},
        {"a page past a gap", 5, 8, tw::Kro::KroPageOutcome::Gap, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gs::Bytes page = gs::BodyWriter().U32(7).U32(8).Take();
        const gs::Bytes body(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(c.cutTo));
        tw::PacketReader reader(body.data(), static_cast<uint32_t>(body.size()));
        std::vector<uint32_t> list = {1, 2, 3};
        const auto outcome = tw::Kro::KroMergePage(reader, list, 100, c.offset, 2, 4,
                                                   [](tw::PacketReader& r) { return r.ReadU32(); });
        EXPECT_EQ(c.outcome, outcome);
        EXPECT_EQ(c.after, list);
    }
}

}  // namespace
}  // namespace kro_test
