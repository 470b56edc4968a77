/*
 * Names the 16-bit numbers for the social and shop messages, the later guild features and the
 * lists a client fetches. Each answer is its request plus one in hexadecimal, so 0x709 is answered
 * by 0x70A. Pushes follow no such rule and have to be looked up. The entries are not in numeric
 * order, and neighbouring numbers are often in sibling headers, so search them all before adding a
 * code.
 */
#pragma once

#include <cstdint>

// The mail, chat, shop, mission, friend, roulette, activity and wares codes the server speaks, and
// the campaign progress and line-up a client asks for on entering the game.
namespace gs {
namespace code {
constexpr uint16_t kChatReq = 0x040, kChatRes = 0x041;
constexpr uint16_t kGetMailListReq = 0x048, kGetMailListRes = 0x049;
constexpr uint16_t kGetShopInfoReq = 0x056, kGetShopInfoRes = 0x057;
constexpr uint16_t kBuyShopItemReq = 0x058, kBuyShopItemRes = 0x059;
constexpr uint16_t kGetSignInInfoReq = 0x070, kGetSignInInfoRes = 0x071;
constexpr uint16_t kGetMissionListReq = 0x082, kGetMissionListRes = 0x083;
constexpr uint16_t kPlayRouletteReq = 0x092, kPlayRouletteRes = 0x093;
constexpr uint16_t kGetFriendListReq = 0x0A0, kGetFriendListRes = 0x0A1;
// Listing comes before playing in number, 0x090 against 0x092, though the lines stand the other
// way round.
constexpr uint16_t kGetRouletteListReq = 0x090, kGetRouletteListRes = 0x091;
constexpr uint16_t kGetFriendRequestsReq = 0x0A4, kGetFriendRequestsRes = 0x0A5;
constexpr uint16_t kGetStarInChapterReq = 0x0B4, kGetStarInChapterRes = 0x0B5;
// Only the reading of the line-up is here; storing it is 0x142 in GsBattlePopupsCodes.h.
constexpr uint16_t kGetLineUpReq = 0x140, kGetLineUpRes = 0x141;
constexpr uint16_t kGetChapterBoxReq = 0x30A, kGetChapterBoxRes = 0x30B;
constexpr uint16_t kGetActivityListReq = 0x306, kGetActivityListRes = 0x307;
// This pair lies inside the range that GsGuildCodes.h otherwise uses.
constexpr uint16_t kGuildInfoReq = 0x218, kGuildInfoRes = 0x219;
constexpr uint16_t kGuildTopListReq = 0x709, kGuildTopListRes = 0x70A;
constexpr uint16_t kGuildAuctionInfoReq = 0x711, kGuildAuctionInfoRes = 0x712;
constexpr uint16_t kGuildAuctionBidReq = 0x713, kGuildAuctionBidRes = 0x714;
constexpr uint16_t kGuildAuctionAllotReq = 0x717, kGuildAuctionAllotRes = 0x718;
constexpr uint16_t kGuildInheritReq = 0x727, kGuildInheritRes = 0x728;
constexpr uint16_t kGuildChapterTopListReq = 0x71C, kGuildChapterTopListRes = 0x71D;
constexpr uint16_t kGuildOpenRedBonusReq = 0x725, kGuildOpenRedBonusRes = 0x726;
constexpr uint16_t kGuildAuctionRecordsReq = 0x715, kGuildAuctionRecordsRes = 0x716;
constexpr uint16_t kGuildChapterHurtTopListReq = 0x71E, kGuildChapterHurtTopListRes = 0x71F;
// Here the push directly follows the answer, so the next request starts at 0x71C.
constexpr uint16_t kGuildPveInfoReq = 0x719, kGuildPveInfoRes = 0x71A, kGuildPveInfoNotify = 0x71B;
// This push is not next to its answer: it is 0x404, not 0x402.
constexpr uint16_t kGetWaresListReq = 0x400, kGetWaresListRes = 0x401, kWaresListNotify = 0x404;
// The chat window, customer feedback, friends and mail.
constexpr uint16_t kChatNotify = 0x030;
constexpr uint16_t kGetChatCacheReq = 0x606, kGetChatCacheRes = 0x607;
// The two feedback pushes, 0x20A and 0x20B, come after both pairs, because 0x208 and 0x209 belong
// to the battle count purchase in GsCampaignCodes.h.
constexpr uint16_t kAddFeedbackReq = 0x204, kAddFeedbackRes = 0x205, kAddFeedbackNotify = 0x20A;
constexpr uint16_t kGetFeedbackListReq = 0x206, kGetFeedbackListRes = 0x207, kGetFeedbackListNotify = 0x20B;
constexpr uint16_t kReadMailReq = 0x04A, kReadMailRes = 0x04B;
constexpr uint16_t kMailActionReq = 0x04C, kMailActionRes = 0x04D;
constexpr uint16_t kSearchFriendReq = 0x0A2, kSearchFriendRes = 0x0A3;
constexpr uint16_t kAddFriendReq = 0x0A6, kAddFriendRes = 0x0A7;
constexpr uint16_t kDeleteFriendReq = 0x0A8, kDeleteFriendRes = 0x0A9;
constexpr uint16_t kAcceptFriendReq = 0x0AA, kAcceptFriendRes = 0x0AB;
constexpr uint16_t kFightWithFriendReq = 0x0AC, kFightWithFriendRes = 0x0AD;
constexpr uint16_t kAcceptFriendBonusReq = 0x0AE, kAcceptFriendBonusRes = 0x0AF;
}  // namespace code
}  // namespace gs
