// Hits per second, single core: the hit checks, the damage rule and addHp between two sides of
// three fighters with passives, as the battle controller resolves one hit.
//
// Reference in the same run: the same hits with the fighters' battle indexing turned off
// (CCharacterData::setBattleIndexing(false)), so that every look-up compares the fighter's keys
// against its resolved rows and walks its open skills, as the model did in every battle before it
// trusted its rows and indexed its passives. The program prints, per case, the ratio of their
// median times over the repetitions (three by default, interleaved); the target is a third.
// The four bare draws every hit makes are measured as a floor.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CCharacterData.h"
#include "bench/Ratios.h"

namespace {

// A formation as the application's records present it: 32 slots, an owned roster.
class BenchFormation : public FormationData {
  public:
    std::vector<unsigned> slots = std::vector<unsigned>(32, 0);
    std::vector<tw::Ref<CCharacterData>> roster;
    int getFormationBonus(int attr) const override { return attr < 5 ? 100 : 0; }
    bool isInRelationShip(unsigned heroId) const override {
        for (unsigned s : slots)
            if (s == heroId) return true;
        return false;
    }
    size_t getFormationSize() const override { return slots.size(); }
    unsigned getFormationHeroId(size_t i) const override { return slots[i]; }
    bool getFormationStar(unsigned, int& star) const override {
        star = 3;
        return true;
    }
    const CCharacterData* getHasCharacter(unsigned heroId) const override {
        for (const tw::Ref<CCharacterData>& c : roster)
            if (c->m_heroId == heroId) return c.Get();
        return nullptr;
    }
    void getHasCharacters(std::vector<const CCharacterData*>& out, int job) const override {
        for (const tw::Ref<CCharacterData>& c : roster)
            if (job == -2 || c->m_jobClass == static_cast<unsigned>(job)) out.push_back(c.Get());
    }

  protected:
    ~BenchFormation() override {}
};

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
    tw::Ref<BenchFormation> formation;

    explicit Arena(int filler, bool formations = false) {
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
            for (unsigned k = 0; k < 4; ++k) h->m_relationIds[k] = 1 + k;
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
        // Relationships of every kind, with own and team skills.
        skill(900, 1, 0, {{11, 0, 0, 0, 2, 300}, {13, 0, 0, 0, 3, 20}});
        skill(901, 1, 9, {{10, 0, 0, 0, 3, 500}, {12, 0, 0, 0, 2, 200}});
        const unsigned char kinds[4] = {0, 1, 2, 3};
        for (unsigned k = 0; k < 4; ++k) {
            tw::Ref<RelationShip> r(new RelationShip());
            r->m_id = 1 + k;
            r->m_kind = kinds[k];
            r->m_param1 = k == 1 ? 2 : 1;
            r->m_param2 = k == 1 ? 3 : 2;
            r->m_skillId = k % 2 ? 901 : 900;
            tables.m_relations.push_back(r);
        }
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
        }
        if (formations) {
            formation = new BenchFormation();
            for (unsigned id = 1; id <= 6; ++id) {
                formation->slots[id * 5] = id;
                tw::Ref<CCharacterData> owned = CCharacterData::createRoleById(static_cast<int>(id));
                owned->m_star = 3;
                owned->m_playerData = formation.Get();
                formation->roster.push_back(owned);
            }
            for (auto& f : sides[0]) f->m_playerData = formation.Get();
            for (auto& f : sides[1]) f->m_opponentData = formation.Get();
        }
        for (int side = 0; side < 2; ++side)
            for (auto& f : sides[side]) f->m_maxHp = f->getHp(1);
        BattleTables::setBattleRunning(true);
    }
    ~Arena() {
        BattleTables::setBattleRunning(false);
        BattleTables::set(nullptr);
    }
};

// range(0): filler rows ahead in the tables; range(1): 1 with formations and relationships on
// both sides (the player's record and an opponent's battle data).
void resolveHits(benchmark::State& state, bool indexing) {
    CCharacterData::setBattleIndexing(indexing);
    Arena arena(static_cast<int>(state.range(0)), state.range(1) != 0);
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
    CCharacterData::setBattleIndexing(true);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("hits");
}

void BM_ResolveHits(benchmark::State& state) { resolveHits(state, true); }
BENCHMARK(BM_ResolveHits)->Args({0, 0})->Args({300, 0})->Args({300, 1});

void BM_ResolveHitsReference(benchmark::State& state) { resolveHits(state, false); }
BENCHMARK(BM_ResolveHitsReference)->Args({0, 0})->Args({300, 0})->Args({300, 1});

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

// A hit in at most a third of the time it takes with keys compared and skills walked.
KRO_BENCHMARK_MAIN_WITH_RATIOS({"BM_ResolveHits/0/0", "BM_ResolveHitsReference/0/0", 1.0 / 3},
                               {"BM_ResolveHits/300/0", "BM_ResolveHitsReference/300/0", 1.0 / 3},
                               {"BM_ResolveHits/300/1", "BM_ResolveHitsReference/300/1", 1.0 / 3})
