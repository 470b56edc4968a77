// In-memory tables and fighters for the battle model tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/IFightScene.h"

// Gives a battle model test its own small tables and fighters. SetUp installs the tables member in
// BattleTables, seeds the shared random source and hooks its draws into trace; TearDown takes
// these back out. A test then adds heroes and skills, the latter written as EffectRow literals,
// and only after that builds a fighter, which is created by hero id and reads its hit points from
// those rows. A test that wants the model's notices installs a RecordingScene itself.
struct EffectRow {
    unsigned type;
    unsigned trigger;
    int chance;
    int rounds;
    unsigned valueKind;
    int value;
    int chanceGrowth = 0;
    int valueGrowth = 0;
};

// Records what the model tells its scene.
class RecordingScene : public IFightScene {
  public:
    struct Notice {
        // Plain pointer that keeps nothing alive, so read the notices while the fighters still
        // exist.
        CCharacterData* fighter;
        int code;
        unsigned skillId;
    };
    std::vector<Notice> notices;
    std::vector<int> hpPercents;
    int removed = 0;
    // Set by the test before the exchange, one answer per side; both start at 0.
    int compareAnswer[2] = {0, 0};

    RecordingScene() : IFightScene(true) {}

    void addSkillEffect(CCharacterData* fighter, int code, const CSkill* skill) override {
        // A notice without a skill is stored with id 0.
        notices.push_back(Notice{fighter, code, skill ? skill->m_id : 0});
    }
    // The mask keeps the index at 0 or 1 whatever side is passed.
    int compareActionPower(int side) override { return compareAnswer[side & 1]; }
    void setHpPercentage(CCharacterData*, int percent) override { hpPercents.push_back(percent); }
    void onBuffRemoved(CCharacterData*, CSkillEffect*) override { ++removed; }
    bool has(int code) const {
        for (const Notice& n : notices)
            if (n.code == code) return true;
        return false;
    }
};

class BattleFixture : public ::testing::Test {
  public:
    // Public and static so that code outside the fixture, such as RandomWorld, can build buffs
    // with it. Only the first six columns are used; the growth columns matter in addSkill alone.
    static tw::Ref<CSkillEffect> effect(const EffectRow& r) {
        tw::Ref<CSkillEffect> e(new CSkillEffect());
        e->m_type = r.type;
        e->m_trigger = r.trigger;
        e->m_chance = r.chance;
        e->m_rounds = r.rounds;
        e->m_valueKind = r.valueKind;
        e->m_value = r.value;
        return e;
    }

  protected:
    static const int kRole = 1;

    void SetUp() override {
        BattleTables::set(&tables);
        IFightScene::setInstance(nullptr);
        rnd().setSeed(20261227, false);
        // The hook captures this fixture, so it must be cleared before the fixture is destroyed.
        rnd().setTraceHook(
            [this](int index, int bound, int result) { trace.emplace_back(index, bound, result); });
        // Role 1: level rows 0..2, each row's attributes zero unless a test sets them.
        tw::Ref<CRoleData> role(new CRoleData());
        role->m_roleId = kRole;
        for (int i = 0; i < 3; ++i) {
            tw::Ref<CRoleLevelData> row(new CRoleLevelData());
            // Gives 100, 200 and 300 for levels 0, 1 and 2.
            row->m_exp = 100 * (i + 1);
            role->m_levels.push_back(row);
        }
        tables.m_roles.push_back(role);
        addStar(0, 0);
        addStar(1, 100);
    }

    // The random source, tables and scene are shared by all tests and would otherwise keep
    // pointers into a dead fixture. A derived class that overrides this must call it too.
    void TearDown() override {
        rnd().setTraceHook(nullptr);
        BattleTables::setBattleRunning(false);
        BattleTables::set(nullptr);
        IFightScene::setInstance(nullptr);
    }

    static BattleRandom& rnd() { return BattleRandom::shared(); }

    // Returns the live row, not a copy; level must be 0 to 2. After editing a row during a running
    // battle, call BattleTables::tablesChanged() so that kept attributes follow.
    CRoleLevelData* levelRow(int level) {
        return tables.m_roles[0]->m_levels[static_cast<size_t>(level)].Get();
    }

    void addStar(unsigned star, unsigned growth) {
        tw::Ref<CharacterStarData> s(new CharacterStarData());
        s->m_star = star;
        s->m_growth = growth;
        tables.m_stars.push_back(s);
        BattleTables::tablesChanged();
    }

    // A hero with `grades` grade rows whose attributes are all zero.
    CCharacterDataBase* addHero(unsigned heroId, int attackKind = 1, int grades = 16) {
        tw::Ref<CCharacterDataBase> h(new CCharacterDataBase());
        h->m_heroId = heroId;
        h->m_role = kRole;
        h->m_attackKind = static_cast<int8_t>(attackKind);
        h->m_name = "hero" + std::to_string(heroId);
        for (int g = 0; g < grades; ++g) {
            tw::Ref<CCharacterGradeData> row(new CCharacterGradeData());
            // Makes each grade's first equip id distinct: grade 0 has 9000, grade 15 has 9015.
            row->m_equipIds[0] = 9000 + static_cast<unsigned>(g);
            h->m_grades.push_back(row);
        }
        h->m_gradeCount = static_cast<unsigned>(grades);
        // The table's reference keeps the hero alive after h goes out of scope, so the returned
        // pointer is good until m_heroes is cleared.
        tables.m_heroes.push_back(h);
        BattleTables::tablesChanged();
        return h.Get();
    }

    CSkill* addSkill(unsigned id, unsigned kind, unsigned targetType,
                     std::initializer_list<EffectRow> effects, std::initializer_list<int> links = {}) {
        tw::Ref<CSkill> s(new CSkill());
        s->m_id = id;
        s->m_kind = kind;
        s->m_targetType = targetType;
        s->m_links = links;
        for (const EffectRow& r : effects) {
            tw::Ref<CSkillEffect> e(new CSkillEffect());
            e->m_type = r.type;
            e->m_trigger = r.trigger;
            e->m_chance = r.chance;
            e->m_rounds = r.rounds;
            e->m_valueKind = r.valueKind;
            e->m_value = r.value;
            e->m_chanceGrowth = r.chanceGrowth;
            e->m_valueGrowth = r.valueGrowth;
            s->m_effects.push_back(e);
        }
        // Taken after the loop so that it matches the list; an empty effects list gives 0.
        s->m_effectCount = static_cast<unsigned>(s->m_effects.size());
        tables.m_skills.push_back(s);
        BattleTables::tablesChanged();
        return s.Get();
    }

    // A fighter of the hero at level 0, star 0, the given grade, at full hit points.
    tw::Ref<CCharacterData> fighter(unsigned heroId, int grade = 0, int side = 0) {
        // The hero must already have been added under this id.
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(static_cast<int>(heroId));
        EXPECT_TRUE(f);
        f->m_level = 0;
        f->m_star = 0;
        f->setGrade(grade);
        f->m_side = side;
        // Read last, once level, star and grade are set. Hit points written to a level row later
        // do not reach m_maxHp, so set the attributes first.
        f->m_maxHp = f->getHp(1);
        return f;
    }

    // Counts from SetUp onwards; a test interested in one call compares the count before and after
    // it.
    int draws() const { return static_cast<int>(trace.size()); }

    MemoryBattleTables tables;
    // One entry per reported draw, in order: index, bound, result.
    std::vector<std::tuple<int, int, int>> trace;
};
