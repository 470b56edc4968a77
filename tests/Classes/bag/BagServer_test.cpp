// The bag against the in-repo game server on 127.0.0.1 over the sample world: the program's
// script fragment sells a piece and feeds one to a hero, and the server's bag and hero follow.
#include "Classes/bag/BagScreens.h"
#include "tests/Classes/shell/ServerScreenFixture.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/GsRecruitCodes.h"

namespace {

using BagServerTest = shelltest::ServerScreenTest;

TEST_F(BagServerTest, TheScriptFragmentSellsAndFeedsAndEndsOnTheMainCity) {
    ASSERT_TRUE(logIn({viewButton("Button_27", PlayerDatas::ViewBag)}, registerBagScreens));
    const uint32_t held = service_->GetPlayerInfo()->GetItemCount(tw::Kro::KroPlayerItemTypeItem, 202);
    ASSERT_TRUE(play(KRO_BAG_SCRIPT));
    EXPECT_EQ(server_->Count(gs::code::kUseItemReq), 1);
    EXPECT_EQ(server_->Count(gs::code::kCharacterAddExpReq), 1);
    EXPECT_EQ(service_->GetPlayerInfo()->GetItemCount(tw::Kro::KroPlayerItemTypeItem, 202), held - 2)
        << "one piece of the first entry sold, one fed";
    EXPECT_EQ(GameApp::getTopScene()->getName(), "GameMainCityView");
}

}  // namespace
