// The world-boss replies against the in-repo game server over loopback.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

TEST_F(ServiceTest, WorldBossInformationThenItsRunningState) {
    LogIn();
    tw::Ref<KroWorldBossInfo> info;
    std::vector<tw::Ref<KroWorldBossNofifyInfo>> states;
    std::vector<tw::Ref<KroPvpPlayerInfo>> players;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeWorldBossInfo) info = static_cast<KroWorldBossInfoRes&>(e).info;
        if (e.type == E::EventTypeWorldBossInfoNotify)
            states.push_back(static_cast<KroWorldBossInfoNotify&>(e).info);
        if (e.type == E::EventTypeWorldBossTopList) players = static_cast<KroWorldBossTopListRes&>(e).players;
    };
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossGetInfoCommand()));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossCleanCdCommand(1u)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossTopListCommand()));
    ASSERT_TRUE(PumpUntil([&] {
        // The information's state, then the state the clearing brings.
        return recorder_.Count(E::EventTypeWorldBossInfoNotify) == 2 &&
               recorder_.Count(E::EventTypeWorldBossCleanCd) == 1 &&
               recorder_.Count(E::EventTypeWorldBossTopList) == 1;
    }));
    ASSERT_EQ(1, recorder_.Count(E::EventTypeWorldBossInfo));
    EXPECT_EQ(0, recorder_.Last(E::EventTypeWorldBossInfo)->result);
    EXPECT_EQ(0, recorder_.Last(E::EventTypeWorldBossCleanCd)->result);
    ASSERT_TRUE(info.Get() != nullptr && info->boss.Get() != nullptr);
    EXPECT_EQ(30u, info->boss->id) << "a hero of the sample table";
    EXPECT_EQ((std::vector<uint32_t>{3001, 3002}), info->idList);
    EXPECT_EQ(112u, info->boss->attributes[12]);
    ASSERT_EQ(2u, info->prizes.size());
    EXPECT_EQ(10u, info->prizes[1].rankTo);
    EXPECT_EQ(201u, info->prizes[1].rewards[0].id);
    ASSERT_EQ(2u, states.size());
    ASSERT_TRUE(states[0].Get() != nullptr && states[1].Get() != nullptr);
    const KroWorldBossNofifyInfo& state = *states[0];
    EXPECT_EQ(600000u, state.timeLeftMs);
    EXPECT_EQ(30000u, state.cooldownMs);
    EXPECT_EQ(20u, state.param);
    EXPECT_EQ(75u, state.bossHpPercent);
    ASSERT_EQ(2u, state.topList.size());
    EXPECT_STREQ("bob", (const char*)state.topList[1].name);
    EXPECT_GT(state.countdownBaseMs, 0u);
    EXPECT_EQ(0u, states[1]->cooldownMs) << "cleared";
    EXPECT_EQ(600000u, states[1]->timeLeftMs);
    ASSERT_EQ(4u, players.size());
    EXPECT_EQ(30001u, players[1]->playerId);
    EXPECT_EQ(1u, players[1]->rank);
    EXPECT_EQ(50000u, players[1]->figure3);
    ASSERT_EQ(1u, players[1]->team.size());
    EXPECT_EQ(2u, players[1]->team[0]->heroId);
    EXPECT_EQ(3u, players[3]->rank);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

TEST_F(ServiceTest, WorldBossOwnRankingComesAsTheDamageRankingEvent) {
    LogIn();
    int raised = 0;
    uint8_t hurtType = 0;
    std::vector<std::array<uint32_t, 4>> rows;  // player, damage, rank, hero count
    std::vector<uint32_t> heroes;
    std::string name;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type != E::EventTypeGuildChapterHurtTopList) return;
        ++raised;
        auto& list = static_cast<KroGuildChapterHurtTopListEvent&>(e);
        hurtType = list.hurtType;
        for (auto& p : list.players) {
            rows.push_back({p->playerId, p->figure1, p->rank, static_cast<uint32_t>(p->team.size())});
            name = (const char*)p->name;
            for (auto& c : p->team) heroes.push_back(c->heroId);
        }
    };
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossSingleTopListCommand()));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerWorldBossCleanCdCommand(1u)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeWorldBossCleanCd) == 1; }));
    ASSERT_EQ(1, raised);
    EXPECT_EQ(0, recorder_.Last(E::EventTypeGuildChapterHurtTopList)->result);
    EXPECT_EQ(2, hurtType);
    // Both fights are the player's own, with the world's first heroes; the list keeps rank 0.
    EXPECT_EQ((std::vector<std::array<uint32_t, 4>>{{42, 52000, 0, 2}, {42, 31000, 0, 2}}), rows);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 1, 2}), heroes);
    EXPECT_EQ("Tester", name);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

}  // namespace
}  // namespace kro_test
