// The activities' claims against the in-repo game server on 127.0.0.1: the list's claimable rows
// answer their rewards, the wheel's winnings land on a sector of the price the list gives, and a
// row that is not claimable is refused.
#include "Classes/activity/ActivityRules.h"
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// Adds nothing to the service fixture; it gives these tests a suite name of their own.
class ActivityServerTest : public ServiceTest {};

TEST_F(ActivityServerTest, ClaimableRowsAnswerTheirRewardsAndOthersAreRefused) {
    LogIn();
    std::vector<std::vector<KroMailAttachment>> rewards;
    // Keeps the rewards of accepted claims alone, in the order of their answers, so a refused
    // claim adds no entry. The hook is set before any command is sent, so that no answer is
    // missed.
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeGetEnergy && e.result == 0)
            rewards.push_back(static_cast<KroGetEnergyEvent&>(e).rewards);
    };
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerActivityListCommand()));
    // The service's list is read below, so the answer has to be in first.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeActivityList) == 1; }));
    const KroActivityList& list = service_.GetActivityList();
    const KroActivityInfo* wheel = nullptr;
    // The wheel is found by its type, so the test doesn't depend on the ids the server gives it.
    // The pointer is borrowed from the service's list, and no other list is requested while it is
    // in use.
    for (const auto& a : list)
        if (a->activityType == ActivityRules::TypeDiamondWheel) wheel = a.Get();
    ASSERT_NE(wheel, nullptr);
    ASSERT_FALSE(wheel->tasks.empty());

    // The order matters: the two claimable rows come first, so their rewards are entries 0 and 1,
    // and the row to be refused comes last, so that the last event is its answer.
    const struct {
        uint32_t activity, task;
    } claims[] = {{3, 30}, {wheel->activityId, wheel->tasks[0]->taskId}, {1, 10}};
    for (const auto& c : claims)
        service_.SendCommand(
            tw::Ref<KroGameServerCommand>(new KroGameServerGetEnergyCommand(c.activity, c.task)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetEnergy) == 3; }));
    EXPECT_LT(recorder_.Last(E::EventTypeGetEnergy)->result, 0) << "a row with nothing to claim";
    // Three answers but two sets of rewards: the refused claim has given nothing.
    ASSERT_EQ(2u, rewards.size());
    ASSERT_EQ(1u, rewards[0].size());
    EXPECT_EQ(static_cast<uint32_t>(KroPlayerItemTypeGold), rewards[0][0].kind);
    EXPECT_EQ(100u, rewards[0][0].count);
    // The amount won is not fixed here. What has to hold is that its ratio to the listed price
    // belongs to a sector, or the client's wheel would have nowhere to stop.
    EXPECT_NE(ActivityRules::kNoSector, ActivityRules::sectorFor(rewards[1], wheel->tasks[0]->values[0]))
        << "price " << wheel->tasks[0]->values[0];
}

// The limited-time heroes: the offer and its state, one free draw then a wait, paid draws, and the
// chest claimable at twenty points, once.
TEST_F(ActivityServerTest, TheLimitTimeHeroesOfferDrawsAndChestFollowTheServersState) {
    LogIn();
    // One entry for each notification, in order. The tests below count them to know which draw or
    // claim changed the state.
    std::vector<tw::Ref<KroActivityLimitTimeHeroInfo>> states;
    KroActivityForLimitTimeHerosResEvent heroes;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeActivityForLimitTimeHerosNotify)
            states.push_back(static_cast<KroActivityForLimitTimeHerosNotify&>(e).info);
        if (e.type == E::EventTypeActivityForLimitTimeHeros && e.result == 0) {
            auto& offered = static_cast<KroActivityForLimitTimeHerosResEvent&>(e);
            // The ids and prizes are copied out of the event, so that they can be checked after
            // the handler has returned.
            heroes.heroIds = offered.heroIds;
            heroes.prizes = offered.prizes;
        }
    };
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerActivityListCommand()));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeActivityList) == 1; }));
    const KroActivityInfo* offer = nullptr;
    // The loop borrows a pointer to the activity; its id is needed for the draws and the chest
    // further down.
    for (const auto& a : service_.GetActivityList())
        if (a->activityType == ActivityRules::TypeLimitTimeHeroes) offer = a.Get();
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(1u, offer->tasks.size());
    EXPECT_EQ(1u, offer->tasks[0]->values[0]) << "one free draw a day";

    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerActivityForLimitTimeHerosCommand()));
    // The wait is for the state alone, so the offer checked next must have arrived by the time the
    // state does.
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 1; }));
    EXPECT_EQ((std::vector<uint32_t>{4, 5, 6}), heroes.heroIds);
    ASSERT_EQ(2u, heroes.prizes.size());
    EXPECT_EQ(2u, heroes.prizes[0].lines.size());
    EXPECT_EQ(1u, states[0]->playCount);
    // No waiting time while the free draw is still there; it starts once that draw is used.
    EXPECT_EQ(0.0f, states[0]->playTimeLeft);
    EXPECT_EQ(ActivityRules::StateClaimable - 1, states[0]->task->state) << "the chest not yet";

    // Kind 1 is the free draw and kind 2 the paid one.
    auto draw = [&](uint8_t kind) {
        service_.SendCommand(
            tw::Ref<KroGameServerCommand>(new KroGameServerActivityRouletteCommand(offer->activityId, kind)));
    };
    draw(1);
    draw(1);  // no free draw left
    draw(2);
    // Three answers but just two new states after the first: the refused second draw changes
    // nothing and sends no state.
    ASSERT_TRUE(
        PumpUntil([&] { return recorder_.Count(E::EventTypeActivityRoulette) == 3 && states.size() == 3; }));
    EXPECT_EQ(0u, states[1]->playCount);
    EXPECT_GT(states[1]->playTimeLeft, 0.0f) << "the next free draw waits";
    // The two accepted draws, one free and one paid, bring the score to the chest's twenty points.
    EXPECT_EQ(20u, states[2]->ownScore);
    EXPECT_EQ(ActivityRules::StateClaimable, states[2]->task->state);

    const uint32_t chest = states[2]->task->taskId;
    // Sent twice without waiting in between, so the second claim meets a chest that is already
    // taken and must come back with a negative result.
    for (int i = 0; i < 2; ++i)
        service_.SendCommand(
            tw::Ref<KroGameServerCommand>(new KroGameServerGetEnergyCommand(offer->activityId, chest)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetEnergy) == 2; }));
    EXPECT_LT(recorder_.Last(E::EventTypeGetEnergy)->result, 0) << "claimed once";
    // The state has its own wait, as it is a separate event from the claim's answer. One more is
    // expected, from the accepted claim.
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 4; }));
    EXPECT_EQ(ActivityRules::StateClaimed, states[3]->task->state);
}

}  // namespace
}  // namespace kro_test
