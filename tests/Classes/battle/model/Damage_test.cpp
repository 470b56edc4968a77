// The damage rule: base damage, the percentage chain, critical and block, the spread draw.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "Classes/battle/model/BattleMath.h"

namespace {

// Adds heroes 1 and 2 so that tests can set their attack and defence in the tables, play a card
// through getAtkHurt and compare the result with a hand-worked figure. The last step of a hit is a
// random spread, so tests seed a second generator like the battle's own and take the same draw
// from it. The fixture's draw count shows whether a query consumed randomness, which matters
// because an extra or missing draw shifts the results after it.
class Damage : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        addHero(1, 1);
        addHero(2, 1);
    }
    // Writes the hero's grade 0 row only; a fighter made at grade 1 needs its values set
    // elsewhere. The cast is needed because the row is reached through a const pointer.
    void setGradeAttr(unsigned heroId, int attr, int value) {
        const_cast<CCharacterGradeData*>(tables.getRoleGradeData(static_cast<int>(heroId), 0))
            ->m_attrs[attr] = value;
    }
};

// One hit and its damage before the spread. An effect row reads type, trigger, chance or
// threshold, rounds, value kind, value. In flags, 1 is a plain hit, 2 a critical one and 4 is
// added for a block.
struct DamageCase {
    const char* name;
    int atk;
    int def;
    std::vector<EffectRow> skillEffects;  // of the card played (kind 0)
    int flags;
    int round;
    std::vector<EffectRow> attackerPassive;  // a kind-1 skill in slot 0
    std::vector<EffectRow> targetBuffs;
    int beforeSpread;  // damage before the last step
};

// The first-round bonus raises attack before defence is taken off: 200 x 1.5 - 100 = 200, not 100
// x 1.5 = 150. For the two reduction buffs the flat 20 comes off before the percentage: (200 - 20)
// / 2 = 90, while the other order would give 80.
TEST_F(Damage, RuleTable) {
    // 200000 x 15000 is 3e9, which wraps to -1294967296 before the division by 10000. Taken
    // through mulDiv so that the expected value wraps the same way.
    const int kWrappedCritical = battlemath::mulDiv(15000, 200000, 10000);  // 3e9 wraps below zero
    ASSERT_LT(kWrappedCritical, 0);
    const DamageCase cases[] = {
        {"float branch at attack = 1.5 x defence", 150, 100, {{1, 0, 0, 0, 0, 10000}}, 1, 0, {}, {}, 50},
        {"below the limit", 100, 100, {{1, 0, 0, 0, 0, 10000}}, 1, 0, {}, {}, 22},
        {"above the limit", 300, 100, {{1, 0, 0, 0, 0, 10000}}, 1, 0, {}, {}, 200},
        {"type 28 ignores defence",
         150,
         100,
         {{1, 0, 0, 0, 0, 10000}, {28, 0, 0, 0, 0, 0}},
         1,
         0,
         {},
         {},
         150},
        {"kind 3 has no attribute base", 500, 100, {{3, 0, 0, 0, 0, 10000}}, 1, 0, {}, {}, 0},
        {"skill percentage", 300, 100, {{1, 0, 0, 0, 0, 15000}}, 1, 0, {}, {}, 300},
        {"percentage below 1 counts as 10000", 300, 100, {{1, 0, 0, 0, 0, 0}}, 1, 0, {}, {}, 200},
        {"first-round attack bonus",
         200,
         100,
         {{1, 0, 0, 0, 0, 10000}},
         1,
         0,
         {{11, 1, 0, 0, 0, 5000}},
         {},
         200},
        {"no bonus after round 0",
         200,
         100,
         {{1, 0, 0, 0, 0, 10000}},
         1,
         1,
         {{11, 1, 0, 0, 0, 5000}},
         {},
         100},
        {"critical", 300, 100, {{1, 0, 0, 0, 0, 10000}}, 2, 0, {}, {}, 300},
        {"blocked", 300, 100, {{1, 0, 0, 0, 0, 10000}}, 1 | 4, 0, {}, {}, 100},
        {"critical then halved", 300, 100, {{1, 0, 0, 0, 0, 10000}}, 2 | 4, 0, {}, {}, 150},
        {"odd damage halved toward zero", 301, 100, {{1, 0, 0, 0, 0, 10000}}, 1 | 4, 0, {}, {}, 100},
        {"reduction buff, percent and flat",
         300,
         100,
         {{1, 0, 0, 0, 0, 10000}},
         1,
         0,
         {},
         {{45, 0, 0, 1, 2, 5000}, {45, 0, 0, 1, 0, 20}},
         90},
        {"large critical damage wraps as 32-bit",
         200000,
         0,
         {{1, 0, 0, 0, 0, 10000}},
         2,
         0,
         {},
         {},
         kWrappedCritical},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Skills 500 and 3004 are added anew for each case, so the effects of the case before must
        // go first.
        tables.m_skills.clear();
        setGradeAttr(1, ProPhyAttack, c.atk);
        setGradeAttr(2, ProPhyDef, c.def);
        tw::Ref<CCharacterData> attacker = fighter(1);
        tw::Ref<CCharacterData> target = fighter(2, 0, 1);
        if (!c.attackerPassive.empty()) {
            CSkill* p = addSkill(500, 1, 0, {});
            for (const EffectRow& r : c.attackerPassive) p->m_effects.push_back(effect(r));
            // Without this link in slot 0 the passive would exist in the tables but not belong to
            // the attacker.
            attacker->m_skillIds[0] = 500;
        }
        // Buffs placed directly (addBuff would draw and merge).
        for (const EffectRow& r : c.targetBuffs) target->appendBuff(effect(r).Get());
        CSkill* card = addSkill(3004, 0, 1, {});
        for (const EffectRow& r : c.skillEffects) card->m_effects.push_back(effect(r));

        // Both generators get the same seed right before the hit. A draw made by the hit ahead of
        // the spread would put them out of step.
        BattleRandom ref;
        ref.setSeed(77, false);
        rnd().setSeed(77, false);
        trace.clear();
        int dmg = attacker->getAtkHurt(target.Get(), card, c.flags, c.round);
        ASSERT_EQ(1, draws()) << "exactly one draw per hit";
        // The second value of a trace entry is the bound asked for; 10 marks the draw as the
        // spread.
        EXPECT_EQ(10, std::get<1>(trace[0]));
        // The draw is 0 to 9, so the spread runs from 95 to 104 percent. Damage of 200 ends
        // between 190 and 208.
        int spread = ref.getRand(10) + 95;
        EXPECT_EQ(battlemath::mulDiv(c.beforeSpread, spread, 100), dmg);
    }
}

// A hit worth nothing must still take its spread draw, or the later draws of a battle would shift.
TEST_F(Damage, ZeroDamageStillDrawsAndCriticalDamageHasItsBase) {
    setGradeAttr(1, ProPhyAttack, 0);
    tw::Ref<CCharacterData> attacker = fighter(1);
    tw::Ref<CCharacterData> target = fighter(2, 0, 1);
    CSkill* card = addSkill(3004, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    trace.clear();
    EXPECT_EQ(0, attacker->getAtkHurt(target.Get(), card, 2 | 4, 0));
    EXPECT_EQ(1, draws());
    // Without passives or items: 15000 plus the level and grade values.
    levelRow(0)->m_attrs[ProCriDam] = 300;
    // These values are set after the attacker was made and still count, so getCriDam reads the
    // tables when asked: 15000 + 300 + 20 = 15320.
    setGradeAttr(1, ProCriDam, 20);
    EXPECT_EQ(15320, attacker->getCriDam(1));
}

// Chances are out of 10000: a block value of 10000 succeeds on any draw, and a critical value of 0
// fails on any, yet both make their draw.
TEST_F(Damage, BlockCriticalAndHitDraws) {
    setGradeAttr(2, ProBlock, 10000);
    setGradeAttr(1, ProCri, 0);
    tw::Ref<CCharacterData> attacker = fighter(1);
    tw::Ref<CCharacterData> target = fighter(2, 0, 1);
    trace.clear();
    EXPECT_TRUE(target->isBlock());
    EXPECT_FALSE(attacker->isCri(target.Get()));
    EXPECT_EQ(2, draws());
    // With the block value at 0 the draw can't succeed, so the true answer below can come only
    // from the buff. The count still rises to 3.
    setGradeAttr(2, ProBlock, 0);
    // A block buff blocks after the (always made) draw fails.
    target->appendBuff(effect({31, 0, 0, 1, 0, 0}).Get());
    EXPECT_TRUE(target->isBlock());
    EXPECT_EQ(3, draws());
    // Immunity to the attacker's attack kind, no draw.
    EXPECT_TRUE(attacker->isHit(target.Get()));
    // The buff turns the answer from true to false while the draw count stays at 3, so isHit uses
    // no randomness on either path.
    target->appendBuff(effect({29, 0, 0, 1, 0, 0}).Get());
    EXPECT_FALSE(attacker->isHit(target.Get()));
    EXPECT_EQ(3, draws());
}

// Bonuses whose conditions hold are added to one percentage, not multiplied: 10000 + 1000 + 2000 =
// 13000, which makes 260 of the base 200. If they were multiplied, it would be 264.
TEST_F(Damage, SituationalBonusesAndNotices) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    setGradeAttr(1, ProPhyAttack, 300);
    setGradeAttr(2, ProPhyDef, 100);
    tw::Ref<CCharacterData> attacker = fighter(1);
    tw::Ref<CCharacterData> target = fighter(2, 0, 1);
    ASSERT_GT(target->m_maxHp, -1);
    target->m_maxHp = 1000;
    // The 69 effect's third number, 2000, is its threshold of 20%, and 100 of 1000 is below it.
    target->setCurHp(100);  // 10% left
    target->m_style = 2;
    // 59 (style 2) +1000; 69 (target below 20%) +2000 with a notice; 88 trigger 11 fails headless.
    addSkill(600, 1, 0, {{59, 0, 0, 0, 0, 1000}, {69, 0, 2000, 0, 0, 2000}, {88, 11, 0, 0, 0, 4000}});
    attacker->m_skillIds[0] = 600;
    CSkill* card = addSkill(3004, 0, 2, {{1, 0, 0, 0, 0, 10000}});
    BattleRandom ref;
    ref.setSeed(5, false);
    rnd().setSeed(5, false);
    int dmg = attacker->getAtkHurt(target.Get(), card, 1, 3);
    EXPECT_EQ(battlemath::mulDiv(200 * 13000 / 10000, ref.getRand(10) + 95, 100), dmg);
    EXPECT_TRUE(scene.has(69));
    EXPECT_FALSE(scene.has(88));
    // With a scene that says the attacker's side leads in action power, trigger 11 holds.
    scene.compareAnswer[0] = 1;
    ref.setSeed(5, false);
    rnd().setSeed(5, false);
    dmg = attacker->getAtkHurt(target.Get(), card, 1, 3);
    EXPECT_EQ(battlemath::mulDiv(200 * 17000 / 10000, ref.getRand(10) + 95, 100), dmg);
    EXPECT_TRUE(scene.has(88));
}

// The buff holds for two hits and doubles 200 to 400. The first hit lowers its rounds from 2 to 1,
// the second removes it, and the third deals the plain 200.
TEST_F(Damage, DamageMultiplierBuffIsConsumedByActiveSkills) {
    setGradeAttr(1, ProPhyAttack, 300);
    setGradeAttr(2, ProPhyDef, 100);
    tw::Ref<CCharacterData> attacker = fighter(1);
    tw::Ref<CCharacterData> target = fighter(2, 0, 1);
    attacker->appendBuff(effect({82, 0, 0, 2, 0, 20000}).Get());
    CSkill* card = addSkill(3004, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    // Seeded once for three hits: ref takes one draw for each hit and stays in step with the
    // battle only while a hit takes exactly one.
    BattleRandom ref;
    ref.setSeed(9, false);
    rnd().setSeed(9, false);
    EXPECT_EQ(battlemath::mulDiv(400, ref.getRand(10) + 95, 100),
              attacker->getAtkHurt(target.Get(), card, 1, 0));
    ASSERT_EQ(1u, attacker->getBuffs().size());
    EXPECT_EQ(1, attacker->getBuffs()[0]->m_rounds);
    EXPECT_EQ(battlemath::mulDiv(400, ref.getRand(10) + 95, 100),
              attacker->getAtkHurt(target.Get(), card, 1, 0));
    EXPECT_TRUE(attacker->getBuffs().empty()) << "a buff with fewer than 2 rounds is spent";
    EXPECT_EQ(battlemath::mulDiv(200, ref.getRand(10) + 95, 100),
              attacker->getAtkHurt(target.Get(), card, 1, 0));
}

}  // namespace

namespace {

// Checks the whole percentage sum with passives on both sides. Without assist it is 10000 + 750 +
// 2000 - 400 - 600 - 600 = 11150, or 223 from a base of 200; with assist the 5000 makes it 16150,
// or 323.
TEST_F(Damage, CardPassivesTargetPassivesAndAssistBonuses) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    // Grade 1 opens slot 1; both sides share the level row.
    levelRow(0)->m_attrs[ProPhyAttack] = 300;
    levelRow(0)->m_attrs[ProPhyDef] = 100;
    tw::Ref<CCharacterData> attacker = fighter(1, 1);
    tw::Ref<CCharacterData> target = fighter(2, 1, 1);
    attacker->m_maxHp = 1000;
    // Effect 94 grows with the hit points the attacker has lost, here 750 of 1000. The target's
    // 100 of 1000 meets the 20% thresholds of 94 and 70.
    attacker->setCurHp(250);
    target->m_maxHp = 1000;
    target->setCurHp(100);
    // Kind 3, linked twice to the card: +34 and -66 once per link.
    addSkill(800, 3, 0, {{34, 0, 0, 0, 0, 1000}, {66, 0, 0, 0, 0, 300}}, {3028, 3028});
    // 94: target below 20%: + (1000 - 250) x 10 x 100 / 1000 = 750; 97 only for an assist fighter.
    addSkill(801, 1, 0, {{94, 0, 2000, 0, 0, 10}, {97, 0, 0, 0, 0, 5000}});
    // The target's own passives: 77 against cards of target type 2, 70 while low.
    addSkill(802, 1, 0, {{77, 0, 0, 0, 0, 400}, {70, 0, 2000, 0, 0, 600}});
    // The target's passive sits in its own slot 0, so its reductions apply when it is the one
    // being hit.
    attacker->m_skillIds[0] = 800;
    attacker->m_skillIds[1] = 801;
    target->m_skillIds[0] = 802;
    CSkill* card = addSkill(3028, 0, 2, {{1, 0, 0, 0, 0, 10000}});
    struct Case {
        bool assist;
        int pct;
    } cases[] = {
        {false, 10000 + 750 + 2 * 1000 - 400 - 600 - 2 * 300},
        {true, 10000 + 750 + 5000 + 2 * 1000 - 400 - 600 - 2 * 300},
    };
    for (const Case& c : cases) {
        attacker->m_bAssist = c.assist;
        // Notices pile up in the scene, so they are cleared to make has() speak of this hit alone.
        // The two cases share the fighters and differ only in the assist flag.
        scene.notices.clear();
        BattleRandom ref;
        ref.setSeed(3, false);
        rnd().setSeed(3, false);
        int dmg = attacker->getAtkHurt(target.Get(), card, 1, 2);
        EXPECT_EQ(battlemath::mulDiv(battlemath::mulDiv(200, c.pct, 10000), ref.getRand(10) + 95, 100), dmg);
        EXPECT_TRUE(scene.has(94));
        EXPECT_EQ(c.assist, scene.has(97));
        EXPECT_TRUE(scene.has(77));
        EXPECT_TRUE(scene.has(70));
        // The target's notices name the target.
        for (const RecordingScene::Notice& n : scene.notices) {
            // Of the four codes checked, 77 and 70 come from the target's own passives.
            if (n.code == 77 || n.code == 70) {
                EXPECT_EQ(target.Get(), n.fighter);
            }
        }
    }
}

// The third number of these rows is the chance out of 10000. The first 39 row, with chance 0, uses
// a draw and fails; the second succeeds and returns 1000 x 2500 / 10000 = 250. Rows after a
// success would not be drawn for.
TEST_F(Damage, OnHitQueriesDrawUntilTheFirstSuccess) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    addSkill(810, 1, 0, {{39, 0, 0, 0, 0, 5000}, {39, 0, 10000, 0, 0, 2500}, {6, 4, 10000, 0, 0, 700}});
    tw::Ref<CCharacterData> f = fighter(1, 1);
    f->m_skillIds[0] = 810;
    trace.clear();
    EXPECT_EQ(250, f->getReboundInjury(1000));
    EXPECT_EQ(2, draws());
    EXPECT_EQ(700, f->getActionPowerByInjury());
    EXPECT_EQ(3, draws());
    EXPECT_TRUE(scene.has(39));
    EXPECT_TRUE(scene.has(6));
    // Again one certain failure and one certain success, so the count goes from 3 to 5. The
    // effects sit on the card passed in, not on one of the fighter's slots.
    CSkill* again = addSkill(3040, 0, 1, {{99, 0, 0, 0, 0, 0}, {99, 0, 10000, 0, 0, 0}});
    EXPECT_TRUE(f->isActionAgain(again));
    EXPECT_EQ(5, draws());
}

}  // namespace

namespace {

// A hit on several targets reads its attacker once (HitReads): every target must take what
// separate reads give it, the draws in the same order, the multiplier buff spent target by target.
struct SharedReadsCase {
    const char* name;
    int round;
    std::vector<EffectRow> attackerPassive;  // a kind-1 skill in slot 0
    std::vector<EffectRow> attackerBuffs;
    bool cardBoost;  // a kind-3 skill in slot 1, linked to the card
    int cri;
};

// Plays the same hit twice, once with separate reads and once with one HitReads, and demands the
// same damages, draws and remaining buffs. The cases cover values that could go stale between
// targets: a buff spent halfway, bonuses that depend on the target, and round 0 bonuses.
TEST_F(Damage, OneHitsReadsServeEachTargetAsSeparateReads) {
    const SharedReadsCase cases[] = {
        {"plain", 2, {}, {}, false, 0},
        {"first-round attack and defence bonuses",
         0,
         {{11, 1, 0, 0, 0, 5000}, {13, 1, 0, 0, 0, 2000}},
         {},
         false,
         0},
        {"the same bonuses after round 0", 1, {{11, 1, 0, 0, 0, 5000}, {13, 1, 0, 0, 0, 2000}}, {}, false, 0},
        {"multiplier buff for two active skills", 2, {}, {{82, 0, 0, 2, 0, 20000}}, false, 0},
        {"bonus buff, card passives, a bonus by the target's style",
         2,
         {{59, 0, 0, 0, 0, 1000}, {65, 0, 0, 0, 0, 700}},
         {{67, 0, 0, 1, 0, 1500}},
         true,
         0},
        {"a bonus while the target is low", 2, {{69, 0, 2000, 0, 0, 2000}}, {}, false, 0},
        {"criticals", 2, {}, {}, false, 10000},
    };
    // Targets whose defences, styles, hit points and buffs differ.
    const unsigned targetHeroes[] = {2, 3, 4};
    const int defences[] = {100, 50, 250};
    const int styles[] = {2, 1, 2};
    const int hpLeft[] = {1000, 100, 500};
    addHero(3, 1);
    addHero(4, 1);
    for (size_t i = 0; i < 3; ++i) setGradeAttr(targetHeroes[i], ProPhyDef, defences[i]);
    // A chance of one half leaves the block of this target to the draw, so a draw out of order can
    // show in the damages.
    setGradeAttr(3, ProBlock, 5000);
    // The attacker plays at grade 1, which opens its slot 1.
    auto setAttackerAttr = [&](int attr, int value) {
        // The attacker is made at grade 1, so its values go into that row; setGradeAttr would
        // write grade 0, which serves the targets.
        const_cast<CCharacterGradeData*>(tables.getRoleGradeData(1, 1))->m_attrs[attr] = value;
    };
    setAttackerAttr(ProPhyAttack, 300);
    setAttackerAttr(ProCriDam, 5000);
    for (const SharedReadsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since the table keeps the value from the case before. At 10000 any
        // draw gives a critical hit.
        setAttackerAttr(ProCri, c.cri);
        tables.m_skills.clear();
        CSkill* passive = addSkill(500, 1, 0, {});
        for (const EffectRow& r : c.attackerPassive) passive->m_effects.push_back(effect(r));
        // Linked twice to 3004, so both effects count twice, as 2 x 1000 - 2 x 300 = 1400.
        if (c.cardBoost) addSkill(501, 3, 0, {{34, 0, 0, 0, 0, 1000}, {66, 0, 0, 0, 0, 300}}, {3004, 3004});
        CSkill* card = addSkill(3004, 0, 1, {{1, 0, 0, 0, 0, 12000}});
        // One hit with shared reads, then the same hit read target by target.
        std::vector<int> damages[2];
        int drawCounts[2] = {0, 0};
        size_t buffsLeft[2] = {0, 0};
        // Pass 0 reads target by target and pass 1 shares the reads; the arrays above use the same
        // index.
        for (int shared = 0; shared < 2; ++shared) {
            // Fighters are made anew in each pass because a hit spends buffs. A reused attacker
            // would enter the second pass without its multiplier.
            tw::Ref<CCharacterData> attacker = fighter(1, 1);
            attacker->m_skillIds[0] = 500;
            attacker->m_skillIds[1] = c.cardBoost ? 501 : 0;
            for (const EffectRow& r : c.attackerBuffs) attacker->appendBuff(effect(r).Get());
            std::vector<tw::Ref<CCharacterData>> targets;
            for (size_t i = 0; i < 3; ++i) {
                targets.push_back(fighter(targetHeroes[i], 0, 1));
                targets.back()->m_maxHp = 1000;
                targets.back()->setCurHp(hpLeft[i]);
                targets.back()->m_style = styles[i];
            }
            targets[1]->appendBuff(effect({45, 0, 0, 1, 2, 2500}).Get());
            // The same seed in both passes makes damages comparable number by number.
            rnd().setSeed(41, false);
            trace.clear();
            // One object serves the whole target loop and belongs to this attacker and this hit.
            // It must not outlive them, and pass 0 leaves it unused.
            CCharacterData::HitReads reads;
            for (const tw::Ref<CCharacterData>& t : targets) {
                // Block is drawn before critical, then getAtkHurt draws the spread. Both passes
                // must keep this order for the draws to fall on the same steps.
                bool blocked = t->isBlock();
                bool critical = shared ? attacker->isCri(t.Get(), reads) : attacker->isCri(t.Get());
                int flags = (critical ? 2 : 1) | (blocked ? 4 : 0);
                damages[shared].push_back(shared ? attacker->getAtkHurt(t.Get(), card, flags, c.round, reads)
                                                 : attacker->getAtkHurt(t.Get(), card, flags, c.round));
            }
            drawCounts[shared] = draws();
            // With the multiplier buff of two rounds, the first two targets use it up and the
            // third takes plain damage, which shared reads must notice.
            buffsLeft[shared] = attacker->getBuffs().size();
        }
        EXPECT_EQ(damages[0], damages[1]);
        EXPECT_EQ(drawCounts[0], drawCounts[1]);
        EXPECT_EQ(buffsLeft[0], buffsLeft[1]);
        // In the plain case the first target takes (300 - 100) x 1.2 = 240 before the spread. The
        // third has a limit of 375, so the low-attack branch gives 100 x 0.8 = 80, and 96 after
        // the card's percentage.
        EXPECT_NE(damages[1][0], damages[1][2]) << "the targets must differ for the case to show anything";
    }
}

}  // namespace
