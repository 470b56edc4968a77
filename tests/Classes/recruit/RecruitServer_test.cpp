// The recruitment against the in-repo game server on 127.0.0.1 over the sample world: the
// program's script fragment plays from a main city with the bar building and back, and the draws
// it makes reach the server and come back as the world describes.
#include "Classes/recruit/RecruitScreens.h"
#include "tests/Classes/shell/ServerScreenFixture.h"
#include "tools/gameserver/GsSocialCodes.h"

namespace {

using RecruitServerTest = shelltest::ServerScreenTest;

TEST_F(RecruitServerTest, TheScriptFragmentDrawsFromTheGoldAndAMapRouletteAndEndsOnTheMainCity) {
    ASSERT_TRUE(logIn({viewButton("Button_jiuba", PlayerDatas::ViewHeroBar)}, registerRecruitScreens));
    ASSERT_TRUE(play(KRO_RECRUIT_SCRIPT));
    // Two gold draws and the map's; the heroes they brought are owned.
    EXPECT_EQ(server_->Count(gs::code::kPlayRouletteReq), 3);
    EXPECT_TRUE(service_->GetPlayerInfo()->GetCharacter(4));
    EXPECT_TRUE(service_->GetPlayerInfo()->GetCharacter(7));
    EXPECT_EQ(GameApp::getTopScene()->getName(), "GameMainCityView");
}

}  // namespace
