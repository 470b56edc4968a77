// The non-damage effects of a skill, kind by kind, on a battle standing at a card's play.
#include <gtest/gtest.h>

#include <functional>

#include "Classes/battle/controller/skills/SkillEffectTable.h"
#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "ControllerFixture.h"

namespace {

// Applies one effect row at a time to a fresh battle of two against two and checks the fighters,
// the action power or the state right after the call. prepare builds the battle and gives the
// actor its skill and targets, and the table then runs the effect without an executor. The last
// test instead runs a line shuffle through the frame loop with a real executor, to follow its
// draws and the end of the action.
class SkillEffects : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // A side's action power is the sum over its fighters: two of them start it at 2 x 1000 =
        // 2000 and limit it to 2 x 3000 = 6000. The expected values below rest on these sums.
        levelRow(0)->m_attrs[ProActionSt] = 1000;
        levelRow(0)->m_attrs[ProActionMax] = 3000;
    }
    // Side 0: A0 A1; side 1: B0 B1. The actor A0 runs one effect on the given targets.
    struct Run {
        // The pointers belong to the current battle and must not be used after the next TearDown.
        FightController* b;
        CCharacterData* a0;
        CCharacterData* a1;
        CCharacterData* b0;
        CCharacterData* b1;
    };
    Run prepare(EffectRow row, unsigned targetType, bool onAllies) {
        setUpBattle(2, 2, 10);
        addSkill(4000, SkillActive, targetType, {row});
        FightController& b = make();
        b.start();
        Run r{&b, b.team(0).m_roles[0], b.team(0).m_roles[1], b.team(1).m_roles[0], b.team(1).m_roles[1]};
        // finalDoSkill receives only the battle and the actor, so the skill and the targets have
        // to be set on the actor beforehand.
        r.a0->setDoingSkill(BattleTables::get().getSkill(4000));
        // The list is written directly, with no target selection: a row marked TargetOneEnemy
        // still gets both enemies, and an allied one gets only A1.
        r.a0->m_targets =
            onAllies ? std::vector<CCharacterData*>{r.a1} : std::vector<CCharacterData*>{r.b0, r.b1};
        return r;
    }
};

TEST_F(SkillEffects, EachKindDoesItsPart) {
    struct Case {
        const char* name;
        EffectRow row;
        unsigned targetType;
        bool onAllies;
        std::function<void(Run&)> before;
        // Heal: 5000 is read in ten-thousandths, half of a base of 1000, so 200 + 500 = 700.
        // Action power: the side gets 2500 once although two of its fighters are targets, 2000 +
        // 2500 = 4500.
        std::function<void(Run&)> check;
    } cases[] = {
        {"heal",
         {EffectHeal, 0, 10000, 0, ValuePercent, 5000},
         TargetOneEnemy,
         true,
         [](Run& r) { r.a1->setCurHp(200); },
         [](Run& r) { EXPECT_EQ(700, r.a1->getCurHp()); }},
        {"action power to the target's side",
         {EffectActionPower, 0, 10000, 0, ValueFlat, 2500},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) { EXPECT_EQ(4500, r.b->team(1).m_actionPower); }},
        {"steal, no more than the enemy has",
         {EffectStealActionPower, 0, 10000, 0, ValueFlat, 3000},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) {
             // The enemy side holds only 2000 of the 3000 asked for, so 2000 moves: 2000 + 2000 =
             // 4000 here and 0 there.
             EXPECT_EQ(4000, r.b->team(0).m_actionPower);
             EXPECT_EQ(0, r.b->team(1).m_actionPower);
         }},
        {"add action power",
         {EffectAddActionPower, 0, 10000, 0, ValueFlat, 9000},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) { EXPECT_EQ(6000, r.b->team(0).m_actionPower) << "limited to the maximum"; }},
        {"taunt on itself",
         {EffectMock, 0, 10000, 2, ValueFlat, 0},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) {
             // The targets are the enemies, yet the taunt lands on the actor.
             EXPECT_TRUE(r.a0->isMock());
             EXPECT_FALSE(r.b0->isMock());
         }},
        {"hit points for attack",
         {EffectFistAndLegAttack, 0, 10000, 2, ValuePercent, 1000},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) {
             EXPECT_EQ(1, r.a0->getCurHp()) << "never the last hit point";
             EXPECT_TRUE(r.a0->hasBuff(EffectAttrPhyAttack));
             EXPECT_TRUE(r.a0->hasBuff(EffectAttrMagAttack));
         }},
        {"stun on each target",
         {EffectStun, 0, 10000, 2, ValueFlat, 0},
         TargetAllEnemies,
         false,
         nullptr,
         [](Run& r) {
             EXPECT_FALSE(r.b0->isAction());
             EXPECT_FALSE(r.b1->isAction());
             EXPECT_TRUE(r.a0->isAction());
         }},
        {"revive",
         {EffectReborn, 0, 10000, 0, ValueFlat, 2500},
         TargetDeadAlly,
         true,
         [](Run& r) {
             // Taking away all hit points through addHp also sets the death outcome, which the
             // revival has to reset along with the hit points.
             r.a1->addHp(-r.a1->getCurHp());
             EXPECT_EQ(DeathDead, r.a1->m_deathOutcome);
         },
         [](Run& r) {
             // Although the row is marked flat, 2500 works as ten-thousandths: a quarter of 1000
             // is 250.
             EXPECT_EQ(250, r.a1->getCurHp());
             EXPECT_EQ(DeathNone, r.a1->m_deathOutcome);
         }},
        {"clear the bad buffs",
         {EffectClearBadBuffs, 0, 10000, 0, ValueFlat, 0},
         TargetAllAllies,
         true,
         [](Run& r) {
             tw::Ref<CSkillEffect> stun = effect({EffectStun, 0, 10000, 3, ValueFlat, 0});
             r.a1->appendBuff(stun.Get());
         },
         [](Run& r) { EXPECT_TRUE(r.a1->isAction()); }},
        {"kill",
         {EffectKill, 0, 10000, 0, ValueFlat, 0},
         TargetAllEnemies,
         false,
         nullptr,
         [](Run& r) {
             EXPECT_TRUE(r.b0->isDead());
             EXPECT_TRUE(r.b1->isDead());
         }},
        {"line shuffle of the enemies",
         {EffectLineShuffle, 0, 10000, 0, ValueFlat, 0},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) {
             EXPECT_EQ(StateLineShuffle, r.b->mainState());
             // After the shuffle the actor's targets list the line in its new order. In the allied
             // case below, the list that held only A1 becomes the whole own line.
             EXPECT_EQ(r.b->team(1).m_roles, r.a0->m_targets);
         }},
        {"line shuffle of the own line",
         {EffectLineShuffle, 0, 10000, 0, ValueFlat, 0},
         TargetAllAllies,
         true,
         nullptr,
         [](Run& r) { EXPECT_EQ(r.b->team(0).m_roles, r.a0->m_targets); }},
        {"strip roll",
         {EffectRollCards, 0, 10000, 0, ValueFlat, 2},
         TargetOneEnemy,
         false,
         nullptr,
         [](Run& r) { EXPECT_EQ(StateRoll, r.b->mainState()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps buffs, deaths and the reused skill number 4000 from
        // reaching the next one.
        TearDown();
        SetUp();
        Run r = prepare(c.row, c.targetType, c.onAllies);
        if (c.before) c.before(r);
        SkillEffectTable::finalDoSkill(*r.b, r.a0);
        c.check(r);
    }
}

TEST_F(SkillEffects, ALineShuffleEndsTheActionOnceAfterItsDraws) {
    setUpBattle(2, 3, 10);
    addSkill(4000, SkillActive, TargetOneEnemy, {{EffectLineShuffle, 0, 10000, 0, ValueFlat, 0}});
    // The deck must be replaced before make builds the controller; with ten equal cards, whichever
    // one is played starts a shuffle.
    setup.deck.assign(10, 4000);
    // Automatic play takes side 0's turn, so the test never calls playCard.
    FightController::setAutoFlag(true);
    TimelineSkillExecutor executor;
    FightController& b = make(FightModeNormal, &executor);
    b.start();
    // A copy of the line before the shuffle, to be reordered by hand below.
    std::vector<CCharacterData*> line = b.team(1).m_roles;
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StateLineShuffle; }));
    // Drops the draws made up to here, so that the trace holds only those of the shuffle.
    trace.clear();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StateActionStart; }));
    // Side 1 being next shows that the turn passed on once; a second ending could have skipped it.
    EXPECT_EQ(1, b.currentSide());
    ASSERT_EQ(3, draws()) << "one shuffle of three fighters";
    // Repeats the shuffle from the traced results: position i swaps with the position drawn for
    // it. Draws 2, 0, 1 would turn X Y Z into Z Y X, then Y Z X, then Y X Z.
    for (size_t i = 0; i < 3; ++i) std::swap(line[i], line[static_cast<size_t>(std::get<2>(trace[i]))]);
    EXPECT_EQ(line, b.team(1).m_roles);
}

}  // namespace
