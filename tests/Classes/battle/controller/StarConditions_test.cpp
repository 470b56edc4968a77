// The stars of a stage: every pass condition type over one battle's end.
#include "Classes/battle/controller/StarConditions.h"

#include <gtest/gtest.h>

#include "tests/Classes/battle/model/BattleFixture.h"

namespace {

class Stars : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        levelRow(0)->m_attrs[ProHp] = 1000;
        // Heroes 1 and 2: style 1, job 1; hero 3: style 2, job 2; hero 4 (the assist): style 2, job 3.
        const unsigned styles[] = {1, 1, 2, 2}, jobs[] = {1, 1, 2, 3};
        for (unsigned id = 1; id <= 4; ++id) {
            CCharacterDataBase* h = addHero(id);
            h->m_style = styles[id - 1];
            h->m_jobClass = jobs[id - 1];
        }
        const int damage[] = {900, 300, 120, 700}, best[] = {500, 300, 120, 650}, kills[] = {2, 0, 1, 0};
        for (unsigned id = 1; id <= 4; ++id) {
            tw::Ref<CCharacterData> f = fighter(id);
            f->m_totalDamage = damage[id - 1];
            f->m_maxHit = best[id - 1];
            f->m_kills = kills[id - 1];
            keep.push_back(f);
            if (id == 4)
                team.m_assist = f.Get();
            else
                team.m_roles.push_back(f.Get());
        }
        team.m_roles[1]->setCurHp(600);  // 60 percent
        team.m_roles[2]->setCurHp(0);    // died
        cards.pushCard(3001, 0);
        cards.pushCard(3001, 0);
        cards.pushCard(3005, 1);
    }
    bool met(unsigned type, unsigned p1, unsigned p2 = 0) {
        SectionPass c;
        c.m_type = type;
        c.m_param1 = p1;
        c.m_param2 = p2;
        return StarConditions::isMet(c, battle());
    }
    StarConditions::Battle battle() { return StarConditions::Battle{&team, &cards, 12, 7}; }

    CCharacterData::Team keep;
    __CBattleTeam team;
    UseCardData cards;
};

TEST_F(Stars, EveryConditionTypeAtItsBoundary) {
    struct Case {
        unsigned type, p1, p2;
        bool met;
    } cases[] = {
        {PassHeroes, 1, 4, true},
        {PassHeroes, 4, 0, true},  // the assist counts
        {PassHeroes, 2, 9, false},
        {PassHeroes, 0, 0, true},
        {PassStyle1Count, 2, 0, true},
        {PassStyle1Count, 3, 0, false},
        {PassStyle2Count, 2, 0, true},
        {PassStyle2Count, 3, 0, false},
        {PassJob2Count, 1, 0, true},
        {PassJob2Count, 2, 0, false},
        {PassJob1Count, 2, 0, true},
        {PassJob1Count, 3, 0, false},
        {PassJob3Count, 1, 0, true},
        {PassJob3Count, 2, 0, false},
        {PassAtMostFighters, 4, 0, true},
        {PassAtMostFighters, 3, 0, false},
        {PassAtMostCards, 12, 0, true},
        {PassAtMostCards, 11, 0, false},
        {PassOwnCardAtLeast, 3001, 2, true},
        {PassOwnCardAtLeast, 3001, 3, false},
        {PassOwnCardAtMost, 3001, 2, true},
        {PassOwnCardAtMost, 3001, 1, false},
        {PassOwnCardAtMost, 3009, 0, true},  // a card never played counts 0
        {PassEnemyCardAtLeast, 3005, 1, true},
        {PassEnemyCardAtLeast, 3001, 1, false},
        {PassEnemyCardAtMost, 3005, 0, false},
        {PassEnemyCardAtMost, 3005, 1, true},
        {PassSingleHit, 650, 0, true},
        {PassSingleHit, 651, 0, false},
        {PassTeamDamage, 2020, 0, true},
        {PassTeamDamage, 2021, 0, false},
        {PassFighterDamage, 900, 0, true},
        {PassFighterDamage, 901, 0, false},
        {PassEveryoneDamage, 119, 0, true},
        {PassEveryoneDamage, 120, 0, false},  // the assist not counted
        {PassAlways, 0, 0, true},
        {PassKills, 2, 0, true},
        {PassKills, 3, 0, false},
        {PassNoneDied, 0, 0, false},
        {PassFirstKill, 7, 0, true},
        {PassFirstKill, 8, 0, false},
        {PassEveryoneHpAbove, 0, 0, false},  // the dead fighter keeps 0 percent
        {21, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " p1 " << c.p1 << " p2 " << c.p2);
        EXPECT_EQ(c.met, met(c.type, c.p1, c.p2));
    }
    team.m_roles[2]->setCurHp(1000);
    EXPECT_TRUE(met(PassNoneDied, 0));
    EXPECT_TRUE(met(PassEveryoneHpAbove, 59));
    EXPECT_FALSE(met(PassEveryoneHpAbove, 60)) << "more than p1 percent";
}

TEST_F(Stars, EachMetConditionGivesAStarAndMarksItsSlot) {
    SectionPass always, noneDied, fewFighters;
    always.m_type = PassAlways;
    noneDied.m_type = PassNoneDied;
    fewFighters.m_type = PassAtMostFighters;
    fewFighters.m_param1 = 3;
    bool flags[3] = {true, true, true};
    // Won with a dead hero and four heroes (a line of three and the assist): one star.
    EXPECT_EQ(1, StarConditions::getStar({&always, &noneDied, &fewFighters}, battle(), flags));
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_FALSE(flags[2]);
    EXPECT_EQ(2, StarConditions::getStar({nullptr, &always, &always}, battle(), flags));
    EXPECT_FALSE(flags[0]);
    EXPECT_EQ(0, StarConditions::getStar({}, battle(), flags));
}

}  // namespace
