// The team operations the AI and the damage rule read.
#include "Classes/battle/model/BattleTeam.h"

#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace {

// Seats three fighters of hero 1 on one team, each with 1000 of 1000 hit points, so a team sum is
// three equal shares until a test wounds or kills one.
class Team : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        addHero(1);
        levelRow(0)->m_attrs[ProActionSt] = 1500;
        levelRow(0)->m_attrs[ProActionMax] = 4000;
        levelRow(0)->m_attrs[ProActionRe] = 700;
        for (int i = 0; i < 3; ++i) {
            tw::Ref<CCharacterData> f = fighter(1);
            f->m_seat = i;
            f->m_maxHp = 1000;
            f->setCurHp(1000);
            fighters.push_back(f);
            team.m_roles.push_back(f.Get());
        }
    }
    // Holds a tw::Ref to each fighter for the whole test, while the team is given only the
    // pointers from Get().
    std::vector<tw::Ref<CCharacterData>> fighters;
    __CBattleTeam team;
};

TEST_F(Team, ActionPowerStartRestoreAndLimits) {
    team.initActionPower();
    EXPECT_EQ(4500, team.m_actionPower);
    EXPECT_EQ(12000, team.m_maxActionPower);
    fighters[2]->setCurHp(0);
    // The dead fighter's share leaves the maximum; restore from the living only.
    EXPECT_EQ(1400, team.getRestoreActionPower());
    // The restore also changes the team: 4500 + 2 x 700 = 5900 is stored, and the maximum falls to
    // 2 x 4000 = 8000.
    EXPECT_EQ(5900, team.m_actionPower);
    EXPECT_EQ(8000, team.m_maxActionPower);
    // 5900 + 5000 is cut to the maximum of 8000; then 8000 - 9000 is raised to 0.
    team.addActionPower(5000);
    EXPECT_EQ(8000, team.m_actionPower);
    team.addActionPower(-9000);
    EXPECT_EQ(0, team.m_actionPower);
    EXPECT_EQ(2000, team.getSubHp());
    EXPECT_EQ(2, team.getTeamAlivedCount());
    EXPECT_EQ(1, team.getTeamDeathCount());
}

TEST_F(Team, LineHpMinCountsTiesForTheSeat) {
    EXPECT_TRUE(team.isLineHpMin(0));
    EXPECT_TRUE(team.isLineHpMin(2));
    // No fighter sits at 3 or -1, and an empty seat answers false.
    EXPECT_FALSE(team.isLineHpMin(3));
    EXPECT_FALSE(team.isLineHpMin(-1));
    fighters[1]->setCurHp(400);
    EXPECT_FALSE(team.isLineHpMin(0));
    EXPECT_TRUE(team.isLineHpMin(1));
    fighters[1]->setCurHp(0);
    EXPECT_FALSE(team.isLineHpMin(1)) << "a dead fighter is never the lowest";
    EXPECT_TRUE(team.isLineHpMin(0));
}

}  // namespace
