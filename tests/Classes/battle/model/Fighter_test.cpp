// Hit points and the death outcome, live buffs, growth and copies of a fighter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BattleFixture.h"

namespace {

class Fighter : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        addHero(1);
    }
    tw::Ref<CCharacterData> alive(int hp = 100) {
        tw::Ref<CCharacterData> f = fighter(1);
        f->m_maxHp = hp;
        f->setCurHp(hp);
        return f;
    }
};

TEST_F(Fighter, AddHpClampsAndReportsTheBar) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    tw::Ref<CCharacterData> f = alive(200);
    f->addHp(50);
    EXPECT_EQ(200, f->getCurHp());
    f->addHp(-50);
    EXPECT_EQ(150, f->getCurHp());
    f->addHp(INT32_MIN);
    EXPECT_EQ(0, f->getCurHp());
    EXPECT_EQ((std::vector<int>{100, 75, 0}), scene.hpPercents);
    EXPECT_EQ(DeathDead, f->m_deathOutcome);
    // A fighter without maximum: the bar gets 0 instead of a division by zero.
    tw::Ref<CCharacterData> g = alive(0);
    g->addHp(10);
    EXPECT_EQ(0, scene.hpPercents.back());
}

TEST_F(Fighter, AddHpTellsOnlyASceneThatShowsHitPoints) {
    // A scene that did not ask for hit points (a headless battle's) gets no bar, yet the death
    // outcome is kept as with one.
    struct Quiet : IFightScene {
        int told = 0;
        void addSkillEffect(CCharacterData*, int, const CSkill*) override {}
        int compareActionPower(int) override { return 0; }
        void setHpPercentage(CCharacterData*, int) override { ++told; }
    } quiet;
    IFightScene::setInstance(&quiet);
    tw::Ref<CCharacterData> f = alive(200);
    f->addHp(-50);
    f->addHp(INT32_MIN);
    IFightScene::setInstance(nullptr);
    EXPECT_EQ(0, quiet.told);
    EXPECT_EQ(0, f->getCurHp());
    EXPECT_EQ(DeathDead, f->m_deathOutcome);
}

TEST_F(Fighter, DeathOutcomeOrderAndDraws) {
    // Slot 0: no-die 56, rebirth 44 (trigger 3), replace-by-assist 91, each with its own chance.
    struct Case {
        const char* name;
        int noDie, reborn, replace;
        bool rebirthAllowed;
        int outcome, value, draws;
    } cases[] = {
        {"survives first", 10000, 10000, 10000, true, DeathNoDie, 0, 1},
        {"reborn next", 0, 10000, 10000, true, DeathReborn, 3000, 2},
        {"replaced next", 0, 0, 10000, true, DeathReplaced, 7, 3},
        {"dead last", 0, 0, 0, true, DeathDead, 0, 3},
        {"no second rebirth, no draw for it", 0, 10000, 0, false, DeathDead, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables.m_skills.clear();
        addSkill(700, 1, 0,
                 {{56, 0, c.noDie, 0, 0, 0}, {44, 3, c.reborn, 0, 0, 3000}, {91, 0, c.replace, 0, 0, 7}});
        tw::Ref<CCharacterData> f = alive();
        f->m_skillIds[0] = 700;
        f->m_bRebirthAllowed = c.rebirthAllowed;
        f->m_outcomeValue = 55;
        trace.clear();
        f->addHp(-100);
        EXPECT_EQ(0, f->getCurHp());
        EXPECT_EQ(c.outcome, f->m_deathOutcome);
        EXPECT_EQ(c.value, f->m_outcomeValue);
        EXPECT_EQ(c.draws, draws());
        for (auto& t : trace) EXPECT_EQ(10000, std::get<1>(t));
    }
}

TEST_F(Fighter, LethalHitOnDecidedOutcomeOrDeadFighterDrawsNothing) {
    addSkill(700, 1, 0, {{56, 0, 10000, 0, 0, 0}});
    tw::Ref<CCharacterData> f = alive();
    f->m_skillIds[0] = 700;
    f->m_deathOutcome = DeathReborn;
    f->m_outcomeValue = 42;
    trace.clear();
    f->addHp(-500);
    EXPECT_EQ(0, f->getCurHp());
    EXPECT_EQ(DeathReborn, f->m_deathOutcome);
    EXPECT_EQ(42, f->m_outcomeValue);
    // Already at 0: no new outcome either.
    f->m_deathOutcome = DeathNone;
    f->addHp(-5);
    EXPECT_EQ(DeathNone, f->m_deathOutcome);
    // A non-lethal hit draws nothing.
    f->setCurHp(50);
    f->addHp(-49);
    EXPECT_EQ(0, draws());
}

TEST_F(Fighter, HpRecoverDividesInOrder) {
    addSkill(701, 1, 0, {{35, 0, 0, 0, 0, 5000}});
    tw::Ref<CCharacterData> f = alive(999);
    f->m_skillIds[0] = 701;
    f->setCurHp(1);
    f->hpRecover(3333);  // 3333 x 15000 / 10000 = 4999; x 999 / 10000 = 499
    EXPECT_EQ(500, f->getCurHp());
    EXPECT_TRUE(f->isHpLow(5006));
    EXPECT_FALSE(f->isHpLow(5005));
}

TEST_F(Fighter, AddBuffRules) {
    tw::Ref<CCharacterData> f = alive();
    // A failed chance changes nothing but still draws.
    trace.clear();
    EXPECT_FALSE(f->addBuff(effect({11, 0, 0, 3, 0, 100}).Get()));
    EXPECT_EQ(1, draws());
    // Same ordinary type: larger rounds and larger value each kept.
    EXPECT_TRUE(f->addBuff(effect({11, 0, 10000, 3, 0, 100}).Get()));
    EXPECT_TRUE(f->addBuff(effect({11, 0, 10000, 1, 0, 500}).Get()));
    EXPECT_TRUE(f->addBuff(effect({11, 0, 10000, 5, 0, 50}).Get()));
    ASSERT_EQ(1u, f->getBuffs().size());
    EXPECT_EQ(5, f->getBuffs()[0]->m_rounds);
    EXPECT_EQ(500, f->getBuffs()[0]->m_value);
    // Non-stacking reduction: the second changes nothing, rounds included; the first gets 1 round.
    EXPECT_TRUE(f->addBuff(effect({45, 0, 10000, 4, 2, 3000}).Get()));
    EXPECT_TRUE(f->addBuff(effect({45, 0, 10000, 9, 2, 9000}).Get()));
    ASSERT_EQ(2u, f->getBuffs().size());
    EXPECT_EQ(1, f->getBuffs()[1]->m_rounds);
    EXPECT_EQ(3000, f->getBuffs()[1]->m_value);
    // Type 33 becomes two buffs, 11 and 12, without merging.
    EXPECT_TRUE(f->addBuff(effect({33, 0, 10000, 2, 0, 70}).Get()));
    ASSERT_EQ(4u, f->getBuffs().size());
    EXPECT_EQ(11u, f->getBuffs()[2]->m_type);
    EXPECT_EQ(12u, f->getBuffs()[3]->m_type);
    // Type 81 makes a second draw and lands as a stun.
    trace.clear();
    EXPECT_TRUE(f->addBuff(effect({81, 0, 10000, 1, 0, 0}).Get()));
    EXPECT_EQ(2, draws());
    EXPECT_FALSE(f->isAction());
    // The copy is the fighter's own: the effect handed in is untouched.
    tw::Ref<CSkillEffect> source = effect({25, 0, 10000, 2, 0, 0});
    EXPECT_TRUE(f->addBuff(source.Get()));
    EXPECT_NE(source.Get(), f->getBuffs().back().Get());
}

TEST_F(Fighter, ImmunityLowersTheChance) {
    addSkill(702, 1, 0, {{87, 0, 0, 0, 0, 10000}}, {24});
    tw::Ref<CCharacterData> f = alive();
    f->m_skillIds[0] = 702;
    EXPECT_EQ(10000, f->getImmuneBuffChance(24));
    EXPECT_EQ(0, f->getImmuneBuffChance(25));
    EXPECT_FALSE(f->addBuff(effect({24, 0, 10000, 1, 0, 0}).Get()));
    EXPECT_TRUE(f->isAction());
}

TEST_F(Fighter, UpdateClearAndCountBuffs) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    tw::Ref<CCharacterData> f = alive();
    f->appendBuff(effect({11, 0, 0, 1, 0, 100}).Get());   // good, 1 round
    f->appendBuff(effect({13, 0, 0, 3, 0, -100}).Get());  // bad, 3 rounds
    f->appendBuff(effect({27, 0, 0, 2, 0, 30}).Get());    // poison
    f->appendBuff(effect({45, 0, 0, 1, 2, 100}).Get());   // keeps its rounds
    f->appendBuff(effect({85, 0, 0, 4, 0, 1000}).Get());  // healing over time
    EXPECT_EQ(1, f->getBuffRound(BuffGood));
    EXPECT_EQ(5, f->getBuffRound(BuffBad));
    EXPECT_EQ(6, f->getBuffRound(BuffAll));
    EXPECT_EQ(10, f->getBuffHpRe());
    EXPECT_TRUE(f->updateBuff());
    EXPECT_EQ(4u, f->getBuffs().size());
    EXPECT_EQ(1, scene.removed);
    int v = 0;
    EXPECT_TRUE(f->isPoisoning(v));
    EXPECT_EQ(30, v);
    f->clearBuff(BuffBad);
    EXPECT_FALSE(f->isPoisoning(v));
    EXPECT_EQ(2u, f->getBuffs().size());
    f->clearBuff(BuffGood);  // the healing-over-time buff goes, the reduction stays
    ASSERT_EQ(1u, f->getBuffs().size());
    EXPECT_EQ(45u, f->getBuffs()[0]->m_type);
    f->clearBuff(BuffAll);
    EXPECT_TRUE(f->getBuffs().empty());
    f->appendBuff(effect({11, 0, 0, 1, 0, 100}).Get());
    f->setChanceBuff(new ChanceCardBuff(3, 100));
    f->setDoingSkill(addSkill(3001, 0, 1, {}));
    ASSERT_TRUE(f->getDoingSkill());
    f->cleanRes();
    EXPECT_TRUE(f->getBuffs().empty());
    EXPECT_FALSE(f->m_chanceBuff);
    EXPECT_FALSE(f->getDoingSkill());
}

// The buff queries skip fighters with no buff of the type: every way a buff comes or goes keeps
// them answering as a walk over the buffs would. Types 11 and 75, 24 and 88, 27 and 91 share the
// bits the queries are filtered by.
TEST_F(Fighter, BuffQueriesFollowEveryWayBuffsComeAndGo) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    tw::Ref<CCharacterData> f = alive();
    CSkill* hurting = addSkill(3001, 0, 1, {{EffectDamagePlain, 0, 10000, 1, 0, 100}});
    hurting->m_hurtChance = 10000;
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    auto adding = [&](EffectRow row) { return [&f, row] { f->addBuff(effect(row).Get()); }; };
    auto appending = [&](EffectRow row) { return [&f, row] { f->appendBuff(effect(row).Get()); }; };
    const Step steps[] = {
        {"added", adding({11, 0, 10000, 2, 0, 100})},
        {"merged into the one held", adding({11, 0, 10000, 3, 0, 50})},
        {"appended", appending({24, 0, 0, 1, 0, 0})},
        {"fist and leg attack as two buffs", adding({EffectFistAndLegAttack, 0, 10000, 1, 0, 10})},
        {"a buff that keeps its rounds", adding({45, 0, 10000, 1, 2, 100})},
        {"from a hurting skill", [&] { f->addHurtBuff(hurting); }},
        {"poison", appending({27, 0, 0, 3, 0, 30})},
        {"badly injured", appending({26, 0, 0, 3, 0, 0})},
        {"a round ends", [&] { f->updateBuff(); }},
        {"one removed", [&] { f->removeBuff(f->getBuffs()[0].Get()); }},
        {"the bad ones cleared", [&] { f->clearBuff(BuffBad); }},
        {"healing over time", appending({85, 0, 0, 2, 0, 1000})},
        {"the good ones cleared", [&] { f->clearBuff(BuffGood); }},
        {"all cleared", [&] { f->clearBuff(BuffAll); }},
        {"stun again", appending({24, 0, 0, 1, 0, 0})},
    };
    const unsigned probes[] = {11, 12, 13, 24, 26, 27, 45, 75, 81, 85, 88, 91, EffectDamagePlain};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        auto held = [&](unsigned type) {
            for (const tw::Ref<CSkillEffect>& b : f->getBuffs())
                if (b->m_type == type) return true;
            return false;
        };
        for (unsigned type : probes) EXPECT_EQ(held(type), f->hasBuff(type)) << "type " << type;
        EXPECT_EQ(!held(EffectStun), f->isAction());
        EXPECT_EQ(held(EffectBadlyInjury), f->isBadlyInjury());
        int poison = 0;
        EXPECT_EQ(held(EffectPoison), f->isPoisoning(poison));
        EXPECT_EQ(held(EffectHealOverTime) ? 10 : 0, f->getBuffHpRe());
    }
}

// Buff copies are overwritten once nobody holds them: a buff ended but still held (a view showing
// it go) and the buffs of other fighters keep their values, and a reused copy takes every field.
TEST_F(Fighter, EachBuffIsItsOwnCopyWhileBuffsComeAndGo) {
    auto fields = [](const CSkillEffect& e) {
        return std::vector<int>{static_cast<int>(e.m_type),
                                static_cast<int>(e.m_trigger),
                                e.m_chance,
                                e.m_rounds,
                                static_cast<int>(e.m_valueKind),
                                e.m_value,
                                e.m_chanceGrowth,
                                e.m_valueGrowth};
    };
    tw::Ref<CCharacterData> a = alive();
    tw::Ref<CCharacterData> b = alive();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Different in every field, so that a copy left half overwritten shows.
        tw::Ref<CSkillEffect> first = effect({11, 3, 10000, 1, 2, 100 + round});
        first->m_chanceGrowth = 7;
        first->m_valueGrowth = 8;
        const tw::Ref<CSkillEffect> second = effect({13, 0, 9999, 3, 0, -50 - round, 0, 0});
        ASSERT_TRUE(a->addBuff(first.Get()));
        tw::Ref<CSkillEffect> held = a->getBuffs()[0];
        EXPECT_TRUE(a->updateBuff());  // its one round is over
        EXPECT_TRUE(a->getBuffs().empty());
        const std::vector<int> ended = fields(*held);
        tw::Ref<CCharacterData> c = alive();
        ASSERT_TRUE(b->addBuff(second.Get()));
        ASSERT_TRUE(c->addBuff(first.Get()));
        ASSERT_TRUE(a->addBuff(second.Get()));
        EXPECT_EQ(ended, fields(*held)) << "an ended buff still held";
        EXPECT_EQ(fields(*second), fields(*b->getBuffs()[0]));
        EXPECT_EQ(fields(*first), fields(*c->getBuffs()[0]));
        EXPECT_EQ(fields(*second), fields(*a->getBuffs()[0]));
        EXPECT_NE(b->getBuffs()[0].Get(), a->getBuffs()[0].Get());
        EXPECT_NE(held.Get(), c->getBuffs()[0].Get());
        // The next round starts with no buffs: those of a, b and c are free to be used again.
        a->clearBuff(BuffAll);
        b->clearBuff(BuffAll);
    }
}

TEST_F(Fighter, GrowthAndQuality) {
    tw::Ref<CCharacterData> f = alive();
    f->setGrade(3);
    EXPECT_EQ(9003u, f->m_gradeEquipIds[0]);
    f->setGrade(16);
    EXPECT_EQ(3u, f->m_grade);
    EXPECT_EQ(9003u, f->m_gradeEquipIds[0]);
    EXPECT_EQ(2, f->getQuality());
    EXPECT_EQ(0, f->getQualityGrade());
    f->m_grade = 15;
    EXPECT_EQ(0, f->getQuality());
    f->m_level = 0;
    f->m_experience = 0;
    f->m_nextExperience = 100;
    f->addExp(150);
    EXPECT_EQ(1u, f->m_level);
    EXPECT_EQ(50u, f->m_experience);
    EXPECT_EQ(200u, f->m_nextExperience);  // level row 1
    f->m_level = 80;
    f->m_experience = 0;
    f->addExp(250);
    EXPECT_EQ(80u, f->m_level);
    EXPECT_EQ(200u, f->m_experience);
}

TEST_F(Fighter, CloneProCopiesSetUpFieldsOnly) {
    tw::Ref<CCharacterData> f = alive();
    f->m_seat = 2;
    f->m_side = 1;
    f->m_bAssist = true;
    f->m_skillLevels[1] = 4;
    f->m_equipIds[5] = 77;
    f->m_godWeaponId = 12;
    f->m_deathOutcome = DeathDead;
    f->m_totalDamage = 999;
    f->appendBuff(effect({11, 0, 0, 1, 0, 1}).Get());
    f->setChanceBuff(new ChanceCardBuff(1, 500));
    tw::Ref<CCharacterData> c = f->clone();
    EXPECT_EQ(f->m_heroId, c->m_heroId);
    EXPECT_EQ(f->m_name, c->m_name);
    EXPECT_EQ(2, c->m_seat);
    EXPECT_EQ(1, c->m_side);
    EXPECT_TRUE(c->m_bAssist);
    EXPECT_EQ(4, c->m_skillLevels[1]);
    EXPECT_EQ(77, c->m_equipIds[5]);
    EXPECT_EQ(12, c->m_godWeaponId);
    EXPECT_EQ(f->m_maxHp, c->m_maxHp);
    EXPECT_EQ(DeathNone, c->m_deathOutcome);
    EXPECT_EQ(0, c->m_totalDamage);
    EXPECT_TRUE(c->getBuffs().empty());
    EXPECT_FALSE(c->m_chanceBuff);
    EXPECT_TRUE(c->m_grades.empty());
}

// A fighter made from a hero's row gets the definition a clone of the row gets, field for field;
// what a clone leaves out (the grade rows, the other texts, the defence byte, the experience of
// the attribute row) stays out, and the texts read the same once the row is gone.
TEST_F(Fighter, AFighterMadeFromARowHasTheDefinitionACloneOfItGets) {
    CCharacterDataBase* row = addHero(7, 2, 3);
    for (int a = 0; a < kCharacterAttrCount; ++a) row->m_attrs[a] = 100 + a;
    row->m_exp = 13;
    row->m_instance = 11;
    row->m_defValue = 12;
    row->m_desc = "前半";
    row->m_desc2 = "后半";
    row->m_desc3 = "第三";
    row->m_image = "hero7";
    row->m_texts[0] = "第一段";
    row->m_texts[1] = "第二段";
    row->m_defByte = 5;
    row->m_spare = 14;
    row->m_startStar = 2;
    row->m_level = 15;
    row->m_style = 3;
    row->m_jobClass = 4;
    row->m_star = 1;
    row->m_enemyId = 16;
    row->m_grade = 2;
    row->m_experience = 17;
    row->m_nextExperience = 18;
    for (unsigned i = 0; i < 4; ++i) {
        row->m_skillIds[i] = 21 + i;
        row->m_relationIds[i] = 31 + i;
        row->m_extraTexts[i] = "附加" + std::to_string(i);
    }
    for (unsigned i = 0; i < 6; ++i) row->m_gradeEquipIds[i] = 41 + i;

    using Read = std::function<std::string(const CCharacterData&)>;
    auto ids = [](const auto& list) {
        std::string s;
        for (auto v : list) s += std::to_string(v) + ",";
        return s;
    };
    const std::vector<std::pair<const char*, Read>> fields = {
        {"attrs", [&](const CCharacterData& f) { return ids(f.m_attrs); }},
        {"exp", [](const CCharacterData& f) { return std::to_string(f.m_exp); }},
        {"instance", [](const CCharacterData& f) { return std::to_string(f.m_instance); }},
        {"defValue", [](const CCharacterData& f) { return std::to_string(f.m_defValue); }},
        {"name", [](const CCharacterData& f) { return f.m_name.str(); }},
        {"desc", [](const CCharacterData& f) { return f.m_desc.str() + "|" + f.m_desc2.str() + "|" + f.m_desc3.str(); }},
        {"image", [](const CCharacterData& f) { return f.m_image.str(); }},
        {"texts", [](const CCharacterData& f) { return f.m_texts[0] + "|" + f.m_texts[1] + "|" + f.m_texts[3]; }},
        {"extraTexts", [](const CCharacterData& f) { return f.m_extraTexts[0] + "|" + f.m_extraTexts[3]; }},
        {"role", [](const CCharacterData& f) { return std::to_string(f.m_role) + "/" + std::to_string(f.m_defByte); }},
        {"heroId", [](const CCharacterData& f) { return std::to_string(f.m_heroId); }},
        {"attackKind", [](const CCharacterData& f) { return std::to_string(f.m_attackKind); }},
        {"figures", [&](const CCharacterData& f) {
             return ids(std::vector<long long>{f.m_spare, f.m_startStar, f.m_level, f.m_style, f.m_jobClass, f.m_star,
                                               f.m_enemyId, f.m_gradeCount, f.m_grade, f.m_experience,
                                               f.m_nextExperience});
         }},
        {"skillIds", [&](const CCharacterData& f) { return ids(f.m_skillIds); }},
        {"relationIds", [&](const CCharacterData& f) { return ids(f.m_relationIds); }},
        {"gradeEquipIds", [&](const CCharacterData& f) { return ids(f.m_gradeEquipIds); }},
        {"grades", [](const CCharacterData& f) { return std::to_string(f.m_grades.size()); }},
    };
    tw::Ref<CCharacterData> made = CCharacterData::createRoleById(7);
    ASSERT_TRUE(made);
    tw::Ref<CCharacterData> cloned = CCharacterData::create();
    cloned->cloneBase(row);
    std::vector<std::string> before;
    for (const auto& [name, read] : fields) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(*made), read(*cloned));
        before.push_back(read(*made));
    }
    EXPECT_EQ(made->m_name, "hero7");
    EXPECT_EQ(made->m_texts[1], "");
    EXPECT_EQ(made->m_exp, 0u);
    EXPECT_TRUE(made->m_grades.empty());

    tables.m_heroes.clear();  // the row goes
    BattleTables::tablesChanged();
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].second(*made), before[i]) << fields[i].first;
}

TEST_F(Fighter, UnknownIdsAndMissingRowsGiveNothing) {
    EXPECT_FALSE(CCharacterData::createRoleById(404));
    EXPECT_FALSE(CCharacterData::createEnemyById(404));
    tw::Ref<CCharacterDataBase> row(new CCharacterDataBase());
    row->m_enemyId = 5;
    row->m_heroId = 404;
    tables.m_enemies.push_back(row);
    EXPECT_FALSE(CCharacterData::createEnemyById(5));
    row->m_heroId = 1;
    row->m_level = 2;
    row->m_grade = 15;
    row->m_star = 1;
    row->m_attrs[ProHp] = 40;
    tw::Ref<CCharacterData> e = CCharacterData::createEnemyById(5);
    ASSERT_TRUE(e);
    EXPECT_EQ(15u, e->m_grade);  // stored as it is
    // Grade 15 has a row (16 rows); the enemy's addition joins the computed value.
    levelRow(2)->m_attrs[ProHp] = 1000;
    EXPECT_EQ(1040, e->getHp(1));
    // A grade without a row: every computed attribute is 0, and nothing divides by it.
    e->m_grade = 16;
    EXPECT_EQ(0, e->getHp(1));
    e->m_maxHp = 0;
    e->setCurHp(0);
    EXPECT_FALSE(e->isHpLow(0));
    EXPECT_EQ(0, e->getBuffHpRe());
}

TEST_F(Fighter, RowsResolvedForOneFighterStayHeldForTheNextWithTheSameKeys) {
    // The second fighter takes the rows the first one resolved; they stay held while it reads them,
    // after the first is gone and the tables' own lists let go of them, until a change is announced.
    addHero(1);
    levelRow(0)->m_attrs[ProHp] = 300;
    levelRow(0)->m_attrs[ProPhyAttack] = 70;
    tw::Ref<CCharacterData> first = fighter(1);
    const int hp = first->getHp(1);
    const int attack = first->getPhyAttack(1);
    ASSERT_LT(0, hp);
    tw::Ref<CCharacterData> next = fighter(1);
    first = nullptr;
    tables.m_roles.clear();
    tables.m_heroes.clear();
    EXPECT_EQ(hp, next->getHp(1));
    EXPECT_EQ(attack, next->getPhyAttack(1));
    BattleTables::tablesChanged();
    EXPECT_EQ(0, next->getHp(1)) << "the announced change is seen: the hero's rows are gone";
}

}  // namespace
