// The chat, mail, shop, mission, friend, roulette, activity and wares parsers against the in-repo
// game server over loopback.
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/protocol/KroShopReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// Only the command class is named; the argument types are deduced, so callers write 2u or
// uint16_t(1) to fix them. A literal 0 passed through here is an int variable and no longer
// converts to a null pointer. The result has the base type, so it can go straight into
// SendCommand.
template <class C, class... A>
tw::Ref<KroGameServerCommand> Make(A... a) {
    return tw::Ref<KroGameServerCommand>(new C(a...));
}

TEST_F(ServiceTest, MailPagesAndFriendPagesRaiseOneEventEach) {
    LogIn();
    service_.SendCommand(Make<KroGameServerGetMailListCommand>());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetMailList) == 1; }));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeGetMailList)->result);
    // Checking the size together with the id at index 24 shows that the mails of all pages were
    // joined into one list and that the last entry landed at its end.
    ASSERT_EQ(25u, service_.GetPlayerInfo()->mails.size());
    EXPECT_EQ(1024u, service_.GetPlayerInfo()->mails[24]->mailId);
    EXPECT_TRUE(service_.isACKCommandEmpty());

    service_.SendCommand(Make<KroGameServerGetFriendListCommand>(0u, 0u));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetFriendList) == 1; }));
    // The event count is already 1 here. Pumping on gives a second event, such as one for each
    // page, the chance to show up before the count is checked again.
    PumpFor(30);
    EXPECT_EQ(1, recorder_.Count(E::EventTypeGetFriendList));
    ASSERT_EQ(45u, service_.GetFriendList().size());
    EXPECT_EQ(20044u, service_.GetFriendList()[44]->playerId);
    EXPECT_TRUE(service_.GetFriendList()[1]->vsFlag);
    // No page of the list may leave its request waiting: the command has to be gone once the list
    // is complete.
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

TEST_F(ServiceTest, ChatShopMissionsRouletteActivitiesAndWares) {
    LogIn();
    std::vector<bool> newFlags;
    size_t wares = 0;
    tw::String shopName;
    size_t missionsDone = 0;
    // The recorder's entries are read below just for result and message, so the typed fields are
    // copied out here during delivery. Each cast depends on the type check in front of it, as the
    // base event does not carry these members.
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeRoulette) newFlags = static_cast<KroRouletteEvent&>(e).newFlags;
        if (e.type == E::EventTypeWaresListNotify)
            wares = static_cast<KroWaresListNotifyEvent&>(e).wares.size();
        if (e.type == E::EventTypeGetShopInfo) shopName = static_cast<KroGetShopInfoEvent&>(e).shop->shopName;
        if (e.type == E::EventTypeGetMissionList) {
            // Adds up the flags, so the expected 1 means that a single mission of the list is
            // done.
            for (const auto& m : static_cast<KroGetMissionList&>(e).missions) missionsDone += m->done;
        }
    };
    // Kept in a local, unlike the commands below, because the reply writes its free count into the
    // command and the test reads it back from there.
    tw::Ref<KroGameServerCommand> chat(
        new KroGameServerChatCommand(KroGameServerChatCommand::ChatPrivate, 0, "hi", 0, 0, 0));
    service_.SendCommand(chat);
    service_.SendCommand(Make<KroGameServerGetShopInfoCommand>(2u));
    service_.SendCommand(Make<KroGameServerBuyShopItemCommand>(2u, 9u, 1u));
    service_.SendCommand(Make<KroGameServerGetSignInInfoCommand>());
    service_.SendCommand(Make<KroGameServerGetMissionListCommand>(uint8_t(1)));
    service_.SendCommand(Make<KroGameServerRouletteCommand>(1u, uint16_t(1), false));
    service_.SendCommand(Make<KroGameServerActivityListCommand>());
    service_.SendCommand(Make<KroGameServerGetWaresListCommand>());
    // The wares come in a notify of their own, apart from the reply to the request. As that
    // request is sent last, its notify is the point after which the earlier results are checked
    // too.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeWaresListNotify) == 1; }));

    EXPECT_EQ(0, recorder_.Last(E::EventTypeChatRange2)->result);
    EXPECT_EQ(9u, static_cast<KroGameServerChatCommand*>(chat.Get())->freeCount);
    // The same 9 must stand in the command and in the player cache.
    EXPECT_EQ(9u, service_.GetPlayerInfo()->chatFreeCount);
    EXPECT_STREQ("shop", (const char*)shopName);
    // A refusal by the server: the purchase still raises its event, with a negative result.
    EXPECT_EQ(-11, recorder_.Last(E::EventTypeBuyShopItem)->result);
    EXPECT_EQ(0, recorder_.Last(E::EventTypeGetSignInInfo)->result);
    EXPECT_EQ(1u, missionsDone);
    ASSERT_EQ(2u, newFlags.size());
    EXPECT_FALSE(newFlags[0]);
    EXPECT_TRUE(newFlags[1]);
    EXPECT_EQ(0, recorder_.Last(E::EventTypeGetWaresList)->result);
    EXPECT_EQ(2u, wares);
    // The full list has five activities; four are in the normal list and one, id 3, is in the take
    // list. The normal list is checked at both ends, ids 2 and 4, because its order matters.
    ASSERT_EQ(5u, service_.GetActivityList().size());
    ASSERT_EQ(4u, service_.GetNormalActivityList().size());
    EXPECT_EQ(2u, service_.GetNormalActivityList()[0]->activityId);
    EXPECT_EQ(4u, service_.GetNormalActivityList()[3]->activityId) << "the lightest last";
    ASSERT_EQ(1u, service_.GetTakeActivityList().size());
    EXPECT_EQ(3u, service_.GetTakeActivityList()[0]->activityId);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

TEST_F(ServiceTest, GuildInformation) {
    LogIn();
    uint32_t guildId = 0;
    size_t tributes = 0;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        // The result is tested before the detail is dereferenced. A failed reply would leave both
        // values at 0, so the expectations below fail instead of the handler reading a missing
        // detail.
        if (e.type != E::EventTypeGuildInfo || e.result != 0) return;
        const KroGuildDetail& d = *static_cast<KroGuildInfoEvent&>(e).detail;
        guildId = d.guildId;
        tributes = d.tributes.size();
    };
    service_.SendCommand(Make<KroGameServerGuildInfoCommand>(77u));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildInfo) == 1; }));
    EXPECT_EQ(77u, guildId);
    EXPECT_EQ(1u, tributes);
}

TEST_F(ServiceTest, GuildRankingAndAdventureState) {
    LogIn();
    std::vector<uint32_t> activity;
    // Starts at 9, a value the test does not expect, so an event that never set it cannot pass for
    // the 1 checked below.
    uint8_t topType = 9;
    std::vector<uint32_t> progress;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        // Failed replies are skipped for both event types, so a refusal shows up as an empty list.
        if (e.result != 0) return;
        if (e.type == E::EventTypeGuildTopList) {
            auto& t = static_cast<tw::Kro::KroGuildToplistEvent&>(e);
            topType = t.topType;
            for (auto& g : t.guilds) activity.push_back(g->activity);
        } else if (e.type == E::EventTypeGuildPveInfoNotify) {
            for (auto& c : static_cast<tw::Kro::KroGuildPveInfoNotify&>(e).chapters)
                progress.push_back(c->progress);
        }
    };
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildTopListCommand>(
        tw::Kro::KroGameServerGuildTopListCommand::TopByLevel));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildTopList) == 1; }));
    EXPECT_EQ(1u, topType);
    EXPECT_EQ((std::vector<uint32_t>{900, 400}), activity);

    service_.SendCommand(Make<tw::Kro::KroGameServerGuildPveInfoCommand>());
    // The chapters come with the notify, not with the reply. Waiting for the notify and then
    // finding exactly one reply event shows that the reply had been delivered by then.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildPveInfoNotify) == 1; }));
    EXPECT_EQ(1, recorder_.Count(E::EventTypeGuildPveInfo));
    EXPECT_EQ((std::vector<uint32_t>{6, 3}), progress);
}

TEST_F(ServiceTest, GuildAuctionLots) {
    LogIn();
    std::vector<uint32_t> lots;
    uint64_t timeLeft = 0;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type != E::EventTypeGuildAuctionInfo || e.result != 0) return;
        for (auto& g : static_cast<tw::Kro::KroGuildAuctionInfoEvent&>(e).groups) {
            // Overwritten by each group, so the last one counts; the lots are gathered over all
            // groups. The expected 600000 is in milliseconds, ten minutes.
            timeLeft = g->timeLeftMs;
            for (const tw::Kro::KroAuctionItem& it : g->items) lots.push_back(it.lotId);
        }
    };
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionInfoCommand>());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildAuctionInfo) == 1; }));
    EXPECT_EQ(600000u, timeLeft);
    EXPECT_EQ((std::vector<uint32_t>{501, 502}), lots);
}

TEST_F(ServiceTest, GuildChapterRankingAndRedBonus) {
    LogIn();
    uint32_t value = 0, param = 0;
    std::vector<uint32_t> amounts;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        // Needed here because one of the two chapter requests is refused on purpose; its event has
        // the same type but no ranking to read.
        if (e.result != 0) return;
        if (e.type == E::EventTypeGuildChapterTopList) {
            for (auto& g : static_cast<tw::Kro::KroGuildChapterTopListEvent&>(e).guilds) value = g->value;
        } else if (e.type == E::EventTypeGuildOpenRedBonus) {
            auto& info = *static_cast<tw::Kro::KroGuildOpenRedBonusEvent&>(e).info;
            param = info.param;
            for (const tw::Kro::KroBonuserInfo& b : info.bonusers) amounts.push_back(b.amount);
        }
    };
    // Chapter 0 is refused and chapter 4 is answered. Both raise the same event type, which is why
    // the wait below is for two events.
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildChapterTopListCommand>(0u));
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildChapterTopListCommand>(4u));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildChapterTopList) == 2; }));
    EXPECT_EQ(4u, value);
    // The id is wider than 32 bits: its high word is 1 and its low word 9. The param expected back
    // is 9.
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildOpenRedBonusCommand>(uint64_t(0x100000009ull)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildOpenRedBonus) == 1; }));
    EXPECT_EQ(9u, param);
    EXPECT_EQ((std::vector<uint32_t>{30, 70}), amounts);
    int refused = 0;
    // Each comparison adds 0 or 1, so this counts the events that have the type, the result and
    // the server's message together. The successful chapter reply has the same type but does not
    // add to it.
    for (const auto& seen : recorder_.events)
        refused += seen.type == E::EventTypeGuildChapterTopList && seen.result == -1 &&
                   seen.message == "no such chapter";
    EXPECT_EQ(1, refused);
}

TEST_F(ServiceTest, GuildAuctionRecordsAndDamageRanking) {
    LogIn();
    std::string buyer;
    std::vector<uint32_t> heroes;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.result != 0) return;
        if (e.type == E::EventTypeGuildAuctionRecords) {
            // Each record overwrites the name, so the last one decides.
            for (const auto& rec : static_cast<tw::Kro::KroGuildAuctionRecordsEvent&>(e).records)
                buyer = rec.playerName.c_str();
        } else if (e.type == E::EventTypeGuildChapterHurtTopList) {
            for (auto& p : static_cast<tw::Kro::KroGuildChapterHurtTopListEvent&>(e).players)
                for (auto& c : p->team) heroes.push_back(c->heroId * 10 + c->side);
        }
    };
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionRecordsCommand>());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildAuctionRecords) == 1; }));
    EXPECT_EQ("Tester", buyer);
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildChapterHurtTopListCommand>(
        tw::Kro::KroGameServerGuildChapterHurtTopListCommand::HurtType(1), 4u, 2u));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildChapterHurtTopList) == 1; }));
    EXPECT_EQ((std::vector<uint32_t>{11, 21}), heroes);
}

TEST_F(ServiceTest, GuildAuctionBidAllotmentAndPresidencyAreBareResults) {
    LogIn();
    std::vector<std::pair<uint32_t, uint32_t>> lots;  // lot, price
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type != E::EventTypeGuildAuctionInfo || e.result != 0) return;
        for (auto& g : static_cast<tw::Kro::KroGuildAuctionInfoEvent&>(e).groups)
            for (const tw::Kro::KroAuctionItem& it : g->items) lots.emplace_back(it.lotId, it.price);
    };
    // The order of these requests is the test, since each changes what the next one meets. 100 is
    // too low for lot 501 and 130 is accepted; allotting lot 502 ends its sale, so the bid of 900
    // and the second allotment are refused. The first inherit succeeds and the second is refused
    // because the player is president by then.
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionBidCommand>(501u, 100u));  // below the bid
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionBidCommand>(501u, 130u));
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionAllotCommand>(502u, 42u));  // lot, member
    service_.SendCommand(
        Make<tw::Kro::KroGameServerGuildAuctionBidCommand>(502u, 900u));  // no longer on sale
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionAllotCommand>(502u, 42u));
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildInheritCommand>());
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildInheritCommand>());
    // Asked last, so the lots show the state after all the steps, and its event tells that the
    // earlier replies have been delivered.
    service_.SendCommand(Make<tw::Kro::KroGameServerGuildAuctionInfoCommand>());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGuildAuctionInfo) == 1; }));
    using Outcome = std::vector<std::pair<int, std::string>>;
    // Collects result and message of one event type in the order of arrival. These events must
    // carry no payload, which is checked for every one collected.
    auto outcomes = [&](int type) {
        Outcome out;
        for (const Seen& s : recorder_.events)
            if (s.type == type) {
                out.emplace_back(s.result, s.message);
                EXPECT_EQ(nullptr, s.payload);
            }
        return out;
    };
    // The texts are the server's own and must reach the event unchanged: the bid must be above the
    // current price, and the lot has ended.
    EXPECT_EQ((Outcome{{-1, "出价须高于当前价"}, {0, ""}, {-1, "拍品已结束"}}),
              outcomes(E::EventTypeGuildAuctionBid));
    EXPECT_EQ((Outcome{{0, ""}, {-1, "拍品已结束"}}), outcomes(E::EventTypeGuildAuctionAllot));
    // The second message says that the player already is the president.
    EXPECT_EQ((Outcome{{0, ""}, {-1, "你已是会长"}}), outcomes(E::EventTypeGuildInherit));
    // The allotted lot left the sale; the other carries the new bid.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{501, 130}}), lots);
    // The allotment names the member first.
    auto allots = ReceivedOf(0x717);
    ASSERT_EQ(2u, allots.size());
    // Two big-endian 32-bit values: member 42, then lot 502, which is 0x1F6 and so ends in 1,
    // 0xF6. The command's constructor takes them the other way round, lot first, so swapping them
    // in either place would break the request.
    EXPECT_EQ((gs::Bytes{0, 0, 0, 42, 0, 0, 1, 0xF6}), allots[0].payload);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

}  // namespace
}  // namespace kro_test
