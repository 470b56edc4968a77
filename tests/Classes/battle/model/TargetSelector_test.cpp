// Whom each target type picks, and what it draws from the battle sequence.
#include "Classes/battle/model/TargetSelector.h"

#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace {

// Sets up two lines of three living fighters and asks TargetSelector whom a target type picks. A
// test wounds or buffs some of them, calls pick and compares the pointers in order, then checks
// the recorded draws, since one draw too many or too few would shift the random sequence for what
// follows. The actor of the battle is A(0) throughout, even when pick is asked for another
// fighter.
class Targets : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        levelRow(0)->m_attrs[ProHp] = 1000;
        CCharacterDataBase* styled = addHero(2);
        styled->m_style = 2;
        styled->m_jobClass = 3;
        CCharacterDataBase* plain = addHero(1);
        plain->m_style = 1;
        plain->m_jobClass = 2;
        // Side 0: A0 A1 A2; side 1: B0 (hero 2) B1 B2 (hero 1).
        for (int side = 0; side < 2; ++side) {
            for (int seat = 0; seat < 3; ++seat) {
                // Only B(0) is hero 2, with style 2 and job 3. The others have style 1 and job 2,
                // so the style and job types have something to tell apart.
                tw::Ref<CCharacterData> f = fighter(side == 1 && seat == 0 ? 2 : 1, 0, side);
                f->m_seat = seat;
                f->m_maxHp = 1000;
                f->setCurHp(1000);
                // The lines store plain pointers, so these references keep the fighters alive for
                // the length of the test.
                keep.push_back(f);
                teams[side].m_roles.push_back(f.Get());
            }
        }
    }
    CCharacterData* A(int seat) { return teams[0].m_roles[static_cast<size_t>(seat)]; }
    CCharacterData* B(int seat) { return teams[1].m_roles[static_cast<size_t>(seat)]; }
    void mock(CCharacterData* f) {
        // Chance 10000 and three rounds, appended directly, so the mock is in force without an
        // application draw.
        tw::Ref<CSkillEffect> m = effect({EffectMock, 0, 10000, 3, ValueFlat, 0});
        f->appendBuff(m.Get());
    }
    // A preview is asked for by passing no random source. The list is the test's own, so the
    // fighter's m_targets is not filled.
    std::vector<CCharacterData*> pick(CCharacterData* fighter, unsigned type, bool preview = false) {
        std::vector<CCharacterData*> out;
        TargetSelector::Battle battle{teams, 0, A(0)};
        TargetSelector::getTargets(battle, fighter, type, out, preview ? nullptr : &rnd());
        return out;
    }
    using Line = std::vector<CCharacterData*>;
    CCharacterData::Team keep;
    __CBattleTeam teams[2];
};

TEST_F(Targets, TheFixedTypesOverAWoundedLine) {
    // Living now are A(0) with 1000, A(1) with 300, and B(0) and B(2) with 400 each. The equal
    // 400s test the tie, and the dead B(1) makes the seat types move on: starting from seat 1
    // gives B(2).
    B(1)->setCurHp(0);
    A(2)->setCurHp(0);
    B(2)->setCurHp(400);
    B(0)->setCurHp(400);
    A(1)->setCurHp(300);
    struct Case {
        unsigned type;
        int seat;  // of the fighter on side 0
        Line expected;
    } cases[] = {
        {TargetActor, 1, {A(0)}},
        {TargetOneEnemy, 0, {B(0)}},
        {TargetOneEnemy, 1, {B(0)}},  // the opposite enemy is dead: the first living one
        {TargetOneEnemy, 2, {B(2)}},
        {TargetAllEnemies, 0, {B(0), B(2)}},
        {TargetEnemyFrom0, 2, {B(0)}},
        {TargetEnemyFrom1, 0, {B(2)}},
        {TargetEnemyFrom2, 0, {B(2)}},
        {TargetAllAllies, 0, {A(0), A(1)}},
        {TargetWeakestEnemy, 0, {B(0)}},  // ties: the first in line
        {TargetWeakestAlly, 0, {A(1)}},
        {TargetEnemiesStyle2, 0, {B(0)}},
        {TargetEnemiesStyle1, 0, {B(2)}},
        {TargetEnemiesJob1, 0, {}},
        {TargetEnemiesJob2, 0, {B(2)}},
        {TargetEnemiesJob3, 0, {B(0)}},
        {TargetEveryone, 0, {A(0), A(1), B(0), B(2)}},
        {99, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " seat " << c.seat);
        EXPECT_EQ(c.expected, pick(A(c.seat), c.type));
    }
    EXPECT_EQ(0, draws()) << "none of these types draws";
}

TEST_F(Targets, AMockEnemyDrawsEverySingleAttack) {
    // The mock sits in the last seat, so a type that starts from seat 0 or picks the opposite
    // enemy would otherwise choose someone else.
    mock(B(2));
    for (unsigned type : {TargetOneEnemy, TargetEnemyFrom0, TargetEnemyFrom1, TargetRandomEnemy}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Line{B(2)}, pick(A(0), type));
    }
    EXPECT_EQ(1, draws()) << "the random type draws even when the mock decides";
    EXPECT_EQ(2u, pick(A(0), TargetTwoEnemies).size()) << "two enemies know no mock rule";
}

TEST_F(Targets, TheRandomTypesDrawOnceAndWalkOnFromTheDrawnSeat) {
    // The bound is the number of candidates: 3 for the enemy line, 6 for both lines together.
    struct Case {
        unsigned type;
        size_t count;
        int bound;
    } cases[] = {{TargetRandomEnemy, 1, 3}, {TargetTwoEnemies, 2, 3}, {TargetRandomFighter, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        trace.clear();
        Line got = pick(A(0), c.type);
        ASSERT_EQ(1, draws());
        EXPECT_EQ(c.bound, std::get<1>(trace[0]));
        int r = std::get<2>(trace[0]);
        ASSERT_EQ(c.count, got.size());
        // Numbers 0 to 2 mean side 0 and 3 to 5 side 1, so 4 is B(1). For two enemies the walk
        // wraps round: a draw of 2 gives B(2) and then B(0).
        if (c.type == TargetRandomFighter)
            EXPECT_EQ(r < 3 ? A(r) : B(r - 3), got[0]);
        else
            for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(B((r + static_cast<int>(i)) % 3), got[i]);
    }
}

TEST_F(Targets, ADeadAllyIsDrawnOnlyWhenOneExists) {
    EXPECT_TRUE(pick(A(0), TargetDeadAlly).empty());
    EXPECT_EQ(0, draws());
    A(1)->setCurHp(0);
    A(2)->setCurHp(0);
    Line got = pick(A(0), TargetDeadAlly);
    ASSERT_EQ(1, draws());
    // The bound counts the two dead allies, not the three seats, so a draw of 0 means A(1) and 1
    // means A(2).
    EXPECT_EQ(2, std::get<1>(trace[0]));
    EXPECT_EQ(Line{A(1 + std::get<2>(trace[0]))}, got);
}

TEST_F(Targets, APreviewDrawsNothingAndShowsEveryCandidate) {
    // One dead ally gives TargetDeadAlly a candidate and also shows that TargetRandomFighter
    // leaves the dead out.
    A(1)->setCurHp(0);
    struct Case {
        unsigned type;
        Line expected;
    } cases[] = {{TargetRandomEnemy, {B(0), B(1), B(2)}},
                 {TargetTwoEnemies, {B(0), B(1), B(2)}},
                 {TargetDeadAlly, {A(1)}},
                 {TargetRandomFighter, {A(0), A(2), B(0), B(1), B(2)}},
                 {TargetOneEnemy, {B(0)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.expected, pick(A(0), c.type, true));
    }
    EXPECT_EQ(0, draws());
    EXPECT_TRUE(A(0)->m_targets.empty()) << "a preview leaves the fighter's own targets alone";
}

TEST_F(Targets, NoLinesOrNoFighterPickNobody) {
    // The list starts with a fighter in it, so finding it empty shows that it is cleared even when
    // there are no lines to choose from.
    Line out = {A(1)};
    TargetSelector::getTargets(TargetSelector::Battle{nullptr, 0, A(0)}, A(0), TargetAllEnemies, out, &rnd());
    EXPECT_TRUE(out.empty());
    // Filled again, because the first call has emptied it and the case without a fighter needs the
    // same proof.
    out = {A(1)};
    TargetSelector::getTargets(TargetSelector::Battle{teams, 0, A(0)}, nullptr, TargetAllEnemies, out,
                               &rnd());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(0, draws());
}

}  // namespace
