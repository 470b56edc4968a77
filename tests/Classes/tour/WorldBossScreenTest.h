// The world boss's screens on GameApp over the sample world: the scene opened as the view flag opens
// it, and the two records it reads (the boss and the running state) handed to the network handler
// as the service gives them.
#pragma once

#include <gtest/gtest.h>

#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/tour/WorldBossView.h"
#include "framework/core/Time.h"
#include "tests/Classes/tour/TourScreenTest.h"

namespace tourtest {

class WorldBossScreenTest : public TourScreenTest {
  protected:
    WorldBossView* open() {
        EXPECT_TRUE(app->jumpView(PlayerDatas::ViewWorldBoss, false, false));
        engine->step(2);
        auto* view = dynamic_cast<WorldBossView*>(engine->runningScene());
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(count<tw::Kro::KroGameServerWorldBossGetInfoCommand>(), 1);
        noAnswer();
        return view;
    }
    // A state record: the phase and cool-down, the player's rank, the last hit's name, damage 4200,
    // 75 % hit points, clearing price 30 and two leaders.
    void sendState(uint8_t state, int64_t phaseMs, int64_t coolDownMs, uint32_t rank, const char* lastHit) {
        tw::Kro::KroWorldBossInfoNotify e;
        e.info = new tw::Kro::KroWorldBossNofifyInfo();
        e.info->bossState = state;
        e.info->timeLeftMs = static_cast<uint64_t>(phaseMs);
        e.info->cooldownMs = static_cast<uint64_t>(coolDownMs);
        e.info->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        e.info->myRank = rank;
        e.info->myDamage = 4200;
        e.info->bossHpPercent = 75;
        e.info->bossText = lastHit;
        e.info->param = 30;
        e.info->topList = {{1, "ann", 90000}, {2, "bob", 50000}};
        answer(e);
    }
    // The boss record: key 3001, the boss a hero of the table (the first unless given), two cards,
    // four prize tiers.
    void sendBoss(uint32_t bossHeroId = 0) {
        tw::Kro::KroWorldBossInfoRes e;
        e.info = new tw::Kro::KroWorldBossInfo();
        e.info->param = 3001;
        e.info->idList = {3001, 3002};
        e.info->boss = new tw::Kro::KroBattleEnemy();
        e.info->boss->id = bossHeroId ? bossHeroId : heroId(0);
        const uint32_t ranks[][2] = {{1, 1}, {1, 1}, {5, 10}, {0, 0}};
        for (const auto& r : ranks) {
            tw::Kro::KroPrizeListItem prize;
            prize.rankFrom = r[0];
            prize.rankTo = r[1];
            prize.rewards = {{5, 0, 1000}, {0, 201, 2}};
            e.info->prizes.push_back(prize);
        }
        answer(e);
    }
};

}  // namespace tourtest
