// The world-boss replies against the in-repo game server over loopback.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

TEST_F(ServiceTest, WorldBossInformationThenItsRunningState) {
    LogIn();
    tw::Ref<KroWorldBossInfo> info;
    tw::Ref<KroWorldBossNofifyInfo> state;
    std::vector<tw::Ref<KroPvpPlayerInfo>> players;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeWorldBossInfo) info = static_cast<KroWorldBossInfoRes&>(e).info;
        if (e.type == E::EventTypeWorldBossInfoNotify) state = static_cast<KroWorldBossInfoNotify&>(e).info;
        if (e.type == E::EventTypeWorldBossTopList) players = static_cast<KroWorldBossTopListRes&>(e).players;
    };
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossGetInfoCommand()));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossCleanCdCommand(1u)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossTopListCommand()));
    ASSERT_TRUE(PumpUntil([&] {
        return recorder_.Count(E::EventTypeWorldBossInfoNotify) == 1 &&
               recorder_.Count(E::EventTypeWorldBossCleanCd) == 1 &&
               recorder_.Count(E::EventTypeWorldBossTopList) == 1;
    }));
    ASSERT_EQ(1, recorder_.Count(E::EventTypeWorldBossInfo));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeWorldBossInfo)->result);
    EXPECT_EQ(0, recorder_.Last(E::EventTypeWorldBossCleanCd)->result);
    ASSERT_TRUE(info.Get() != nullptr && info->boss.Get() != nullptr);
    EXPECT_EQ(3001u, info->boss->id);
    EXPECT_EQ(112u, info->boss->attributes[12]);
    ASSERT_EQ(2u, info->prizes.size());
    EXPECT_EQ(10u, info->prizes[1].rankTo);
    EXPECT_EQ(201u, info->prizes[1].rewards[0].id);
    ASSERT_TRUE(state.Get() != nullptr);
    EXPECT_EQ(600000u, state->timeLeftMs);
    EXPECT_EQ(30000u, state->cooldownMs);
    EXPECT_EQ(75u, state->bossHpPercent);
    ASSERT_EQ(2u, state->topList.size());
    EXPECT_STREQ("bob", (const char*)state->topList[1].name);
    EXPECT_GT(state->countdownBaseMs, 0u);
    ASSERT_EQ(2u, players.size());
    EXPECT_EQ(30001u, players[1]->playerId);
    EXPECT_EQ(1u, players[1]->rank);
    ASSERT_EQ(1u, players[1]->team.size());
    EXPECT_EQ(102u, players[1]->team[0]->heroId);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

}  // namespace
}  // namespace kro_test
