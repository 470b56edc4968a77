// One scripted exchange of hits against a golden draw trace. The same trace must come out of every
// build (sanitizers, Release, another compiler): both ends of a live battle and every replay
// depend on it.
#include <gtest/gtest.h>

#include <cstdio>

#include "BattleFixture.h"

namespace {

// Where the scripted exchange runs: outside a battle, or inside one with or without the fighters'
// indexing.
enum class Mode { OutsideABattle, InABattle, InABattleUnindexed };

class Determinism : public BattleFixture {
  protected:
    void TearDown() override {
        CCharacterData::setBattleIndexing(true);
        BattleFixture::TearDown();
    }
    void exchangeMatchesTheGoldenTrace(Mode mode);

    void SetUp() override {
        BattleFixture::SetUp();
        addHero(1, 1);
        addHero(2, 2);
        levelRow(0)->m_attrs[ProHp] = 260;
        levelRow(0)->m_attrs[ProPhyAttack] = 130;
        levelRow(0)->m_attrs[ProMagAttack] = 150;
        levelRow(0)->m_attrs[ProPhyDef] = 90;
        levelRow(0)->m_attrs[ProMagDef] = 110;
        levelRow(0)->m_attrs[ProCri] = 2500;
        levelRow(0)->m_attrs[ProBlock] = 1500;
        // A: first-round fist bonus, survives one lethal hit by chance, stuns on hit.
        addSkill(100, 1, 0, {{11, 1, 0, 0, 0, 2000}, {56, 0, 5000, 0, 0, 0}, {73, 0, 0, 1, 0, 3000}});
        // B: rebirth chance, damage bonus while the target is low, critical damage.
        addSkill(200, 1, 0, {{44, 3, 4000, 0, 0, 5000}, {69, 0, 5000, 0, 0, 2500}, {17, 0, 0, 0, 3, 2000}});
        addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}});
        addSkill(3002, 0, 1, {{2, 0, 0, 0, 0, 12000}});
        addSkill(3003, 0, 2, {{3, 0, 0, 0, 0, 10000}, {28, 0, 0, 0, 0, 0}});
    }
};

struct Draw {
    int index, bound, result;
};

// The golden trace (draw index, bound, result) of seed 0x5EED and twelve hits.
const Draw kGolden[] = {
#include "DeterminismGolden.inc"
};

void Determinism::exchangeMatchesTheGoldenTrace(Mode mode) {
    tw::Ref<CCharacterData> a = fighter(1, 0, 0);
    tw::Ref<CCharacterData> b = fighter(2, 0, 1);
    a->m_skillIds[0] = 100;
    b->m_skillIds[0] = 200;
    for (CCharacterData* f : {a.Get(), b.Get()}) f->setCurHp(f->m_maxHp);
    CCharacterData::setBattleIndexing(mode != Mode::InABattleUnindexed);
    if (mode != Mode::OutsideABattle) BattleTables::setBattleRunning(true);
    rnd().setSeed(0x5EED, false);
    trace.clear();
    const unsigned cards[] = {3001, 3002, 3003};
    int hp = 0;
    for (int hit = 0; hit < 12; ++hit) {
        CCharacterData* att = hit % 2 == 0 ? a.Get() : b.Get();
        CCharacterData* def = hit % 2 == 0 ? b.Get() : a.Get();
        const CSkill* card = tables.getSkill(static_cast<int>(cards[hit % 3]));
        int round = hit / 4;
        if (att->isDead() || def->isDead() || !att->isHit(def)) continue;
        bool blocked = def->isBlock();
        bool critical = att->isCri(def);
        int dmg = att->getAtkHurt(def, card, (critical ? 2 : 1) | (blocked ? 4 : 0), round);
        def->addHp(-dmg);
        att->addNormalAtkBuf(def);
        def->updateBuff();
        if (def->m_deathOutcome == DeathNoDie) {
            def->setCurHp(1);
            def->m_deathOutcome = DeathNone;
        }
        hp = a->getCurHp() * 1000 + b->getCurHp();
    }
    std::string dump;
    for (auto& t : trace) {
        char line[64];
        snprintf(line, sizeof(line), "{%d, %d, %d},\n", std::get<0>(t), std::get<1>(t), std::get<2>(t));
        dump += line;
    }
    const size_t n = sizeof(kGolden) / sizeof(kGolden[0]);
    ASSERT_EQ(n, trace.size()) << dump;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(kGolden[i].index, std::get<0>(trace[i])) << i;
        EXPECT_EQ(kGolden[i].bound, std::get<1>(trace[i])) << i;
        EXPECT_EQ(kGolden[i].result, std::get<2>(trace[i])) << i;
    }
    // A falls on the last hits (its no-die roll fails), B keeps 105 hit points.
    EXPECT_EQ(0 * 1000 + 105, hp);
    EXPECT_EQ(DeathDead, a->m_deathOutcome);
}

TEST_F(Determinism, ScriptedExchangeMatchesTheGoldenTrace) {
    exchangeMatchesTheGoldenTrace(Mode::OutsideABattle);
}

TEST_F(Determinism, ScriptedExchangeInABattleMatchesTheGoldenTrace) {
    for (Mode mode : {Mode::InABattle, Mode::InABattleUnindexed}) {
        SCOPED_TRACE(mode == Mode::InABattle ? "indexed" : "unindexed");
        exchangeMatchesTheGoldenTrace(mode);
    }
}

}  // namespace
