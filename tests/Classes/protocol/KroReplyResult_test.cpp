/*
 * Checks how a reply's result byte is turned into an event type, a result code and a decision
 * whether message text follows. The first test compares KroLookupReplyResult with a table of
 * expected rows. The next two run over byte values and compare the same lookup with
 * KroSimpleResultCode and KroFixedResultCode, so the separate mappings cannot drift apart
 * unnoticed. The last test uses KroReadReplyResult on real packets, where the decision about text
 * determines how many bytes are consumed.
 */
#include "Classes/protocol/KroReplyResult.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Classes/protocol/KroResultCodes.h"

namespace tw {
namespace Kro {
namespace {

using P = KroReplyParser;
using E = KroNetworkServiceEvent;

// Every result map, the ones that differ on purpose side by side.
TEST(KroReplyResult, OneTableOfResultMaps) {
    // Each row is one parser and byte with the full outcome expected. The rows are samples: a
    // parser's other bytes are not covered by this test.
    struct Case {
        // The parser is part of the key because bytes have no common meaning: 2 is -10 for
        // onGoldExchangeRes, -1 with text for onCodeExchangeRes, -11 for onCharacterUpgradeStarRes
        // and 0 for onBuyEnergyRes.
        P parser;
        // A non-zero byte is not always a failure: OnMailActionRes 1, onFeedbackRes 3 and
        // OnGetFriendListRes 1 all give code 0, and OnAddFriendRes 1 gives the positive code 1.
        uint8_t resultByte;
        // Rows with kKroTypeByCaller expect that marker in place of a fixed type. A type does not
        // identify its parser either: OnWorldBossSingleTopListRes and OnGuildChapterHurtTopListRes
        // both give EventTypeGuildChapterHurtTopList.
        int32_t type;
        int32_t code;
        // Has to be stated separately because the code does not imply it:
        // onCharacterUpgradeSkillRes gives -1 for both 3 and 4 but has text only for 4, and
        // OnChatRes 3 has text with -2.
        bool text;
    } cases[] = {
        {P::OnSimpleRes, 0, kKroTypeByCaller, 0, false},
        {P::OnSimpleRes, 1, kKroTypeByCaller, -11, false},
        {P::OnSimpleRes, 2, kKroTypeByCaller, -10, false},
        {P::OnSimpleRes, 7, kKroTypeByCaller, -1, true},
        {P::onGoldExchangeRes, 1, E::EventTypeGoldExchange, -1, true},
        {P::onGoldExchangeRes, 2, E::EventTypeGoldExchange, -10, false},
        {P::onCodeExchangeRes, 2, E::EventTypeCodeExchange, -1, true},
        {P::onCharacterAddExpRes, 1, E::EventTypeCharacterAddExp, -1, true},
        {P::onCharacterUpgradeGradeRes, 2, E::EventTypeCharacterUpgradeGrade, -1, true},
        {P::onCharacterUpgradeStarRes, 1, E::EventTypeCharacterUpgradeStar, -1, true},
        {P::onCharacterUpgradeStarRes, 2, E::EventTypeCharacterUpgradeStar, -11, false},
        {P::onCharacterUpgradeSkillRes, 1, E::EventTypeCharacterUpgradeSkill, -1, false},
        {P::onCharacterUpgradeSkillRes, 3, E::EventTypeCharacterUpgradeSkill, -1, false},
        {P::onCharacterUpgradeSkillRes, 4, E::EventTypeCharacterUpgradeSkill, -1, true},
        {P::onPlayerUpdateDataRes, 1, E::EventTypePlayerUpdateData, -10, false},
        {P::onPlayerUpdateDataRes, 2, E::EventTypePlayerUpdateData, -1, true},
        {P::onUpdateNewhandGuideRes, 9, E::EventTypeUpdateNewhandGuide, -1, false},
        {P::OnChatRes, 1, kKroTypeByCaller, -9, false},
        {P::OnChatRes, 2, kKroTypeByCaller, -10, false},
        {P::OnChatRes, 3, kKroTypeByCaller, -2, true},
        {P::OnGetMailListRes, 1, E::EventTypeGetMailList, -1, true},
        {P::OnReadMailRes, 1, E::EventTypeReadMail, -1, true},
        {P::OnMailActionRes, 1, kKroTypeByCaller, 0, false},
        {P::OnMailActionRes, 2, kKroTypeByCaller, -16, true},
        {P::OnMailActionRes, 3, kKroTypeByCaller, -2, true},
        {P::OnActivityRouletteRes, 2, E::EventTypeActivityRoulette, -10, false},
        {P::OnActivityRouletteRes, 1, E::EventTypeActivityRoulette, -1, true},
        {P::onFeedbackRes, 255, E::EventTypeFeedback, -1, true},
        {P::onFeedbackRes, 3, E::EventTypeFeedback, 0, false},
        {P::onBuyEnergyRes, 1, E::EventTypeBuyEnergy, -10, false},
        {P::onBuyEnergyRes, 2, E::EventTypeBuyEnergy, 0, false},
        {P::onBuyEnergyRes, 255, E::EventTypeBuyEnergy, -1, true},
        {P::onBuySkillPointRes, 2, E::EventTypeBuySkillPoint, -1, true},
        {P::OnGetEnergyRes, 3, E::EventTypeGetEnergy, -23, false},
        {P::OnGetEnergyRes, 1, E::EventTypeGetEnergy, -1, true},
        {P::OnGetFriendListRes, 1, E::EventTypeGetFriendList, 0, false},
        {P::OnAddFriendRes, 1, E::EventTypeAddFriend, 1, false},
        {P::OnAcceptFriendRes, 2, kKroTypeByCaller, -13, false},
        {P::OnAcceptFriendBonusRes, 2, E::EventTypeFriendAcceptBonus, -8, false},
        {P::onFightWithFriendRes, 3, E::EventTypeFightWithFriend, -1, false},
        {P::onFightWithFriendRes, 4, E::EventTypeFightWithFriend, -1, true},
        {P::OnFieldUpgradeInfoRes, 1, E::EventTypeFieldUpgradeInfo, -1, true},
        {P::OnFieldUpgradeAttributeRes, 1, E::EventTypeFieldUpgradeAttribute, -11, false},
        {P::OnFieldUpgradeAttributeRes, 2, E::EventTypeFieldUpgradeAttribute, -10, false},
        {P::OnFieldUpgradeAttributeRes, 3, E::EventTypeFieldUpgradeAttribute, -1, true},
        {P::OnBuyAutoFightRes, 1, E::EventTypeBuyAutoFight, -10, false},
        {P::OnBuyAutoFightRes, 2, E::EventTypeBuyAutoFight, -1, true},
        {P::OnBuyCharPlaceRes, 1, E::EventTypeBuyCharPlace, -11, false},
        {P::OnBuyCharPlaceRes, 2, E::EventTypeBuyCharPlace, -1, true},
        {P::OnWorldBossInfoRes, 1, E::EventTypeWorldBossInfo, -1, true},
        {P::OnWorldBossTopListRes, 1, E::EventTypeWorldBossTopList, -1, true},
        {P::OnWorldBossSingleTopListRes, 1, E::EventTypeGuildChapterHurtTopList, -1, true},
        {P::OnShowTipNotify, 1, E::EventTypeTipShow, -1, false},
        {P::OnShowTipNotify, 255, E::EventTypeTipShow, -1, false},
        {P::OnRouletteRes, 1, E::EventTypeRoulette, -11, false},
        {P::OnBuyShopItemRes, 1, E::EventTypeBuyShopItem, -14, false},
        {P::OnBuyShopItemRes, 5, E::EventTypeBuyShopItem, -1, true},
        {P::OnFlushShopRes, 1, E::EventTypeFlushShop, -9, false},
        {P::OnFlushShopRes, 5, E::EventTypeFlushShop, -18, false},
        {P::OnFlushShopRes, 6, E::EventTypeFlushShop, -1, true},
        {P::OnShopOpenRes, 1, E::EventTypeShopOpen, -23, false},
        {P::OnShopOpenRes, 3, E::EventTypeShopOpen, -1, true},
        {P::OnGuildChapterTopListRes, 1, E::EventTypeGuildChapterTopList, -1, true},
        {P::OnGuildChapterHurtTopListRes, 2, E::EventTypeGuildChapterHurtTopList, -1, true},
        {P::OnGuildAuctionInfoRes, 1, E::EventTypeGuildAuctionInfo, -1, true},
        {P::OnGuildAuctionRecordsRes, 255, E::EventTypeGuildAuctionRecords, -1, true},
        {P::OnGuildToplistRes, 2, E::EventTypeGuildTopList, -1, true},
        {P::OnOpenRedBonus, 1, E::EventTypeGuildOpenRedBonus, -1, true},
        {P::OnOpenRedBonus, 0, E::EventTypeGuildOpenRedBonus, 0, false},
    };
    for (const Case& c : cases) {
        // The lookup needs only the parser and the byte, so the whole table is checked without
        // building a packet.
        KroReplyOutcome o = KroLookupReplyResult(c.parser, c.resultByte);
        // The rows share one loop body, so the parser name and byte are attached to any failure to
        // tell which row it belongs to.
        SCOPED_TRACE(std::string(KroReplyParserName(c.parser)) + " byte " + std::to_string(c.resultByte));
        EXPECT_EQ(c.type, o.eventType);
        EXPECT_EQ(c.code, o.code);
        EXPECT_EQ(c.text, o.readsText);
    }
}

TEST(KroReplyResult, BareMapAgreesWithTheSimpleConventionForEveryByte) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) {
        KroReplyOutcome o = KroLookupReplyResult(P::OnSimpleRes, static_cast<uint8_t>(b));
        EXPECT_EQ(KroSimpleResultCode(static_cast<uint8_t>(b)), o.code) << b;
        // In this map text goes with -1 and with no other code: byte 7 gives -1 and reads text,
        // byte 2 gives -10 and reads none. That equivalence does not hold for the other parsers.
        EXPECT_EQ(o.code == -1, o.readsText) << b;
    }
}

// The outer loop counts parser values up from 0 and stops at the first one with an empty name.
// Parser values therefore have to be contiguous and named, or those behind a gap would go
// unchecked.
TEST(KroReplyResult, FixedCodesAgreeWithTheEventTable) {
    // Where the event-keyed table names a byte of a parser's type, both tables give the same code.
    for (int p = 0; std::strlen(KroReplyParserName(static_cast<P>(p))) > 0; ++p) {
        // Starts at 1, so the outcome for byte 0 is not compared here.
        for (int b = 1; b < 256; ++b) {
            KroReplyOutcome o = KroLookupReplyResult(static_cast<P>(p), static_cast<uint8_t>(b));
            int32_t fixed = 0;
            // A parser without a type of its own has no key for the other table, and outcomes that
            // read text are left out. The call comes last because it needs a real type; when it
            // returns false there is no entry to compare and the byte is passed over.
            if (o.eventType != kKroTypeByCaller && !o.readsText &&
                KroFixedResultCode(o.eventType, static_cast<uint8_t>(b), &fixed)) {
                EXPECT_EQ(fixed, o.code) << KroReplyParserName(static_cast<P>(p)) << " " << b;
            }
        }
    }
}

TEST(KroReplyResult, ReadsTextOnlyWhereTheMapSays) {
    // Result byte 7, the length 00 05, five characters of text and one extra byte that belongs to
    // no field.
    const uint8_t withText[] = {7, 0, 5, '%', 's', '%', 'n', '!', 0xEE};
    tw::PacketReader r(withText, sizeof withText);
    E e;
    // The return value is the raw byte, while the mapped code goes into the event, so a caller can
    // still tell apart bytes that share a code.
    EXPECT_EQ(7u, KroReadReplyResult(P::OnSimpleRes, r, e));
    EXPECT_EQ(-1, e.result);
    // Percent signs have to arrive unchanged, which would fail if the text were used as a format
    // string on the way.
    EXPECT_STREQ("%s%n!", (const char*)e.message);
    // Of the 9 bytes, 1 + 2 + 5 = 8 are consumed, leaving the 0xEE.
    EXPECT_EQ(1u, r.Remaining());

    // The bytes after the 3 look like a length of 5 with no text behind it. This map reads no text
    // for 3, so they must not be touched even though the code is -1.
    const uint8_t skill[] = {3, 0, 5};
    tw::PacketReader r2(skill, sizeof skill);
    E e2;
    EXPECT_EQ(3u, KroReadReplyResult(P::onCharacterUpgradeSkillRes, r2, e2));
    EXPECT_EQ(-1, e2.result);
    EXPECT_STREQ("", (const char*)e2.message);
    EXPECT_EQ(2u, r2.Remaining());  // only the byte consumed

    // With nothing to read, the result byte comes back as 0 and is mapped like a received 0,
    // giving result 0.
    tw::PacketReader empty(nullptr, 0);
    E e3;
    EXPECT_EQ(0u, KroReadReplyResult(P::OnReadMailRes, empty, e3));
    EXPECT_EQ(0, e3.result);
}

}  // namespace
}  // namespace Kro
}  // namespace tw
