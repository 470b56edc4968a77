// The activities' claims against the in-repo game server on 127.0.0.1: the list's claimable rows
// answer their rewards, the wheel's winnings land on a sector of the price the list gives, and a
// row that is not claimable is refused.
#include "Classes/activity/ActivityRules.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

class ActivityServerTest : public ServiceTest {};

TEST_F(ActivityServerTest, ClaimableRowsAnswerTheirRewardsAndOthersAreRefused) {
    LogIn();
    std::vector<std::vector<KroMailAttachment>> rewards;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeGetEnergy && e.result == 0)
            rewards.push_back(static_cast<KroGetEnergyEvent&>(e).rewards);
    };
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerActivityListCommand()));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeActivityList) == 1; }));
    const KroActivityList& list = service_.GetActivityList();
    const KroActivityInfo* wheel = nullptr;
    for (const auto& a : list)
        if (a->activityType == ActivityRules::TypeDiamondWheel) wheel = a.Get();
    ASSERT_NE(wheel, nullptr);
    ASSERT_FALSE(wheel->tasks.empty());

    const struct {
        uint32_t activity, task;
    } claims[] = {{3, 30}, {wheel->activityId, wheel->tasks[0]->taskId}, {1, 10}};
    for (const auto& c : claims)
        service_.SendCommand(
            tw::Ref<KroGameServerCommand>(new KroGameServerGetEnergyCommand(c.activity, c.task)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGetEnergy) == 3; }));
    EXPECT_LT(recorder_.Last(E::EventTypeGetEnergy)->result, 0) << "a row with nothing to claim";
    ASSERT_EQ(2u, rewards.size());
    ASSERT_EQ(1u, rewards[0].size());
    EXPECT_EQ(static_cast<uint32_t>(KroPlayerItemTypeGold), rewards[0][0].kind);
    EXPECT_EQ(100u, rewards[0][0].count);
    EXPECT_NE(ActivityRules::kNoSector, ActivityRules::sectorFor(rewards[1], wheel->tasks[0]->values[0]))
        << "price " << wheel->tasks[0]->values[0];
}

}  // namespace
}  // namespace kro_test
