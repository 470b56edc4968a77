// The player, item and hero parsers on bodies built by hand: counts and indexes from the server.
#include <gtest/gtest.h>

#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/protocol/KroResultCodes.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using Service = KroNetworkService;

class ParserTest : public testing::Test {
  protected:
    void SetUp() override { service_.SetProtocolHandler(&recorder_); }
    tw::PacketReader Reader() { return tw::PacketReader(body_.data(), static_cast<uint32_t>(body_.size())); }

    Recorder recorder_;
    Service service_;
    gs::Bytes body_;
};

// A hero on the wire with k equipment entries and m skill levels.
void WriteHero(gs::BodyWriter& w, uint32_t id, uint32_t k, uint32_t m, uint32_t godWeapon) {
    w.U32(id).U16(3).U16(2).U16(1).U32(10).U32(20).U8(k);
    for (uint32_t i = 0; i < k; ++i) w.U32(100 + i).U32(1).U16(i).U16(0).U32(0);
    w.U8(m);
    for (uint32_t i = 0; i < m; ++i) w.U16(10 + i);
    w.U32(godWeapon);
}

TEST_F(ParserTest, HeroWithSurplusSlotsAndSkillsKeepsLaterFieldsAligned) {
    gs::BodyWriter w;
    w.U8(0).U32(9).U32(0).U32(0).U32(2);
    WriteHero(w, 1, 8, 6, 77);  // 8 equipment entries, 6 skill levels
    WriteHero(w, 2, 1, 1, 88);
    body_ = w.Take();
    tw::PacketReader r = Reader();
    service_.OnGetCharListRes(0, 0, r, nullptr);
    auto& heroes = service_.GetPlayerInfo()->characters;
    ASSERT_EQ(2u, heroes.size());
    EXPECT_EQ(105u, heroes[0]->equipment[5].equipId);
    EXPECT_EQ(13, heroes[0]->skillLevels[3]);
    EXPECT_EQ(77u, heroes[0]->godWeaponLevel);
    EXPECT_EQ(2u, heroes[1]->characterId);
    EXPECT_EQ(100u, heroes[1]->equipment[0].equipId);
    EXPECT_EQ(0u, heroes[1]->equipment[1].equipId);
    EXPECT_EQ(88u, heroes[1]->godWeaponLevel);
    EXPECT_FALSE(r.HasError());
    ASSERT_EQ(1, recorder_.Count(E::EventTypeGetCharList));
    EXPECT_EQ(9u, service_.GetPlayerInfo()->charListVersion);
}

// Counts far beyond the body (or a body cut short): nothing is reserved by the count, the loop
// stops at the error flag, and the reply is a failed parse that leaves the lists held as they were.
TEST_F(ParserTest, ACutListReplyIsAFailedParseAndKeepsTheListsHeld) {
    gs::BodyWriter whole;
    whole.U8(0).U32(9).U32(0).U32(0).U32(2);
    WriteHero(whole, 1, 1, 1, 77);
    WriteHero(whole, 2, 1, 1, 88);
    const gs::Bytes list = whole.Take();
    body_ = list;
    tw::PacketReader held = Reader();
    service_.OnGetCharListRes(0, 0, held, nullptr);
    ASSERT_EQ(2u, service_.GetPlayerInfo()->characters.size());

    gs::BodyWriter lying;
    lying.U8(0).U32(10).U32(0).U32(0).U32(0xFFFFFFFFu);
    WriteHero(lying, 5, 0, 0, 5);
    const gs::Bytes cutShort(list.begin(), list.end() - 6);  // the last hero loses its tail
    gs::BodyWriter noHeroes;
    noHeroes.U8(0).U32(10).U32(0);  // cut inside the header
    for (const gs::Bytes& bad : {lying.Take(), cutShort, noHeroes.Take()}) {
        body_ = bad;
        tw::PacketReader r = Reader();
        service_.OnGetCharListRes(0, 0, r, nullptr);
        EXPECT_TRUE(r.HasError());
        const auto& heroes = service_.GetPlayerInfo()->characters;
        ASSERT_EQ(2u, heroes.size());
        EXPECT_EQ(88u, heroes[1]->godWeaponLevel);
        EXPECT_EQ(9u, service_.GetPlayerInfo()->charListVersion);
        EXPECT_EQ(tw::Kro::KroResultBadReply, recorder_.Last(E::EventTypeGetCharList)->result);
    }

    gs::BodyWriter items;
    items.U8(0).U32(4).U32(0).U8(1).U32(1).U32(201).U32(3).U32(0);
    body_ = items.Take();
    tw::PacketReader r1 = Reader();
    service_.OnGetItemListRes(0, 0, r1, nullptr);
    ASSERT_EQ(1u, service_.GetPlayerInfo()->items[0].size());
    gs::BodyWriter lyingItems;
    lyingItems.U8(0).U32(5).U32(0).U8(255).U32(0xFFFFFFF0u).U32(202).U32(7).U32(0);
    body_ = lyingItems.Take();
    tw::PacketReader r2 = Reader();
    service_.OnGetItemListRes(0, 0, r2, nullptr);
    EXPECT_TRUE(r2.HasError());
    ASSERT_EQ(1u, service_.GetPlayerInfo()->items[0].size());
    EXPECT_EQ(201u, service_.GetPlayerInfo()->items[0][0]->id);
    EXPECT_EQ(4u, service_.GetPlayerInfo()->itemListVersion);
    EXPECT_EQ(tw::Kro::KroResultBadReply, recorder_.Last(E::EventTypeGetItemList)->result);
}

TEST_F(ParserTest, ItemListWithMoreKindsThanListsDropsTheSurplus) {
    gs::BodyWriter w;
    w.U8(0).U32(4).U32(0).U8(6);
    for (uint32_t t = 0; t < 6; ++t) w.U32(1).U32(200 + t).U32(t + 1).U32(0);
    body_ = w.Take();
    tw::PacketReader r = Reader();
    service_.OnGetItemListRes(0, 0, r, nullptr);
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(1u, service_.GetPlayerInfo()->items[t].size());
        EXPECT_EQ(200u + t, service_.GetPlayerInfo()->items[t][0]->id);
    }
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_FALSE(r.HasError());
}

// The player record of the test world, then one with surplus attribute levels and a bad slot.
TEST_F(ParserTest, PlayerRecordBoundsItsFixedArrays) {
    gs::World world;
    std::string error;
    ASSERT_TRUE(world.LoadText(kTestWorld, &error));
    gs::Bytes record = world.PlayerRecord();
    // Replace the tail (field formation, levels, slots, countdown, field value, keyed values) with
    // our own; the world writes every field attribute's level, no slot and no keyed value.
    const size_t tail = 2 + 1 + 4 * gs::WorldField().attributes.size() + 1 + 8 + 4 + 1;
    record.resize(record.size() - tail);
    gs::BodyWriter w;
    w.Raw(record).U16(3).U8(20);
    for (uint32_t i = 0; i < 20; ++i) w.U32(i + 1);
    w.U8(3).U8(0).U32(11).U8(40).U32(99).U8(31).U32(12);
    w.U64(5000).U32(4242);
    // Keyed values: a key past the table is read and dropped, the pair after it still lands.
    w.U8(3).U8(6).U32(1).U8(32).U32(9).U8(31).U32(5);
    body_ = w.Take();
    tw::PacketReader r = Reader();
    service_.ReadPlayerInfo(r);
    tw::Kro::KroPlayerInfo& p = *service_.GetPlayerInfo();
    EXPECT_STREQ("Tester", p.name.c_str());
    EXPECT_EQ(16u, p.fieldAttributeLevels[15]);
    EXPECT_EQ(11u, p.fieldSlots[0]);
    EXPECT_EQ(12u, p.fieldSlots[31]);
    EXPECT_FALSE(p.isInRelationShip(99));
    EXPECT_EQ(5000, p.recruitCountdownMs);
    EXPECT_EQ(4242u, p.fieldValue);
    EXPECT_EQ(1u, p.keyedValues[6]);
    EXPECT_EQ(5u, p.keyedValues[31]);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_FALSE(r.HasError());
}

// The keyed values a world gives its player (the bag guide's gate reads key 6) reach the cache; a
// record without them (an older server's) leaves every value 0, also after one that had some.
TEST_F(ParserTest, PlayerRecordCarriesTheWorldsKeyedValues) {
    const struct {
        const char* values;
        uint32_t key6, key31;
    } cases[] = {
        {R"(, "keyedValues": {"6": 1, "31": 7})", 1, 7},
        {R"(, "keyedValues": {"6": 0, "32": 4, "x": 2, "-1": 3})", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        gs::World world;
        std::string error;
        const std::string text =
            std::string(R"({"player": {"id": 42, "name": "Tester", "level": 4)") + c.values + "}}";
        ASSERT_TRUE(world.LoadText(text, &error)) << error;
        body_ = world.PlayerRecord();
        tw::PacketReader r = Reader();
        service_.ReadPlayerInfo(r);
        EXPECT_FALSE(r.HasError()) << c.values;
        EXPECT_EQ(0u, r.Remaining()) << c.values;
        EXPECT_EQ(c.key6, service_.GetPlayerInfo()->keyedValues[6]) << c.values;
        EXPECT_EQ(c.key31, service_.GetPlayerInfo()->keyedValues[31]) << c.values;
    }
    // A record that stops before them.
    {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(R"({"player": {"id": 42, "keyedValues": {"6": 3}}})", &error));
        body_ = world.PlayerRecord();
        tw::PacketReader r = Reader();
        service_.ReadPlayerInfo(r);
        ASSERT_EQ(3u, service_.GetPlayerInfo()->keyedValues[6]);
        body_.resize(body_.size() - (1 + 5));
        tw::PacketReader older = Reader();
        service_.ReadPlayerInfo(older);
        EXPECT_EQ(0u, service_.GetPlayerInfo()->keyedValues[6]);
    }
}

// The finished guides a world gives its player reach the record, in order; entries that are no
// guide type (too large for the record's byte, not a number) are left out.
TEST_F(ParserTest, PlayerRecordCarriesTheWorldsFinishedGuides) {
    const struct {
        const char* guides;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"", {}},
        {R"(, "finishedGuides": [32, 33, 205])", {32, 33, 205}},
        {R"(, "finishedGuides": [300, "33", -1, 31])", {31}},
        {R"(, "finishedGuides": "32")", {}},
    };
    for (const auto& c : cases) {
        gs::World world;
        std::string error;
        const std::string text =
            std::string(R"({"player": {"id": 42, "name": "Tester", "level": 4)") + c.guides + "}}";
        ASSERT_TRUE(world.LoadText(text, &error)) << error;
        body_ = world.PlayerRecord();
        tw::PacketReader r = Reader();
        service_.ReadPlayerInfo(r);
        EXPECT_FALSE(r.HasError()) << c.guides;
        EXPECT_EQ(0u, r.Remaining()) << c.guides;
        EXPECT_EQ(c.expected, service_.GetPlayerInfo()->finishedGuides) << c.guides;
    }
}

TEST_F(ParserTest, ItemPushSkipsUnknownKindsAndUpdatesTheCacheBeforeItsEvents) {
    gs::BodyWriter w;
    w.U8(7).U32(12).U16(3).U8(5).U8(0).U32(201).U32(0).U32(4).U32(0).U8(1).U32(103).U32(0).U32(0).U32(0);
    body_ = w.Take();
    size_t seenCount = 99;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeItemUpdate)
            seenCount = service_.GetItemCount(tw::Kro::KroPlayerItemTypeItem, 201);
        if (e.type == E::EventTypeItemChanged) {
            auto& n = static_cast<tw::Kro::KroItemChangedNotify&>(e);
            EXPECT_EQ(7u, n.reason);
            EXPECT_EQ(2u, n.items.size());
        }
    };
    tw::PacketReader r = Reader();
    service_.OnItemChangedNotify(0, 0, r);
    EXPECT_EQ(4u, seenCount);
    ASSERT_EQ(2u, recorder_.events.size());
    EXPECT_EQ(E::EventTypeItemUpdate, recorder_.events[0].type);
    EXPECT_EQ(E::EventTypeItemChanged, recorder_.events[1].type);
    EXPECT_EQ(12u, service_.GetPlayerInfo()->itemListVersion);
}

TEST_F(ParserTest, HeroPushAddsANewHeroAndKeepsSkillsPastTheCount) {
    gs::BodyWriter w;
    w.U8(1).U32(3);
    WriteHero(w, 5, 2, 4, 1);
    body_ = w.Take();
    tw::PacketReader r = Reader();
    service_.OnCharacterChangedNotify(0, 0, r);
    gs::BodyWriter again;
    again.U8(1).U32(4);
    WriteHero(again, 5, 1, 1, 2);
    body_ = again.Take();
    tw::PacketReader r2 = Reader();
    service_.OnCharacterChangedNotify(0, 0, r2);
    auto& heroes = service_.GetPlayerInfo()->characters;
    ASSERT_EQ(1u, heroes.size());
    EXPECT_EQ(0u, heroes[0]->equipment[1].equipId);  // cleared: the push carried one slot
    EXPECT_EQ(10, heroes[0]->skillLevels[0]);
    EXPECT_EQ(13, heroes[0]->skillLevels[3]);  // kept from the first push
    EXPECT_EQ(4,
              recorder_.Count(E::EventTypeCharacterUpdate) + recorder_.Count(E::EventTypeCharacterChanged));
}

TEST_F(ParserTest, UseItemRaisesTheUpdateBeforeItsReply) {
    gs::BodyWriter w;
    w.U8(0).U32(5).U8(0).U32(201).U32(0).U32(2).U32(0).U8(1).U8(5).U32(0).U32(100);
    body_ = w.Take();
    tw::PacketReader r = Reader();
    service_.OnUseItemRes(0, 0, r, nullptr);
    ASSERT_EQ(2u, recorder_.events.size());
    EXPECT_EQ(E::EventTypeItemUpdate, recorder_.events[0].type);
    EXPECT_EQ(E::EventTypeUseItem, recorder_.events[1].type);
    EXPECT_EQ(2u, service_.GetItemCount(tw::Kro::KroPlayerItemTypeItem, 201));
}

TEST(KroDispatchTable, RoutesEveryCodeOfTheTable) {
    EXPECT_EQ(158, Service::GetDispatchRowCount());
    for (uint16_t code : {0x024, 0x413, 0x505, 0x080, 0x722, 0x80B, 0x151, 0x155})
        EXPECT_TRUE(Service::IsDispatched(code)) << code;
    // Login-server replies and the unrouted replies have no row.
    for (uint16_t code : {0x002, 0x004, 0x013, 0x015, 0x017, 0x019, 0x026, 0x205, 0x207, 0x802, 0x023})
        EXPECT_FALSE(Service::IsDispatched(code)) << code;
}

TEST(KroDownloadEntry, OnlyPlainNamesOverHttp) {
    struct Case {
        const char* url;
        const char* name;
        bool ok;
    } cases[] = {{"http://h/a", "a.dat", true}, {"https://h/a", "a.dat", true}, {"http://h/a", "../a", false},
                 {"http://h/a", "a/b", false},  {"http://h/a", "a\\b", false},  {"http://h/a", ".a", false},
                 {"http://h/a", "..", false},   {"http://h/a", "", false},      {"ftp://h/a", "a", false},
                 {"http://", "a", false},       {"HTTP://h/a", "a", false},     {"http://h/ a", "a", false}};
    for (const Case& c : cases) {
        tw::Kro::KroDownloadInfo info;
        info.url = c.url;
        info.fileName = c.name;
        EXPECT_EQ(c.ok, tw::Kro::KroIsValidDownload(info)) << c.url << " " << c.name;
    }
    tw::Kro::KroDownloadInfo nul;
    nul.url = "http://h/a";
    nul.fileName = tw::String("a\0b", 3);
    EXPECT_FALSE(tw::Kro::KroIsValidDownload(nul));
}

}  // namespace
}  // namespace kro_test
