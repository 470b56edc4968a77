// The program's script fragment of the world boss against the in-repo server over the sample world:
// the boss scene with its popups, the cool-down cleared, a challenge played to its result and back
// to the main city.
#include <gtest/gtest.h>

#include "Classes/battle/popups/BattlePopupsRegistry.h"
#include "Classes/battle/scene/BattleScene.h"
#include "Classes/tour/TourScreens.h"
#include "tests/Classes/shell/ServerScreenFixture.h"
#include "tools/gameserver/GsBattleCodes.h"
#include "tools/gameserver/GsWorldBossCodes.h"

namespace {

using WorldBossScriptTest = shelltest::ServerScreenTest;

TEST_F(WorldBossScriptTest, TheFragmentPlaysTheBossToItsResultAndEndsOnTheMainCity) {
    ASSERT_TRUE(logIn({viewButton("Button_xunhuisai", PlayerDatas::ViewWorldBoss)}, [] {
        registerBattleScene();
        registerBattlePopups();
        registerTourScreens();
    }));
    ASSERT_TRUE(play(KRO_WORLDBOSS_SCRIPT));
    EXPECT_TRUE(transcript.find("WorldBossWinPopBox") != std::string::npos) << transcript;
    EXPECT_EQ(server_->Count(gs::code::kWorldBossTopListReq), 1);
    EXPECT_EQ(server_->Count(gs::code::kWorldBossCleanCdReq), 1);
    EXPECT_EQ(server_->Count(gs::code::kPveBeginStoryReq), 1);
    EXPECT_EQ(server_->Count(gs::code::kPveEndStoryReq), 1);
    EXPECT_EQ(GameApp::getTopScene()->getName(), "GameMainCityView");
}

}  // namespace
