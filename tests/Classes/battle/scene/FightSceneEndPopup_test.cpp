// The end of a world-boss battle opens its own result when one is installed, and the victory
// popup otherwise; a lost battle keeps the defeat popup.
#include <gtest/gtest.h>

#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

class FightSceneEndPopupTest : public BattleSceneTest {};

TEST_F(FightSceneEndPopupTest, EachEndOpensItsPopup) {
    campaignStage(2, {4}, 40);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    battle->showEndPopup(IBattleView::EndWorldBoss);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), "victory") << "no world-boss result installed";

    BattlePopups::installed().worldBoss = [this](FightController&) -> PopBox* {
        opened.push_back("world boss");
        shelltest::ProbeBox* box = shelltest::ProbeBox::create(-1, 0);
        probes.emplace_back(box);
        return box;
    };
    const struct {
        IBattleView::EndPopup end;
        const char* popup;
    } cases[] = {{IBattleView::EndWorldBoss, "world boss"},
                 {IBattleView::EndWin, "victory"},
                 {IBattleView::EndLose, "defeat"}};
    for (const auto& c : cases) {
        battle->showEndPopup(c.end);
        EXPECT_EQ(opened.back(), c.popup);
    }
}

}  // namespace
}  // namespace battlescenetest
