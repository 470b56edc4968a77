/*
 * Checks the field upgrade, purchase, world boss, ranking and tip readers, then the service
 * methods that turn such packets into events. Most tests call a reader directly on a built body,
 * so exact field order and width can be checked through the values and the bytes left over.
 * Several bodies end in an extra 0xEE that must stay unread, and others promise more entries than
 * they hold, which must end the list without inventing any. The last test goes through
 * KroNetworkService and a recording handler instead, checking the order, type and result of the
 * events raised.
 */
#include "Classes/protocol/KroWorldBossReplies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Classes/protocol/KroNetworkService.h"
#include "tests/Classes/protocol/ReplyBody.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace tw {
namespace Kro {
namespace {

using gs::BodyWriter;
using kro_test::ReaderOf;

TEST(KroWorldBossReplies, FieldRepliesShareTheFieldBlock) {
    BodyWriter info;
    // The field block is three u32 values and two bytes. The 0xEE after it must remain, which
    // shows that the reader stops at the end of the block and does not drain the body.
    info.U8(0).U32(1).U32(2).U32(3).U8(4).U8(5).U8(0xEE);
    tw::PacketReader r = ReaderOf(info.bytes());
    KroFieldUpgradeInfoEvent e;
    ReadFieldUpgradeInfoRes(r, e);
    EXPECT_EQ(1u, r.Remaining());
    EXPECT_EQ(0, e.result);
    ASSERT_TRUE(e.info.Get() != nullptr);
    EXPECT_EQ(1u, e.info->value1);
    EXPECT_EQ(2u, e.info->value2);
    EXPECT_EQ(3u, e.info->value3);
    EXPECT_EQ(4u, e.info->byteValueA);
    EXPECT_EQ(5u, e.info->byteValueB);

    BodyWriter attr;
    // Three bytes of its own, 6, 7 and 8, come between the result and the same field block.
    attr.U8(0).U8(6).U8(7).U8(8).U32(9).U32(10).U32(11).U8(12).U8(13);
    tw::PacketReader ra = ReaderOf(attr.bytes());
    KroFieldUpgradeAttributeEvent ea;
    ReadFieldUpgradeAttributeRes(ra, ea);
    EXPECT_EQ(0u, ra.Remaining());
    EXPECT_FALSE(ra.HasError());
    EXPECT_EQ(6u, ea.resultA);
    EXPECT_EQ(7u, ea.resultB);
    EXPECT_EQ(8u, ea.resultValue);
    ASSERT_TRUE(ea.info.Get() != nullptr);
    EXPECT_EQ(9u, ea.info->value1);
    EXPECT_EQ(11u, ea.info->value3);
    EXPECT_EQ(12u, ea.info->byteValueA);
    EXPECT_EQ(13u, ea.info->byteValueB);
}

// Each refusal: the code, the text (only where the server sends one) and nothing read after it.
TEST(KroWorldBossReplies, RefusalsOfTheFieldAndPurchaseReplies) {
    enum Which { Info, Attr, Auto, Seat };
    struct Case {
        Which which;
        uint8_t byte;
        int32_t code;
        const char* message;
        // Reading the result byte alone leaves 4 of the 5 bytes; reading the text as well takes
        // its two-byte length and two characters, leaving 0. A success of Auto or Seat also leaves
        // 4, since those replies have nothing more to read. The "%n" text must come back
        // unchanged.
        uint32_t left;  // bytes left of {byte, 0, 2, '%', 'n'}
    } cases[] = {
        {Info, 1, -1, "%n", 0}, {Attr, 1, -11, "", 4},  {Attr, 2, -10, "", 4}, {Attr, 3, -1, "%n", 0},
        {Auto, 1, -10, "", 4},  {Auto, 2, -1, "%n", 0}, {Auto, 0, 0, "", 4},   {Seat, 1, -11, "", 4},
        {Seat, 2, -1, "%n", 0}, {Seat, 0, 0, "", 4},
    };
    for (const Case& c : cases) {
        const uint8_t body[] = {c.byte, 0, 2, '%', 'n'};
        tw::PacketReader r(body, sizeof body);
        KroFieldUpgradeInfoEvent info;
        KroFieldUpgradeAttributeEvent attr;
        KroNetworkServiceEvent plain;
        // The base pointer lets one set of checks cover both derived events and the plain one.
        KroNetworkServiceEvent* e = &plain;
        switch (c.which) {
            case Info:
                ReadFieldUpgradeInfoRes(r, info);
                e = &info;
                break;
            case Attr:
                ReadFieldUpgradeAttributeRes(r, attr);
                e = &attr;
                break;
            case Auto:
                ReadBuyAutoFightRes(r, plain);
                break;
            case Seat:
                ReadBuyCharPlaceRes(r, plain);
                break;
        }
        SCOPED_TRACE(std::to_string(c.which) + " byte " + std::to_string(c.byte));
        EXPECT_EQ(c.code, e->result);
        EXPECT_STREQ(c.message, (const char*)e->message);
        EXPECT_EQ(c.left, r.Remaining());
        // The events not used by this case were never passed to a reader, so checking both
        // payloads is valid for every row.
        EXPECT_TRUE(info.info.Get() == nullptr && attr.info.Get() == nullptr);
    }
}

TEST(KroWorldBossReplies, NotifyKeepsCountdownsInMillisecondsFromTheLocalClock) {
    BodyWriter b;
    // This push has no result byte; its first byte is the boss state, 3. The 90 after it is in
    // seconds and must become 90000 milliseconds.
    b.U8(3).U64(90).U32(4).U32(5);
    b.U8(2).U32(6).Str("ann").U32(7).U32(8).Str("bob").U32(9);
    // 2^32 seconds does not fit in 32 bits, so the cooldown is right only if it is read and
    // multiplied in 64 bits.
    b.Str("raging").U8(10).U64(1ull << 32).U32(11).U8(0xEE);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroWorldBossInfoNotify e;
    // Starts from a nonzero result to show that the reader itself sets it to 0.
    e.result = 5;
    ReadWorldBossInfoNotify(r, e, 123456);
    EXPECT_EQ(1u, r.Remaining());
    EXPECT_EQ(0, e.result);
    ASSERT_TRUE(e.info.Get() != nullptr);
    const KroWorldBossNofifyInfo& i = *e.info;
    EXPECT_EQ(3u, i.bossState);
    EXPECT_EQ(90000u, i.timeLeftMs);
    EXPECT_EQ(4u, i.myRank);
    EXPECT_EQ(5u, i.myDamage);
    EXPECT_EQ(123456u, i.countdownBaseMs);
    ASSERT_EQ(2u, i.topList.size());
    EXPECT_EQ(6u, i.topList[0].rank);
    EXPECT_STREQ("ann", (const char*)i.topList[0].name);
    EXPECT_EQ(7u, i.topList[0].score);
    EXPECT_EQ(8u, i.topList[1].rank);
    EXPECT_STREQ("bob", (const char*)i.topList[1].name);
    EXPECT_EQ(9u, i.topList[1].score);
    EXPECT_STREQ("raging", (const char*)i.bossText);
    EXPECT_EQ(10u, i.bossHpPercent);
    EXPECT_EQ((1ull << 32) * 1000, i.cooldownMs);
    EXPECT_EQ(11u, i.param);

    // Cut short: zero countdowns, no entries kept from a count the body cannot hold.
    BodyWriter cut;
    // After the state byte only 4 bytes remain, too few for the 8-byte time. The info object is
    // still created, with its countdowns at zero.
    cut.U8(1).U32(0);
    tw::PacketReader rc = ReaderOf(cut.bytes());
    KroWorldBossInfoNotify ec;
    ReadWorldBossInfoNotify(rc, ec, 7);
    ASSERT_TRUE(ec.info.Get() != nullptr);
    EXPECT_EQ(0u, ec.info->timeLeftMs);
    EXPECT_EQ(0u, ec.info->cooldownMs);
    EXPECT_TRUE(ec.info->topList.empty());

    BodyWriter lying;
    // The count says 255, but there is just one whole entry of 4 + 3 + 4 = 11 bytes, so the list
    // must stop at one.
    lying.U8(0).U64(1).U32(0).U32(0).U8(255).U32(1).Str("x").U32(2);
    tw::PacketReader rl = ReaderOf(lying.bytes());
    KroWorldBossInfoNotify el;
    ReadWorldBossInfoNotify(rl, el, 0);
    EXPECT_EQ(1u, el.info->topList.size());
}

TEST(KroWorldBossReplies, SecondsTooLargeForMillisecondsStopAtTheTop) {
    // The largest 64-bit value is 18446744073709551615, so top / 1000 is 18446744073709551 and
    // still converts exactly. One second more would be 18446744073709552000, which would wrap
    // round to 384; the result is held at the maximum instead, so a very long countdown cannot
    // turn into a very short one.
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    EXPECT_EQ(0u, KroSecondsToMs(0));
    EXPECT_EQ(top / 1000 * 1000, KroSecondsToMs(top / 1000));
    EXPECT_EQ(top, KroSecondsToMs(top / 1000 + 1));
    EXPECT_EQ(top, KroSecondsToMs(top));
}

TEST(KroWorldBossReplies, InfoReadsTheBossAndItsPrizeTiers) {
    BodyWriter b;
    b.U8(0).U32(20).U8(2).U32(21).U32(22);
    b.U32(23).U16(24).U16(25).U16(26);
    // The boss sends 13 attributes, while a story enemy sends 14. Reading a fourteenth here would
    // swallow the tier count and the start of the first tier.
    for (uint32_t k = 0; k < 13; ++k) b.U32(27 + k);
    const size_t bossEnd = b.bytes().size();
    b.U8(2);
    // A tier is a first and last rank, a reward count and that many rewards of kind, id and count.
    // The second tier covers the single rank 46 and has no rewards.
    b.U32(40).U32(41).U8(2).U8(4).U32(42).U32(43).U8(5).U32(44).U32(45);
    b.U32(46).U32(46).U8(0);
    b.U8(0xEE);
    // Result 1, param 4, id count 1, two ids 8, and a boss of 4 + 3 * 2 + 13 * 4 = 62 bytes: 76 in
    // all. This checks the test's own body before the reader is judged by it.
    EXPECT_EQ(1u + 4 + 1 + 8 + 62, bossEnd);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroWorldBossInfoRes e;
    ReadWorldBossInfoRes(r, e);
    EXPECT_EQ(1u, r.Remaining());
    EXPECT_EQ(0, e.result);
    ASSERT_TRUE(e.info.Get() != nullptr);
    const KroWorldBossInfo& i = *e.info;
    EXPECT_EQ(20u, i.param);
    EXPECT_EQ((std::vector<uint32_t>{21, 22}), i.idList);
    ASSERT_TRUE(i.boss.Get() != nullptr);
    EXPECT_EQ(23u, i.boss->id);
    EXPECT_EQ(24u, i.boss->value1);
    EXPECT_EQ(25u, i.boss->value2);
    EXPECT_EQ(26u, i.boss->value3);
    for (uint32_t k = 0; k < 13; ++k) EXPECT_EQ(27 + k, i.boss->attributes[k]) << k;
    // The array has a slot the wire does not fill, and it must stay zero.
    EXPECT_EQ(0u, i.boss->attributes[13]);
    ASSERT_EQ(2u, i.prizes.size());
    EXPECT_EQ(40u, i.prizes[0].rankFrom);
    EXPECT_EQ(41u, i.prizes[0].rankTo);
    ASSERT_EQ(2u, i.prizes[0].rewards.size());
    EXPECT_EQ(4u, i.prizes[0].rewards[0].kind);
    EXPECT_EQ(42u, i.prizes[0].rewards[0].id);
    EXPECT_EQ(43u, i.prizes[0].rewards[0].count);
    EXPECT_EQ(5u, i.prizes[0].rewards[1].kind);
    EXPECT_EQ(45u, i.prizes[0].rewards[1].count);
    EXPECT_EQ(46u, i.prizes[1].rankFrom);
    EXPECT_EQ(46u, i.prizes[1].rankTo);
    EXPECT_TRUE(i.prizes[1].rewards.empty());

    // A tier count far past the body stops at its end.
    BodyWriter lying;
    lying.U8(0).U32(1).U8(0).U32(2).U16(0).U16(0).U16(0);
    for (int k = 0; k < 13; ++k) lying.U32(0);
    // 255 tiers are announced, but only one complete tier of 9 bytes follows.
    lying.U8(255).U32(1).U32(2).U8(0);
    tw::PacketReader rl = ReaderOf(lying.bytes());
    KroWorldBossInfoRes el;
    ReadWorldBossInfoRes(rl, el);
    EXPECT_EQ(1u, el.info->prizes.size());

    const uint8_t refused[] = {4, 0, 1, '!'};
    tw::PacketReader rr(refused, sizeof refused);
    KroWorldBossInfoRes er;
    ReadWorldBossInfoRes(rr, er);
    EXPECT_EQ(-1, er.result);
    EXPECT_STREQ("!", (const char*)er.message);
    EXPECT_TRUE(er.info.Get() == nullptr);
}

TEST(KroWorldBossReplies, TipsOrARefusalWithoutText) {
    BodyWriter b;
    // A tip is a u32 id and a state byte, behind a u16 count.
    b.U8(0).U16(2).U32(50).U8(1).U32(51).U8(2);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroTipShowNotifyEvent e;
    ReadShowTipNotify(r, e);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(0, e.result);
    ASSERT_EQ(2u, e.tips.size());
    EXPECT_EQ(50u, e.tips[0]->tipId);
    EXPECT_EQ(1u, e.tips[0]->state);
    EXPECT_EQ(51u, e.tips[1]->tipId);
    EXPECT_EQ(2u, e.tips[1]->state);

    const uint8_t refused[] = {1, 0, 2, 'n', 'o'};
    tw::PacketReader rr(refused, sizeof refused);
    KroTipShowNotifyEvent er;
    ReadShowTipNotify(rr, er);
    EXPECT_EQ(-1, er.result);
    EXPECT_STREQ("", (const char*)er.message);
    EXPECT_TRUE(er.tips.empty());
    // The refusal's text is neither stored nor read, so its length and two characters remain.
    EXPECT_EQ(4u, rr.Remaining());

    BodyWriter lying;
    // The first tip is whole. The second has its id but no state byte, so it must be dropped and
    // not kept half filled.
    lying.U8(0).U16(65535).U32(1).U8(1).U32(2);
    tw::PacketReader rl = ReaderOf(lying.bytes());
    KroTipShowNotifyEvent el;
    ReadShowTipNotify(rl, el);
    EXPECT_EQ(1u, el.tips.size());
}

// A damage-ranking entry with `a` fighters of side 0 and `b` of side 1.
void HurtEntry(BodyWriter& b, uint32_t id, uint32_t a, uint32_t n) {
    // Values derive from the id, so a mix-up between players or fields is visible. Id 200 gives
    // head 201, level 202 and figures 203, 204 and 205. The level is sent as a u16, so ids must
    // stay small enough for id + 2 to fit.
    b.U32(id)
        .Str("p" + std::to_string(id))
        .U32(id + 1)
        .U16(id + 2)
        .U32(id + 3)
        .Str("g")
        .U32(id + 4)
        .U32(id + 5);
    b.U8(a);
    for (uint32_t i = 0; i < a; ++i) b.U32(id * 10 + i).U16(1).U16(2).U16(3);
    b.U8(n);
    // Side 1 ids start 5 higher, so player 200's second fighter on this side is 200 * 10 + 5 + 1 =
    // 2006. More than 5 fighters on side 0 would overlap these ids.
    for (uint32_t i = 0; i < n; ++i) b.U32(id * 10 + 5 + i).U16(4).U16(5).U16(6);
}

TEST(KroWorldBossReplies, RankingsRankByPlaceOrKeepZero) {
    BodyWriter b;
    b.U8(0).Str("12-27").U32(3001).U32(7).U32(8).Str("note").U8(3);
    // The three entries differ in team shape: side 0 only, side 1 only, and both. The later
    // entries line up only if an empty side still takes its count byte.
    HurtEntry(b, 100, 1, 0);
    HurtEntry(b, 200, 0, 2);
    HurtEntry(b, 300, 1, 1);
    b.U8(0xEE);
    tw::PacketReader r = ReaderOf(b.bytes());
    KroWorldBossTopListRes e;
    ReadWorldBossTopListRes(r, e);
    EXPECT_EQ(1u, r.Remaining());
    EXPECT_EQ(0, e.result);
    EXPECT_STREQ("12-27", (const char*)e.dateText);
    EXPECT_STREQ("note", (const char*)e.text2);
    EXPECT_EQ(3001u, e.bossId);
    EXPECT_EQ(7u, e.value1);
    EXPECT_EQ(8u, e.value2);
    ASSERT_EQ(3u, e.players.size());
    // Rank is not on the wire; it is the zero-based place in the list.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(i, e.players[i]->rank);
    const KroPvpPlayerInfo& p = *e.players[1];
    EXPECT_EQ(200u, p.playerId);
    EXPECT_STREQ("p200", (const char*)p.name);
    EXPECT_EQ(201u, p.head);
    EXPECT_EQ(202u, p.level);
    EXPECT_EQ(203u, p.figure1);
    EXPECT_EQ(204u, p.figure2);
    EXPECT_EQ(205u, p.figure3);
    ASSERT_EQ(2u, p.team.size());
    EXPECT_EQ(1u, p.team[0]->side);
    EXPECT_EQ(1u, p.team[1]->side);
    EXPECT_EQ(2006u, p.team[1]->heroId);
    EXPECT_EQ(300u, e.players[2]->playerId);

    // The single ranking: no byte ahead of its count.
    BodyWriter single;
    // Just the result and the count of 2 precede the entries, so the hurtType of 2 checked below
    // has no byte of its own in the body.
    single.U8(0).U8(2);
    HurtEntry(single, 400, 0, 1);
    HurtEntry(single, 500, 2, 0);
    tw::PacketReader rs = ReaderOf(single.bytes());
    KroGuildChapterHurtTopListEvent es;
    ReadWorldBossSingleTopListRes(rs, es);
    EXPECT_EQ(0u, rs.Remaining());
    // The single ranking is delivered as the guild chapter hurt list's event type, so handlers
    // must tell the two apart by hurtType.
    EXPECT_EQ(KroNetworkServiceEvent::EventTypeGuildChapterHurtTopList, es.type);
    EXPECT_EQ(2u, es.hurtType);
    ASSERT_EQ(2u, es.players.size());
    EXPECT_EQ(400u, es.players[0]->playerId);
    EXPECT_EQ(500u, es.players[1]->playerId);
    // The second player keeps rank 0, whereas the boss ranking above would have given it 1.
    EXPECT_EQ(0u, es.players[1]->rank);

    const uint8_t refused[] = {6, 0, 1, '?'};
    tw::PacketReader rr(refused, sizeof refused);
    KroWorldBossTopListRes er;
    ReadWorldBossTopListRes(rr, er);
    EXPECT_EQ(-1, er.result);
    EXPECT_STREQ("?", (const char*)er.message);
    EXPECT_TRUE(er.players.empty());
}

// Through the service: one event each, with its own type and no request attached.
TEST(KroWorldBossReplies, ServiceRaisesEachOnce) {
    kro_test::Recorder recorder;
    KroNetworkService service;
    service.SetProtocolHandler(&recorder);
    const uint8_t ok[] = {0};
    // For the boss push this byte is the boss state and not a result, so the event must still
    // report 0.
    const uint8_t notify[] = {1};
    tw::Ref<KroGameServerCommand> none;
    // A reader advances as it is used, so each call gets its own over a one-byte body. The missing
    // fields must not stop the event from being raised.
    tw::PacketReader r1(ok, 1), r2(ok, 1), r3(ok, 1), r4(ok, 1), r5(ok, 1), r6(ok, 1), r7(notify, 1);
    service.OnFieldUpgradeInfoRes(0, 0, r1, none);
    service.OnFieldUpgradeAttributeRes(0, 0, r2, none);
    service.OnBuyAutoFightRes(0, 0, r3, none);
    service.OnBuyCharPlaceRes(0, 0, r4, none);
    service.OnWorldBossInfoRes(0, 0, r5, none);
    service.OnShowTipNotify(0, 0, r6);
    service.OnWorldBossInfoNotify(0, 0, r7);
    // Must stay in the order of the calls above, because events are matched to types by position.
    const int types[] = {KroNetworkServiceEvent::EventTypeFieldUpgradeInfo,
                         KroNetworkServiceEvent::EventTypeFieldUpgradeAttribute,
                         KroNetworkServiceEvent::EventTypeBuyAutoFight,
                         KroNetworkServiceEvent::EventTypeBuyCharPlace,
                         KroNetworkServiceEvent::EventTypeWorldBossInfo,
                         KroNetworkServiceEvent::EventTypeTipShow,
                         KroNetworkServiceEvent::EventTypeWorldBossInfoNotify};
    ASSERT_EQ(7u, recorder.events.size());
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(types[k], recorder.events[k].type) << k;
        EXPECT_EQ(0, recorder.events[k].result) << k;
    }
}

}  // namespace
}  // namespace Kro
}  // namespace tw
