// Draw-order goldens: the draws of the shared battle sequence, in order, that one hit, a death
// with rebirth, a line shuffle and a deck build make. Each draw is named by the query that makes
// it; a change in the order, the bounds or the count of the draws breaks replays and live battles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "ControllerFixture.h"

namespace {

struct GoldenDraw {
    const char* scenario;
    const char* draw;  // the query that draws
    int bound;
    int result;
};

const GoldenDraw kGoldens[] = {
#include "DrawGoldens.inc"
};

class DrawGoldens : public ControllerFixture {
  protected:
    static constexpr int64_t kSeed = 0x5EED;

    void SetUp() override {
        ControllerFixture::SetUp();
        CRoleLevelData* row = levelRow(0);
        row->m_attrs[ProHp] = 5000;
        row->m_attrs[ProPhyAttack] = 900;
        row->m_attrs[ProPhyDef] = 100;
        row->m_attrs[ProCri] = 3000;
        row->m_attrs[ProCriDam] = 15000;
        row->m_attrs[ProBlock] = 2000;
        row->m_attrs[ProActionSt] = 1000;
        row->m_attrs[ProActionMax] = 5000;
        addSkill(TimelineSkillExecutor::kFallbackSkill, SkillActive, TargetOneEnemy,
                 {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}});
    }

    // Runs the scenario with the trace restarted at the seed and checks it against its golden.
    void expectGolden(const char* scenario, const std::function<void()>& body) {
        SCOPED_TRACE(scenario);
        rnd().setSeed(kSeed, false);
        trace.clear();
        body();
        std::vector<const GoldenDraw*> golden;
        for (const GoldenDraw& g : kGoldens)
            if (std::strcmp(g.scenario, scenario) == 0) golden.push_back(&g);
        // KRO_PRINT_GOLDENS=1 prints the trace as golden lines, to name and paste after a change.
        if (std::getenv("KRO_PRINT_GOLDENS"))
            for (const auto& d : trace)
                std::printf("{\"%s\", \"?\", %d, %d},\n", scenario, std::get<1>(d), std::get<2>(d));
        ASSERT_EQ(golden.size(), trace.size());
        for (size_t i = 0; i < trace.size(); ++i) {
            EXPECT_EQ(golden[i]->bound, std::get<1>(trace[i]))
                << "draw " << i << " (" << golden[i]->draw << ")";
            EXPECT_EQ(golden[i]->result, std::get<2>(trace[i]))
                << "draw " << i << " (" << golden[i]->draw << ")";
        }
    }

    FightController& startBattle(int own, int enemies) {
        setUpBattle(own, enemies, 10);
        FightController& b = make(FightModeNormal, &executor);
        b.start();
        return b;
    }
    static void givePassive(CCharacterData* f, int slot, unsigned id) {
        f->m_skillIds[slot] = id;
        f->keysChanged();
    }
    TimelineSkillExecutor executor;
};

TEST_F(DrawGoldens, OneHit) {
    addSkill(4001, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 12000}});
    FightController& b = startBattle(1, 2);
    CCharacterData* target = b.team(1).m_roles[0];
    expectGolden("one hit", [&] { executor.startDoingSkill(b, b.team(0).m_roles[0], 4001); });
    EXPECT_LT(target->getCurHp(), target->m_maxHp);
}

TEST_F(DrawGoldens, ADeathWithRebirth) {
    // The target cannot hold on (no-die fails), is reborn with half its hit points, and its side
    // gains its death buff as the action ends.
    addSkill(4001, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 12000}});
    addSkill(4100, SkillPassive, TargetActor,
             {{EffectNoDie, 0, 0, 0, ValueFlat, 0},
              {EffectReborn, TriggerRebirth, 10000, 0, ValuePassiveFlat, 5000}});
    FightController& b = startBattle(1, 2);
    CCharacterData* target = b.team(1).m_roles[0];
    givePassive(target, 0, 4100);
    target->setCurHp(1);
    expectGolden("death with rebirth", [&] { executor.startDoingSkill(b, b.team(0).m_roles[0], 4001); });
    EXPECT_EQ(target->m_maxHp / 2, target->getCurHp());
    EXPECT_FALSE(target->m_bRebirthAllowed);
}

TEST_F(DrawGoldens, ALineShuffle) {
    addSkill(4002, SkillActive, TargetAllEnemies, {{EffectLineShuffle, 0, 10000, 0, ValueFlat, 0}});
    FightController& b = startBattle(1, 3);
    expectGolden("line shuffle", [&] {
        executor.startDoingSkill(b, b.team(0).m_roles[0], 4002);
        for (int i = 0; i < 100 && b.mainState() == StateLineShuffle; ++i) b.updateGame(1.0f / 60);
    });
    EXPECT_NE(StateLineShuffle, b.mainState());
}

TEST_F(DrawGoldens, TwoDeathsTheFirstCastingItsDeathSkill) {
    // The first victim casts its death skill inside its death, before the second victim's death is
    // handled: the skill's draws (its random target, its hit) come between the death buffs' draws.
    addSkill(4300, SkillActive, TargetRandomEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 1000}});
    addSkill(4301, SkillPassive, TargetActor, {{EffectDeathSkill, 0, 10000, 0, ValueFlat, 4300}});
    // A survivor's death-triggered bonus: each death of its side draws for it.
    addSkill(4302, SkillPassive, TargetActor,
             {{EffectAttrPhyAttack, TriggerDeath, 10000, 2, ValuePercent, 500}});
    FightController& b = startBattle(2, 3);
    CCharacterData* a = b.team(0).m_roles[0];
    CCharacterData* first = b.team(1).m_roles[0];
    CCharacterData* second = b.team(1).m_roles[1];
    givePassive(first, 0, 4301);
    givePassive(b.team(1).m_roles[2], 0, 4302);
    for (CCharacterData* victim : {first, second}) {
        victim->setCurHp(0);
        victim->m_deathOutcome = DeathDead;
    }
    a->m_targets = {first, second};
    expectGolden("two deaths", [&] { b.doActionEnd(a, true); });
    EXPECT_EQ(2, a->m_kills);
}

TEST_F(DrawGoldens, ADeckBuild) {
    // Positions 0-3 from three weighted cards, 4-5 from the last alone, 6 from none (the whole list).
    std::vector<ServerCardEntry> group = {
        {3001, 0u | 3u << 16, 50}, {3002, 0u | 3u << 16, 30}, {3003, 0u | 5u << 16, 20}};
    std::vector<int> deck;
    expectGolden("deck build", [&] { EXPECT_EQ(7, ActionCardDeck::initActionCardByGroup(deck, group, 7)); });
    // Each card is the first whose running weight sum (50, 80, 100) exceeds its draw.
    EXPECT_EQ((std::vector<int>{3003, 3001, 3001, 3002, 3003, 3003, 3003}), deck);
}

}  // namespace
