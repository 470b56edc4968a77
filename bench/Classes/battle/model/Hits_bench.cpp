// Hits per second, single core: the hit checks, the damage rule and addHp between two sides of
// three fighters with passives, as the battle controller resolves one hit. Target: 1,000,000 hits/s.
// Reference in the same run: the four bare draws every hit makes.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CCharacterData.h"

namespace {

struct Arena {
    MemoryBattleTables tables;
    CCharacterData::Team sides[2];
    tw::Ref<CSkill> card;

    void skill(unsigned id, unsigned kind, unsigned targetType,
               std::initializer_list<std::initializer_list<int>> effects) {
        tw::Ref<CSkill> s(new CSkill());
        s->m_id = id;
        s->m_kind = kind;
        s->m_targetType = targetType;
        for (auto& f : effects) {
            const int* v = f.begin();
            tw::Ref<CSkillEffect> e(new CSkillEffect());
            e->m_type = static_cast<unsigned>(v[0]);
            e->m_trigger = static_cast<unsigned>(v[1]);
            e->m_chance = v[2];
            e->m_rounds = v[3];
            e->m_valueKind = static_cast<unsigned>(v[4]);
            e->m_value = v[5];
            s->m_effects.push_back(e);
        }
        tables.m_skills.push_back(s);
    }

    // Rows ahead of the ones the fighters use, as in the game's tables (hundreds of skills and
    // heroes), since every look-up searches from the front.
    explicit Arena(int filler) {
        BattleTables::set(&tables);
        for (int i = 0; i < filler; ++i) {
            tw::Ref<CSkill> s(new CSkill());
            s->m_id = 10000 + static_cast<unsigned>(i);
            tables.m_skills.push_back(s);
            tw::Ref<CCharacterDataBase> h(new CCharacterDataBase());
            h->m_heroId = 10000 + static_cast<unsigned>(i);
            tables.m_heroes.push_back(h);
        }
        tw::Ref<CRoleData> role(new CRoleData());
        role->m_roleId = 1;
        tw::Ref<CRoleLevelData> row(new CRoleLevelData());
        const int attrs[13] = {50000, 900, 1000, 600, 650, 100, 2500, 0, 0, 1500, 3000, 10000, 1000};
        for (int i = 0; i < 13; ++i) row->m_attrs[i] = attrs[i];
        role->m_levels.push_back(row);
        tables.m_roles.push_back(role);
        tw::Ref<CharacterStarData> star(new CharacterStarData());
        star->m_growth = 100;
        tables.m_stars.push_back(star);
        for (unsigned id = 1; id <= 6; ++id) {
            tw::Ref<CCharacterDataBase> h(new CCharacterDataBase());
            h->m_heroId = id;
            h->m_role = 1;
            h->m_attackKind = static_cast<int8_t>(id % 2 + 1);
            h->m_attrs[1] = h->m_attrs[2] = 5;
            h->m_skillIds[0] = 100;
            h->m_skillIds[1] = 101;
            for (int g = 0; g < 4; ++g)
                h->m_grades.push_back(tw::Ref<CCharacterGradeData>(new CCharacterGradeData()));
            tables.m_heroes.push_back(h);
        }
        skill(100, 1, 0,
              {{11, 0, 0, 0, 2, 500},
               {59, 0, 0, 0, 0, 800},
               {69, 0, 2000, 0, 0, 1500},
               {56, 0, 2000, 0, 0, 0}});
        skill(101, 1, 9, {{13, 0, 0, 0, 3, 40}, {65, 0, 0, 0, 0, 300}});
        skill(3001, 0, 1, {{1, 0, 0, 0, 0, 11000}});
        card = tables.m_skills.back();
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 3; ++i) {
                tw::Ref<CCharacterData> f = CCharacterData::createRoleById(side * 3 + i + 1);
                f->m_level = 0;
                f->m_star = 0;
                f->setGrade(1);
                f->m_side = side;
                f->m_seat = i;
                f->m_team = &sides[side];
                sides[side].push_back(f);
            }
            for (auto& f : sides[side]) f->m_maxHp = f->getHp(1);
        }
    }
    ~Arena() { BattleTables::set(nullptr); }
};

void BM_ResolveHits(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    BattleRandom::shared().setSeed(42, false);
    size_t n = 0;
    for (auto _ : state) {
        CCharacterData* att = arena.sides[n & 1][n % 3].Get();
        CCharacterData* def = arena.sides[(n + 1) & 1][(n / 3) % 3].Get();
        ++n;
        if (att->isHit(def)) {
            bool blocked = def->isBlock();
            bool critical = att->isCri(def);
            int dmg = att->getAtkHurt(def, arena.card.Get(), (critical ? 2 : 1) | (blocked ? 4 : 0), 0);
            def->addHp(-dmg);
            benchmark::DoNotOptimize(dmg);
        }
        if (def->isDead()) {
            def->setCurHp(def->m_maxHp);
            def->m_deathOutcome = DeathNone;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("hits");
}
BENCHMARK(BM_ResolveHits)->Arg(0)->Arg(300);

void BM_ReferenceFourDraws(benchmark::State& state) {
    BattleRandom& rnd = BattleRandom::shared();
    rnd.setSeed(42, false);
    for (auto _ : state) {
        int v = rnd.getRand(10000) + rnd.getRand(10000) + rnd.getRand(10) + rnd.getRand(10000);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ReferenceFourDraws);

}  // namespace

BENCHMARK_MAIN();
