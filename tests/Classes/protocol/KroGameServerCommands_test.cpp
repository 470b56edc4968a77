/*
 * Checks that each game server command sends the codes and the exact body bytes expected of it.
 * Rows() is the central table: a row pairs a factory for one class with its two codes and a Python
 * struct expression for the body. One test has Python pack the expressions and compares them with
 * what WritePacket produces through Body(); another compares the table's names with the command
 * definition list, so a new class there needs a row here. The rest cover reference counting, bare
 * commands, fields kept for replies and the list links inside a command.
 */
#include "Classes/protocol/KroGameServerCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "tests/support/PythonStruct.h"

namespace {

using namespace tw::Kro;
using Bytes = std::vector<unsigned char>;
using Make = std::function<KroGameServerCommand*()>;

// One expected command. The expected bytes come from Python and not from the program's own writer,
// so a mistake in the writer cannot hide by appearing on both sides of the comparison.
struct Row {
    // Must spell the class name exactly as in the definition list, since the coverage test
    // compares the two sets of strings.
    const char* name;
    // Makes a fresh command on each call, with a reference count of 0. The caller has to put it in
    // a Ref, or nothing will delete it.
    Make make;
    uint16_t request;
    // 0 marks a command that gets no reply, as in the notify ack rows; for the others it is the
    // request code plus 1.
    uint16_t response;
    // An expression, not a statement. The > in each format means big-endian with no padding, so
    // '>BI' is 5 bytes and not 8; b'' stands for a command with an empty body.
    const char* python;  // the body as Python's struct packs it
};

// Every flat command class, built with distinct arguments; the rows after "quirk:" are the ones whose
// body does not simply follow the constructor.
const std::vector<Row>& Rows() {
    // Built once, on the first call, and shared by the tests that read it. The arguments within a
    // row differ so that two swapped fields change the bytes, and several are wider than their
    // field so that a cut shows: 0x00030004 sent as a u16 leaves 4, 0x1FF sent as a byte leaves
    // 0xFF. Both codes are written out by hand rather than taken from the class, so a changed code
    // in the class fails against its row.
    static const std::vector<Row> rows = {
        {"KroGameServerQuerySelfInfoCommand", [] { return new KroGameServerQuerySelfInfoCommand(); }, 0x25,
         0x26, "b''"},
        {"KroGameServerGetCharListCommand", [] { return new KroGameServerGetCharListCommand(0x01020304); },
         0x42, 0x43, "struct.pack('>II', 0x01020304, 0)"},  // quirk: appends u32 0
        {"KroGameServerGetItemListCommand", [] { return new KroGameServerGetItemListCommand(7); }, 0x44, 0x45,
         "struct.pack('>I', 7)"},
        {"KroGameServerUseItemCommand",
         [] {
             // The body is 14 bytes: u8 usage, u32, u8 item type, u32, u32. UsageSell is 1 and
             // KroPlayerItemTypeHeroFragment is 2 on the wire, so renumbering either enum would
             // change what the server receives and fail this row.
             return new KroGameServerUseItemCommand(KroGameServerUseItemCommand::UsageSell, 0xA0B0C0D0,
                                                    KroPlayerItemTypeHeroFragment, 0x11223344, 99);
         },
         0x46, 0x47, "struct.pack('>BIBII', 1, 0xA0B0C0D0, 2, 0x11223344, 99)"},
        {"KroGameServerUpdatePlayerDataCommand",
         [] {
             auto* c = new KroGameServerUpdatePlayerDataCommand();
             c->fieldKind = 3;
             // Three characters but 9 bytes in UTF-8, and the u16 length counts bytes. The body is
             // 2 + 9 + 4 = 15 bytes, with the kind last as a u32. This holds only while the
             // compiler keeps the literal as UTF-8, which Python's encode() also uses by default.
             c->text = "新名字";
             return c;
         },
         0xbe, 0xbf, "struct.pack('>H', 9) + '新名字'.encode() + struct.pack('>I', 3)"},  // quirk: text first
        {"KroGameServerCodeExchangeCommand", [] { return new KroGameServerCodeExchangeCommand("GIFT-2024"); },
         0x500, 0x501, "struct.pack('>H9s', 9, b'GIFT-2024')"},
        {"KroGameServerGoldExchangeCommand", [] { return new KroGameServerGoldExchangeCommand(); }, 0x300,
         0x301, "b''"},
        {"KroGameServerChatListCommand", [] { return new KroGameServerChatListCommand(); }, 0x606, 0x607,
         "b''"},
        {"KroGameServerGetMailListCommand", [] { return new KroGameServerGetMailListCommand(); }, 0x48, 0x49,
         "struct.pack('>I', 0)"},  // quirk: no arguments, still a u32 0
        {"KroGameServerReadMailCommand", [] { return new KroGameServerReadMailCommand(0x7F000001); }, 0x4a,
         0x4b, "struct.pack('>I', 0x7F000001)"},
        {"KroGameServerMailActionCommand",
         [] {
             return new KroGameServerMailActionCommand(0x55667788, KroGameServerMailActionCommand::Action2);
         },
         0x4c, 0x4d, "struct.pack('>BI', 2, 0x55667788)"},  // quirk: action before mail id
        {"KroGameServerFeedbackCommand",
         [] {
             // The cast gives a plain 4 as the type. The text carries its length, so the body is
             // 04, 00 04, the four bytes of bug!, then 00 00 CA FE: 11 bytes in all.
             return new KroGameServerFeedbackCommand(KroGameServerFeedbackCommand::FeedbackType(4), "bug!",
                                                     0xCAFE);
         },
         0x204, 0x205, "struct.pack('>BH4sI', 4, 4, b'bug!', 0xCAFE)"},
        {"KroGameServerGetFeedbackListCommand",
         [] { return new KroGameServerGetFeedbackListCommand(12, 34); }, 0x206, 0x207,
         "struct.pack('>HH', 12, 34)"},
        {"KroGameServerForgeEquipCommand", [] { return new KroGameServerForgeEquipCommand(501); }, 0x50, 0x51,
         "struct.pack('>I', 501)"},
        {"KroGameServerForgeCharCommand", [] { return new KroGameServerForgeCharCommand(502); }, 0x52, 0x53,
         "struct.pack('>I', 502)"},
        {"KroGameServerEquipCharCommand",
         [] { return new KroGameServerEquipCharCommand(1001, 5, 0x00ABCDEF); }, 0x54, 0x55,
         "struct.pack('>IBI', 1001, 5, 0x00ABCDEF)"},
        {"KroGameServerCharacterUpgradeGradeCommand",
         [] { return new KroGameServerCharacterUpgradeGradeCommand(1002); }, 0xba, 0xbb,
         "struct.pack('>I', 1002)"},
        {"KroGameServerCharacterUpgradeStarCommand",
         [] { return new KroGameServerCharacterUpgradeStarCommand(1003); }, 0xbc, 0xbd,
         "struct.pack('>I', 1003)"},
        {"KroGameServerCharacterUpgradeSkillCommand",
         [] { return new KroGameServerCharacterUpgradeSkillCommand(1004, 3, 0x1234); }, 0x2c0, 0x2c1,
         "struct.pack('>IHH', 1004, 3, 0x1234)"},
        {"KroGameServerGodWeaponUpgradeCommand", [] { return new KroGameServerGodWeaponUpgradeCommand(77); },
         0x900, 0x901, "struct.pack('>I', 77)"},
        {"KroGameServerBuyCharPlaceCommand", [] { return new KroGameServerBuyCharPlaceCommand(0xBEEF); },
         0x40e, 0x40f, "struct.pack('>H', 0xBEEF)"},
        {"KroGameServerGetShopInfoCommand", [] { return new KroGameServerGetShopInfoCommand(6); }, 0x56, 0x57,
         "struct.pack('>I', 6)"},
        {"KroGameServerBuyShopItemCommand",
         [] { return new KroGameServerBuyShopItemCommand(2, 0x10, 0x00030004); }, 0x58, 0x59,
         "struct.pack('>IIH', 2, 0x10, 4)"},  // quirk: count cut to u16
        {"KroGameServerFlushShopCommand", [] { return new KroGameServerFlushShopCommand(3); }, 0x5a, 0x5b,
         "struct.pack('>I', 3)"},
        {"KroGameServerOpenShopCommand", [] { return new KroGameServerOpenShopCommand(5); }, 0x5d, 0x5e,
         "struct.pack('>I', 5)"},
        {"KroGameServerGetWaresListCommand", [] { return new KroGameServerGetWaresListCommand(); }, 0x400,
         0x401, "b''"},
        {"KroGameServerBuyWareCommand", [] { return new KroGameServerBuyWareCommand(8008); }, 0x402, 0x403,
         "struct.pack('>I', 8008)"},
        {"KroGameServerGetRechargeOrderIDCommand",
         [] { return new KroGameServerGetRechargeOrderIDCommand(600, 9); }, 0x405, 0x406,
         "struct.pack('>II', 600, 9)"},
        {"KroGameServerAppstoreRechargeFinishCommand",
         [] { return new KroGameServerAppstoreRechargeFinishCommand("receipt", "order-1"); }, 0x40a, 0x40b,
         "struct.pack('>H7sH7s', 7, b'receipt', 7, b'order-1')"},
        {"KroGameServerBuyEnergyCommand", [] { return new KroGameServerBuyEnergyCommand(); }, 0x302, 0x303,
         "b''"},
        {"KroGameServerBuySkillPointCommand", [] { return new KroGameServerBuySkillPointCommand(); }, 0x304,
         0x305, "b''"},
        {"KroGameServerBuyAutoFightCommand", [] { return new KroGameServerBuyAutoFightCommand(); }, 0x40c,
         0x40d, "b''"},
        {"KroGameServerGetSignInInfoCommand", [] { return new KroGameServerGetSignInInfoCommand(); }, 0x70,
         0x71, "b''"},
        {"KroGameServerSignInNotifyAckCommand", [] { return new KroGameServerSignInNotifyAckCommand(); },
         0x73, 0, "b''"},
        {"KroGameServerSignInAwardCommand", [] { return new KroGameServerSignInAwardCommand(27); }, 0x74,
         0x75, "struct.pack('>B', 27)"},
        {"KroGameServerMissionListUpdateNotifyAckCommand",
         [] { return new KroGameServerMissionListUpdateNotifyAckCommand(); }, 0x81, 0, "b''"},
        {"KroGameServerGetMissionListCommand", [] { return new KroGameServerGetMissionListCommand(1); }, 0x82,
         0x83, "struct.pack('>B', 1)"},
        {"KroGameServerGetMissionDetailCommand",
         [] { return new KroGameServerGetMissionDetailCommand(4040); }, 0x84, 0x85,
         "struct.pack('>I', 4040)"},
        {"KroGameServerMissionCompleteNotifyAckCommand",
         [] { return new KroGameServerMissionCompleteNotifyAckCommand(); }, 0x87, 0, "b''"},
        {"KroGameServerMissionReceiveRewardCommand",
         [] { return new KroGameServerMissionReceiveRewardCommand(4041); }, 0x88, 0x89,
         "struct.pack('>I', 4041)"},
        {"KroGameServerActivityListCommand", [] { return new KroGameServerActivityListCommand(); }, 0x306,
         0x307, "b''"},
        {"KroGameServerGetEnergyCommand", [] { return new KroGameServerGetEnergyCommand(31, 32); }, 0x308,
         0x309, "struct.pack('>II', 31, 32)"},
        {"KroGameServerGetChapterBoxCommand", [] { return new KroGameServerGetChapterBoxCommand(); }, 0x30a,
         0x30b, "b''"},
        {"KroGameServerActivityForLimitTimeHerosCommand",
         [] { return new KroGameServerActivityForLimitTimeHerosCommand(); }, 0x600, 0x601, "b''"},
        {"KroGameServerActivityRouletteCommand",
         [] { return new KroGameServerActivityRouletteCommand(0x0A0B0C0D, 2); }, 0x604, 0x605,
         "struct.pack('>IB', 0x0A0B0C0D, 2)"},
        {"KroGameServerUpdateNewhandGuide", [] { return new KroGameServerUpdateNewhandGuide(19); }, 0x202,
         0x203, "struct.pack('>B', 19)"},
        {"KroGameServerGetRouletteListCommand", [] { return new KroGameServerGetRouletteListCommand(); },
         0x90, 0x91, "b''"},
        {"KroGameServerRouletteCommand", [] { return new KroGameServerRouletteCommand(3, 10, true); }, 0x92,
         0x93, "struct.pack('>IHB', 3, 10, 1)"},
        {"KroGameServerGetMapRouletteCountCommand",
         [] { return new KroGameServerGetMapRouletteCountCommand(); }, 0x502, 0x503, "b''"},
        {"KroGameServerGetFriendListCommand",
         [] { return new KroGameServerGetFriendListCommand(0x01010101, 0x20002); }, 0xa0, 0xa1,
         "struct.pack('>IH', 0x01010101, 2)"},  // quirk: second value cut to u16
        {"KroGameServerSearchFriendsCommand", [] { return new KroGameServerSearchFriendsCommand("bob", 44); },
         0xa2, 0xa3, "struct.pack('>H3sI', 3, b'bob', 44)"},
        {"KroGameServerGetFriendRequestsCommand",
         [] { return new KroGameServerGetFriendRequestsCommand(45); }, 0xa4, 0xa5, "struct.pack('>I', 45)"},
        {"KroGameServerAddFriendCommand", [] { return new KroGameServerAddFriendCommand(46); }, 0xa6, 0xa7,
         "struct.pack('>I', 46)"},
        {"KroGameServerDeleteFriendCommand", [] { return new KroGameServerDeleteFriendCommand(47); }, 0xa8,
         0xa9, "struct.pack('>I', 47)"},
        {"KroGameServerAcceptOrDeclineFriendCommand",
         [] {
             // Two more classes below send the same codes, 0xaa and 0xab; the leading byte tells
             // them apart, 0 for accept and 1 for decline. Here Decline and 48 give 01 00 00 00
             // 30.
             return new KroGameServerAcceptOrDeclineFriendCommand(
                 48, KroGameServerAcceptOrDeclineFriendCommand::Decline);
         },
         0xaa, 0xab, "struct.pack('>BI', 1, 48)"},  // quirk: kind before player id
        {"KroGameServerAcceptFriendCommand", [] { return new KroGameServerAcceptFriendCommand(49); }, 0xaa,
         0xab, "struct.pack('>BI', 0, 49)"},
        {"KroGameServerDeclineFriendCommand", [] { return new KroGameServerDeclineFriendCommand(50); }, 0xaa,
         0xab, "struct.pack('>BI', 1, 50)"},
        {"KroGameServerFightWithFriendCommand", [] { return new KroGameServerFightWithFriendCommand(51); },
         0xac, 0xad, "struct.pack('>I', 51)"},
        {"KroGameServerAcceptFriendBonusCommand",
         [] { return new KroGameServerAcceptFriendBonusCommand(52); }, 0xae, 0xaf, "struct.pack('>I', 52)"},
        {"KroGameServerFriendAddedNotifyAckCommand",
         [] { return new KroGameServerFriendAddedNotifyAckCommand(); }, 0xb1, 0, "b''"},
        {"KroGameServerFriendDeletedNotifyAckCommand",
         [] { return new KroGameServerFriendDeletedNotifyAckCommand(); }, 0xb3, 0, "b''"},
        {"KroGameServerGetOtherPlayerMagneticInfoCommand",
         [] { return new KroGameServerGetOtherPlayerMagneticInfoCommand(53); }, 0x721, 0x722,
         "struct.pack('>I', 53)"},
        {"KroGameServerGetOtherPlayerInfoCommand",
         [] { return new KroGameServerGetOtherPlayerInfoCommand(54); }, 0x723, 0x724,
         "struct.pack('>I', 54)"},
        {"KroGameServerPVEQueryStoryCommand",
         [] {
             return new KroGameServerPVEQueryStoryCommand(KroGameServerPVEQueryStoryCommand::Type(2), 1005,
                                                          1006);
         },
         0x60, 0x61, "struct.pack('>BII', 2, 1005, 1006)"},
        {"KroGameServerPveAcceptTrophyCommand",
         [] { return new KroGameServerPveAcceptTrophyCommand(1, 15, 2); }, 0x6a, 0x6b,
         "struct.pack('>BIB', 1, 15, 2)"},
        {"KroGameServerGetStarInChapterCommand", [] { return new KroGameServerGetStarInChapterCommand(2); },
         0xb4, 0xb5, "struct.pack('>B', 2)"},
        {"KroGameServerGetTrialInfoCommand",
         [] { return new KroGameServerGetTrialInfoCommand(KroGameServerGetTrialInfoCommand::Type(5)); },
         0x200, 0x201, "struct.pack('>B', 5)"},
        {"KroGameServerBuyBattileCount", [] { return new KroGameServerBuyBattileCount(1, 2, 3); }, 0x208,
         0x209, "struct.pack('>BBB', 1, 2, 3)"},
        {"KroGameServerGetLineUpCommand", [] { return new KroGameServerGetLineUpCommand(); }, 0x140, 0x141,
         "b''"},
        {"KroGameServerPvpGetSelfInfo", [] { return new KroGameServerPvpGetSelfInfo(); }, 0x100, 0x101,
         "b''"},
        {"KroGameServerPvpCancelWaitCommand", [] { return new KroGameServerPvpCancelWaitCommand(); }, 0x104,
         0x105, "b''"},
        {"KroGameServerPvpConfirmAckCommand",
         [] { return new KroGameServerPvpConfirmAckCommand(0x0102030405060708ull); }, 0x109, 0,
         "struct.pack('>Q', 0x0102030405060708)"},
        {"KroGameServerPvpStartAckCommand", [] { return new KroGameServerPvpStartAckCommand(); }, 0x10b, 0,
         "b''"},
        {"KroGameServerPvpActionAckCommand", [] { return new KroGameServerPvpActionAckCommand(); }, 0x10f, 0,
         "b''"},
        {"KroGameServerPvpGiveUpCommand",
         [] { return new KroGameServerPvpGiveUpCommand(0xFFFFFFFF00000001ull); }, 0x110, 0x111,
         "struct.pack('>Q', 0xFFFFFFFF00000001)"},
        {"KroGameServerPvpEndAckCommand", [] { return new KroGameServerPvpEndAckCommand(); }, 0x113, 0,
         "b''"},
        {"KroGameServerPvpListReplaysCommand", [] { return new KroGameServerPvpListReplaysCommand(60, 61); },
         0x114, 0x115, "struct.pack('>II', 60, 61)"},
        {"KroGameServerPvpGetReplayCommand",
         [] { return new KroGameServerPvpGetReplayCommand(0x100000002ull); }, 0x116, 0x117,
         "struct.pack('>Q', 0x100000002)"},
        {"KroGameServerPvpGetReplayInfoCommand",
         [] { return new KroGameServerPvpGetReplayInfoCommand(0x300000004ull); }, 0x118, 0x119,
         "struct.pack('>Q', 0x300000004)"},
        {"KroGameServerPvpNextTurnCommand", [] { return new KroGameServerPvpNextTurnCommand(62); }, 0x11a,
         0x11b, "struct.pack('>I', 62)"},
        {"KroGameServerPvpSynInfoCommand", [] { return new KroGameServerPvpSynInfoCommand(); }, 0x11e, 0x11f,
         "b''"},
        {"KroGameServerPvpRankingGetInfoCommand", [] { return new KroGameServerPvpRankingGetInfoCommand(); },
         0x190, 0x191, "b''"},
        {"KroGameServerPvpRankingGetRankListCommand",
         [] { return new KroGameServerPvpRankingGetRankListCommand(63, 64); }, 0x192, 0x193,
         "struct.pack('>II', 63, 64)"},
        {"KroGameServerPvpRankingGetEnemyInfoCommand",
         [] { return new KroGameServerPvpRankingGetEnemyInfoCommand(65); }, 0x194, 0x195,
         "struct.pack('>I', 65)"},
        {"KroGameServerPvpRankingBuyChanceCommand",
         [] { return new KroGameServerPvpRankingBuyChanceCommand(); }, 0x196, 0x197, "b''"},
        {"KroGameServerPvpRankingRefreshCommand", [] { return new KroGameServerPvpRankingRefreshCommand(); },
         0x198, 0x199, "b''"},
        {"KroGameServerPvpRankingResetCDCommand", [] { return new KroGameServerPvpRankingResetCDCommand(); },
         0x19a, 0x19b, "b''"},
        {"KroGameServerPvpRankingListReplaysCommand",
         [] { return new KroGameServerPvpRankingListReplaysCommand(66, 67, 68); }, 0x19e, 0x19f,
         "struct.pack('>III', 66, 67, 68)"},
        {"KroGameServerPvpRankingGetReplayInfoCommand",
         [] { return new KroGameServerPvpRankingGetReplayInfoCommand(69, 0x0A0000000Bull); }, 0x1a0, 0x1a1,
         "struct.pack('>IQ', 69, 0x0A0000000B)"},
        {"KroGameServerGetTourInfoCommand", [] { return new KroGameServerGetTourInfoCommand(); }, 0x150,
         0x151, "b''"},
        {"KroGameServerTourInfoResetCommand", [] { return new KroGameServerTourInfoResetCommand(); }, 0x154,
         0x155, "b''"},
        {"KroGameServerGetTourChanceCardInfoCommand",
         [] { return new KroGameServerGetTourChanceCardInfoCommand(0x12345678, 1); }, 0x156, 0x157,
         "struct.pack('>BB', 0x78, 1)"},  // quirk: stage index cut to its low byte
        {"KroGameServerTourOpenBoxCommand", [] { return new KroGameServerTourOpenBoxCommand(0x1FF); }, 0x15a,
         0x15b, "struct.pack('>B', 0xFF)"},  // quirk: low byte
        {"KroGameServerGetTourEnemyInfoCommand",
         [] { return new KroGameServerGetTourEnemyInfoCommand(0x203); }, 0x15c, 0x15d,
         "struct.pack('>B', 3)"},  // quirk: low byte
        {"KroGameServerGuildCreateCommand", [] { return new KroGameServerGuildCreateCommand("铁拳社"); },
         0x210, 0x211, "struct.pack('>H', 9) + '铁拳社'.encode()"},
        {"KroGameServerGuildLeaveCommand", [] { return new KroGameServerGuildLeaveCommand(70); }, 0x214,
         0x215, "struct.pack('>I', 70)"},
        {"KroGameServerGuildInfoCommand", [] { return new KroGameServerGuildInfoCommand(71); }, 0x218, 0x219,
         "struct.pack('>I', 71)"},
        {"KroGameServerGuildMemberListCommand", [] { return new KroGameServerGuildMemberListCommand(72); },
         0x21e, 0x21f, "struct.pack('>IIHH', 72, 0, 0, 100)"},  // quirk: constants after the guild id
        {"KroGameServerGuildJoinCommand", [] { return new KroGameServerGuildJoinCommand(73); }, 0x220, 0x221,
         "struct.pack('>I', 73)"},
        {"KroGameServerGuildListCommand",
         [] { return new KroGameServerGuildListCommand(0x10001, 0x20014, "ab"); }, 0x224, 0x225,
         "struct.pack('>HHH2s', 1, 0x14, 2, b'ab')"},  // quirk: u32 arguments sent as u16
        {"KroGameServerGuildRequestsListCommand",
         [] { return new KroGameServerGuildRequestsListCommand(5, 50, 74); }, 0x226, 0x227,
         "struct.pack('>IHH', 74, 5, 50)"},  // quirk: guild id first
        {"KroGameServerGuildTributeCommand", [] { return new KroGameServerGuildTributeCommand(75, 76); },
         0x228, 0x229, "struct.pack('>IH', 75, 76)"},
        {"KroGameServerGuildTaskListCommand", [] { return new KroGameServerGuildTaskListCommand(); }, 0x230,
         0x231, "b''"},
        {"KroGameServerGuildTopListCommand",
         [] { return new KroGameServerGuildTopListCommand(KroGameServerGuildTopListCommand::TopByLevel); },
         0x709, 0x70a, "struct.pack('>B', 1)"},
        {"KroGameServerGuildAuctionInfoCommand", [] { return new KroGameServerGuildAuctionInfoCommand(); },
         0x711, 0x712, "b''"},
        {"KroGameServerGuildAuctionBidCommand",
         [] { return new KroGameServerGuildAuctionBidCommand(77, 780); }, 0x713, 0x714,
         "struct.pack('>II', 77, 780)"},
        {"KroGameServerGuildAuctionRecordsCommand",
         [] { return new KroGameServerGuildAuctionRecordsCommand(); }, 0x715, 0x716, "b''"},
        {"KroGameServerGuildAuctionAllotCommand",
         [] { return new KroGameServerGuildAuctionAllotCommand(79, 80); }, 0x717, 0x718,
         "struct.pack('>II', 80, 79)"},  // quirk: second argument first
        {"KroGameServerGuildPveInfoCommand", [] { return new KroGameServerGuildPveInfoCommand(); }, 0x719,
         0x71a, "b''"},
        {"KroGameServerGuildChapterTopListCommand",
         [] { return new KroGameServerGuildChapterTopListCommand(81); }, 0x71c, 0x71d,
         "struct.pack('>I', 81)"},
        {"KroGameServerGuildChapterHurtTopListCommand",
         [] {
             // With kind 1 both values go out: 01, then 82, then 83. The kind decides what the
             // last u32 holds, so this class needs a second case, which is kHurtKindZero below.
             return new KroGameServerGuildChapterHurtTopListCommand(
                 KroGameServerGuildChapterHurtTopListCommand::HurtType(1), 82, 83);
         },
         0x71e, 0x71f, "struct.pack('>BII', 1, 82, 83)"},  // quirk: kind 1 sends the second value
        {"KroGameServerGuildOpenRedBonusCommand",
         [] { return new KroGameServerGuildOpenRedBonusCommand(0x8000000000000084ull); }, 0x725, 0x726,
         "struct.pack('>Q', 0x8000000000000084)"},
        {"KroGameServerGuildInheritCommand", [] { return new KroGameServerGuildInheritCommand(); }, 0x727,
         0x728, "b''"},
        {"KroGameServerFieldUpgradeInfoCommand", [] { return new KroGameServerFieldUpgradeInfoCommand(); },
         0x417, 0x418, "b''"},
        {"KroGameServerFieldUpgradeAttributeCommand",
         [] { return new KroGameServerFieldUpgradeAttributeCommand(9, 1); }, 0x419, 0x41a,
         "struct.pack('>BB', 9, 1)"},
        {"KroGameServerFieldUpgradeFormationCommand",
         [] { return new KroGameServerFieldUpgradeFormationCommand(); }, 0x41b, 0x41c, "b''"},
        {"KroGameServerWorldBossUpdateCommand", [] { return new KroGameServerWorldBossUpdateCommand(); },
         0x801, 0x802, "b''"},
        {"KroGameServerWorldBossCleanCdCommand", [] { return new KroGameServerWorldBossCleanCdCommand(85); },
         0x804, 0x805, "struct.pack('>I', 85)"},
        {"KroGameServerWorldBossGetInfoCommand", [] { return new KroGameServerWorldBossGetInfoCommand(); },
         0x806, 0x807, "b''"},
        {"KroGameServerWorldBossTopListCommand", [] { return new KroGameServerWorldBossTopListCommand(); },
         0x808, 0x809, "b''"},
        {"KroGameServerWorldBossSingleTopListCommand",
         [] { return new KroGameServerWorldBossSingleTopListCommand(); }, 0x80a, 0x80b, "b''"},
        {"KroGameServerTestAddResourceCommand",
         [] { return new KroGameServerTestAddResourceCommand(1, 2, 3, 4); }, 0x1011, 0,
         "b''"},  // quirk: stores four values, sends nothing
    };
    return rows;
}

// The second row of the conditional field: any kind but 1 sends 0 in place of the second value.
const Row kHurtKindZero = {"KroGameServerGuildChapterHurtTopListCommand kind 0",
                           [] {
                               // The same arguments as in the table apart from the kind, yet 83 is
                               // replaced by 0 and the body stays 9 bytes long. The row is kept
                               // out of Rows() because its name is not a class name and the
                               // coverage test allows one row for each class.
                               return new KroGameServerGuildChapterHurtTopListCommand(
                                   KroGameServerGuildChapterHurtTopListCommand::HurtType(0), 82, 83);
                           },
                           0x71e, 0x71f, "struct.pack('>BII', 0, 82, 0)"};

Bytes Body(KroGameServerCommand* c) {
    // The longest body in the table, two 7-byte strings with their lengths, is 18 bytes, so 512
    // leaves ample room.
    unsigned char buf[512];
    tw::PacketWriter w(buf, sizeof buf);
    c->WritePacket(w);
    // The writer keeps a status of its own, read here after the write. EXPECT and not ASSERT,
    // because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(tw::PacketWriter::kOk, w.Check());
    // GetPosition is the number of bytes written, so the unset rest of the buffer stays out. The
    // copy is needed because buf ends with this call.
    return Bytes(buf, buf + w.GetPosition());
}

TEST(KroGameServerCommands, EveryFlatClassWritesItsGoldenBody) {
    // A copy, since the extra row must not reach the shared table: there it would break the
    // coverage test.
    std::vector<Row> rows = Rows();
    rows.push_back(kHurtKindZero);
    std::vector<std::string> exprs;
    // Gathered in row order, so that expected[i] belongs to rows[i].
    for (const Row& r : rows) exprs.push_back(r.python);
    bool ok = false;
    std::vector<Bytes> expected = kro_test::PythonBytesList(exprs, &ok);
    // Has to stop the test: after a failed run expected may be shorter than rows, and the loop
    // indexes both with the same i.
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The Ref takes the count from 0 to 1 and deletes the command at the end of each pass,
        // also when a check in the pass has failed.
        tw::Ref<KroGameServerCommand> c(rows[i].make());
        EXPECT_EQ(rows[i].request, c->GetRequestCode()) << rows[i].name;
        EXPECT_EQ(rows[i].response, c->GetResponseCode()) << rows[i].name;
        // Commands without a reply have response code 0, which cannot be request plus 1, so they
        // are left out. The rule is plus one and not even-to-odd: 0x5d is answered by 0x5e and
        // 0x405 by 0x406.
        if (c->ExpectsReply()) {
            EXPECT_EQ(c->GetRequestCode() + 1, c->GetResponseCode()) << rows[i].name;
        }
        // The highest request code in the table is 0x1011, so this bound is exact; a command with
        // a higher code has to raise it.
        EXPECT_LT(c->GetRequestCode(), 0x1012) << rows[i].name;
        EXPECT_EQ(expected[i], Body(c.Get())) << rows[i].name;
    }
}

TEST(KroGameServerCommands, TheTableCoversEveryDefinedClass) {
    // Each KRO_COMMAND macro turns an entry of the definition list into its class name as a string
    // and a comma, and drops the other arguments, so the include fills this initialiser with
    // names. The accept and decline classes are added by hand after it. An entry under a macro
    // other than these six would need its own line here. The macros are undefined again so that
    // their names are free for another include.
    std::set<std::string> defined = {
#define KRO_COMMAND0(C, ...) #C,
#define KRO_COMMAND1(C, ...) #C,
#define KRO_COMMAND2(C, ...) #C,
#define KRO_COMMAND3(C, ...) #C,
#define KRO_COMMAND4(C, ...) #C,
#define KRO_COMMAND5(C, ...) #C,
#include "Classes/protocol/KroGameServerCommands.def"
#undef KRO_COMMAND0
#undef KRO_COMMAND1
#undef KRO_COMMAND2
#undef KRO_COMMAND3
#undef KRO_COMMAND4
#undef KRO_COMMAND5
        "KroGameServerAcceptFriendCommand", "KroGameServerDeclineFriendCommand"};
    std::set<std::string> tested;
    for (const Row& r : Rows()) tested.insert(r.name);
    // Equality works both ways: a defined class without a row fails, and so does a row whose name
    // is misspelt or no longer defined.
    EXPECT_EQ(defined, tested);
    // The set swallows repeated names, so a row copied without changing its name shows up here, as
    // the table is then longer than the set.
    EXPECT_EQ(Rows().size(), tested.size());  // one row per class
}

// A command whose deletion the test can see.
class ProbeCommand : public KroGameServerGetItemListCommand {
  public:
    // The item list class serves as a real base, and the argument 1 has no meaning for the test.
    // The flag belongs to the caller and must outlive the probe, which writes to it when
    // destroyed.
    explicit ProbeCommand(bool* deleted) : KroGameServerGetItemListCommand(1), m_deleted(deleted) {}

  protected:
    // The override compiles because the base destructor is virtual, which is what lets a release
    // through a Ref to the base class reach this one. Being protected, it also rules out a direct
    // delete of a probe or a probe on the stack.
    ~ProbeCommand() override { *m_deleted = true; }

  private:
    bool* m_deleted;
};

TEST(KroGameServerCommand, StartsUnownedAndTheLastReleaseDeletes) {
    bool deleted = false;
    // Kept to look at the count while the Refs come and go. It does not own the command and must
    // not be used once the last Ref is gone.
    ProbeCommand* raw = new ProbeCommand(&deleted);
    // Creation counts as no reference, so the first Ref brings the count to exactly 1. A start at
    // 1 would leave one reference that no Ref gives back, and the command would never be deleted.
    EXPECT_EQ(0, raw->GetRefCount());
    EXPECT_EQ(0, raw->GetSequence());
    EXPECT_FALSE(raw->GetKeepSequence());
    EXPECT_FALSE(raw->GetShowWaiting());
    EXPECT_EQ(0u, raw->GetReserved());
    EXPECT_EQ(nullptr, raw->m_pNext);
    EXPECT_EQ(nullptr, raw->m_pPrev);
    {
        tw::Ref<KroGameServerCommand> first(raw);
        EXPECT_EQ(1, raw->GetRefCount());
        tw::Ref<KroGameServerCommand> second = first;
        EXPECT_EQ(2, raw->GetRefCount());
        first.Reset();
        EXPECT_FALSE(deleted);
        EXPECT_EQ(1, raw->GetRefCount());
    }
    // The second Ref went out of scope at the brace and made the count 0. The raw pointer now
    // dangles, so from here on the test looks at the flag alone.
    EXPECT_TRUE(deleted);
}

TEST(KroGameServerCommand, BareCommandsWriteNothing) {
    // The base class is used directly here, with the two codes as its arguments. Whether a reply
    // is expected follows from the response code, and a body appears only when a derived class
    // writes one.
    struct {
        uint16_t request, response;
        bool expectsReply;
    } rows[] = {{LOGOUT_NOTIFY, NO_REPLY, false},
                {PVP_HEARTBEAT_REQ, PVP_HEARTBEAT_RES, true},
                {PVP_CONFIRM_ACK, NO_REPLY, false}};
    for (const auto& row : rows) {
        tw::Ref<KroGameServerCommand> c(new KroGameServerCommand(row.request, row.response));
        EXPECT_EQ(row.expectsReply, c->ExpectsReply());
        EXPECT_TRUE(Body(c.Get()).empty());
    }
    // The logout and heartbeat codes have no row in the table, so their numbers are fixed here;
    // the heartbeat keeps the request plus 1 rule.
    EXPECT_EQ(0x22, LOGOUT_NOTIFY);
    EXPECT_EQ(0x121, PVP_HEARTBEAT_REQ);
    EXPECT_EQ(0x122, PVP_HEARTBEAT_RES);
}

TEST(KroGameServerCommand, KeepsWhatRepliesReadBack) {
    tw::Ref<KroGameServerBuyShopItemCommand> buy(new KroGameServerBuyShopItemCommand(1, 2, 3));
    // The item is filled in after construction and is not part of the 10 bytes that this command's
    // row in the table expects; it is there to be read back later.
    buy->item.kind = KroPlayerItemTypeEquipment;
    buy->item.id = 900;
    // The item is a member of the command, not a separate object, so it lives and dies with the
    // command. A count of 0 shows that no Ref holds it.
    EXPECT_EQ(0, buy->item.GetRefCount());
    tw::Ref<KroGameServerTestAddResourceCommand> test(new KroGameServerTestAddResourceCommand(-1, 2, -3, 4));
    EXPECT_EQ(-1, test->value1);
    EXPECT_EQ(-3, test->value3);
    EXPECT_EQ(4, test->value4);
    // The decline class takes a player id alone and sets the kind itself; it is held here through
    // its base class, which is where the kind is read.
    tw::Ref<KroGameServerAcceptOrDeclineFriendCommand> decline(new KroGameServerDeclineFriendCommand(5));
    EXPECT_EQ(KroGameServerAcceptOrDeclineFriendCommand::Decline, decline->kind);
}

}  // namespace

namespace {

TEST(KroGameServerCommand, SitsInOneRequestListAtATime) {
    using tw::Kro::KroGameServerCommand;
    tw::ListT<KroGameServerCommand> pending, inFlight;
    tw::Ref<KroGameServerCommand> a(new tw::Kro::KroGameServerGetMailListCommand());
    tw::Ref<KroGameServerCommand> b(new tw::Kro::KroGameServerBuyEnergyCommand());
    EXPECT_TRUE(pending.PushBack(a.Get()));
    EXPECT_TRUE(pending.PushBack(b.Get()));
    // The links are fields of the command, so a second list would overwrite those of the first.
    // PushBack refuses instead and returns false.
    EXPECT_FALSE(inFlight.PushBack(a.Get()));  // already queued
    // Next needs no list, since it reads the link in the command; still finding b shows that the
    // refused push left pending as it was.
    EXPECT_EQ(b.Get(), tw::ListT<KroGameServerCommand>::Next(a.Get()));
    // Moving a command between lists takes a Remove and then a PushBack, in that order.
    pending.Remove(a.Get());
    EXPECT_TRUE(inFlight.PushBack(a.Get()));
    EXPECT_EQ(1, pending.Count());
    EXPECT_EQ(1, inFlight.Count());
    // Both commands are taken out before the test ends: locals are destroyed in reverse order, so
    // the Refs b and a go before the lists that would still link to their commands.
    inFlight.Remove(a.Get());
    pending.Remove(b.Get());
}

}  // namespace
