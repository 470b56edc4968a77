// Skill execution on a battle without movements (every skill hits, applies and ends at once): the
// after-effects of the last hurt, death skills, the assist fighter's calls and place-taking, the
// gang attack, the cut-in and the chance card.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "ControllerFixture.h"

namespace {

// Every movement plays and nothing completes: the test sends the events itself.
struct HoldingAnimator : IFighterAnimator {
    bool play(CCharacterData*, FighterMovement, int) override { return true; }
};

// The same, keeping what was played.
struct RecordingAnimator : IFighterAnimator {
    std::vector<FighterMovement> played;
    bool play(CCharacterData*, FighterMovement movement, int) override {
        played.push_back(movement);
        return true;
    }
};

class SkillExecution : public ControllerFixture {
  protected:
    static constexpr unsigned kAttack = 4001;
    static constexpr unsigned kPassive = 4100;
    static constexpr unsigned kPassive2 = 4101;

    void SetUp() override {
        ControllerFixture::SetUp();
        CRoleLevelData* row = levelRow(0);
        row->m_attrs[ProHp] = 100000;
        row->m_attrs[ProPhyAttack] = 3000;
        row->m_attrs[ProMagAttack] = 3000;
        row->m_attrs[ProActionSt] = 1000;
        row->m_attrs[ProActionMax] = 5000;
        addSkill(TimelineSkillExecutor::kFallbackSkill, SkillActive, TargetOneEnemy,
                 {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}});
    }
    // Gives the fighter a passive in its first slot.
    static void givePassive(CCharacterData* f, unsigned id) {
        f->m_skillIds[0] = id;
        f->keysChanged();
    }
    FightController& startBattle(int own, int enemies, int cards = 10) {
        setUpBattle(own, enemies, cards);
        FightController& b = make(FightModeNormal, &executor);
        b.start();
        return b;
    }
    // One fighter against one with only the attack skill (on "skill-1"), every movement held.
    FightController& heldAttackBattle() {
        tables.m_skills.clear();
        addSkill(kAttack, SkillActive, TargetAllEnemies, {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}})
            ->m_action = "skill-1";
        setUpBattle(1, 1, 10);
        FightController& b = make(FightModeNormal, &executor, &holding);
        b.start();
        return b;
    }
    TimelineSkillExecutor executor;
    HoldingAnimator holding;
};

TEST_F(SkillExecution, TheLastHurtBringsItsAfterEffectsOnlyToLandedTargets) {
    struct Case {
        const char* name;
        std::vector<EffectRow> card;   // besides the damage
        std::vector<EffectRow> guard;  // the target's passive
        std::vector<EffectRow> mate;   // its teammate's passive
        std::function<void(CCharacterData* a, CCharacterData* t, CCharacterData* m, int dealt,
                           FightController& b)>
            check;
    } cases[] = {
        {"rebound",
         {},
         {{EffectRebound, 0, 10000, 0, ValuePassivePercent, 5000}},
         {},
         [](CCharacterData* a, CCharacterData*, CCharacterData*, int dealt, FightController&) {
             EXPECT_EQ(a->m_maxHp - dealt / 2, a->getCurHp());
         }},
        {"life steal",
         {{EffectLifeSteal, 0, 10000, 0, ValueFlat, 2500}},
         {},
         {},
         [](CCharacterData* a, CCharacterData*, CCharacterData*, int dealt, FightController&) {
             EXPECT_EQ(1000 + dealt / 4, a->getCurHp());
         }},
        {"poison copy",
         {{EffectPoison, 0, 10000, 2, ValueFlat, 300}},
         {},
         {},
         [](CCharacterData*, CCharacterData* t, CCharacterData*, int, FightController&) {
             int v = 0;
             EXPECT_TRUE(t->isPoisoning(v));
             EXPECT_EQ(300, v);
         }},
        {"shared damage",
         {},
         {},
         {{EffectShareTeamDamage, 0, 4000, 0, ValuePassiveFlat, 5000}},
         [](CCharacterData* a, CCharacterData* t, CCharacterData* m, int dealt, FightController&) {
             // The target keeps 60 %; the mate takes half of the other 40 %.
             int full = a->m_totalDamage * 10000 / 6000;
             EXPECT_EQ(a->m_totalDamage, dealt) << "the counted damage is the target's part";
             EXPECT_NEAR(full * 2 / 10, m->m_maxHp - m->getCurHp(), 2);
             EXPECT_GT(t->m_maxHp, t->getCurHp());
         }},
        {"action power from injury",
         {},
         {{EffectActionPower, TriggerHurt, 10000, 0, ValuePassiveFlat, 2000}},
         {},
         [](CCharacterData*, CCharacterData*, CCharacterData*, int, FightController& b) {
             EXPECT_EQ(1000 * 3 + 2000, b.team(1).m_actionPower);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CSkill* card = addSkill(kAttack, SkillActive, TargetOneEnemy,
                                {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}});
        for (const EffectRow& r : c.card) card->m_effects.push_back(effect(r));
        if (!c.guard.empty()) addSkill(kPassive, SkillPassive, TargetActor, {c.guard[0]});
        if (!c.mate.empty()) addSkill(kPassive2, SkillPassive, TargetActor, {c.mate[0]});
        FightController& b = startBattle(1, 3);
        CCharacterData* a = b.team(0).m_roles[0];
        CCharacterData* t = b.team(1).m_roles[0];
        CCharacterData* m = b.team(1).m_roles[1];
        if (!c.guard.empty()) givePassive(t, kPassive);
        if (!c.mate.empty()) givePassive(m, kPassive2);
        if (c.name == std::string("life steal")) a->setCurHp(1000);
        executor.startDoingSkill(b, a, static_cast<int>(kAttack));
        int dealt = t->m_maxHp - t->getCurHp();
        ASSERT_GT(dealt, 0);
        c.check(a, t, m, dealt, b);
    }
}

TEST_F(SkillExecution, AMissedTargetGetsNoAfterEffectsAndDamageReductionIsSpentPerLandedSkill) {
    addSkill(kAttack, SkillActive, TargetAllEnemies,
             {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}, {EffectPoison, 0, 10000, 2, ValueFlat, 300}});
    FightController& b = startBattle(1, 3);
    CCharacterData* a = b.team(0).m_roles[0];
    CCharacterData* immune = b.team(1).m_roles[0];
    CCharacterData* lasting = b.team(1).m_roles[1];
    CCharacterData* spent = b.team(1).m_roles[2];
    immune->appendBuff(effect({EffectImmuneFist, 0, 10000, 3, ValueFlat, 0}).Get());
    lasting->appendBuff(effect({EffectDamageReduction, 0, 10000, 3, ValuePercent, 1000}).Get());
    spent->appendBuff(effect({EffectDamageReduction, 0, 10000, 1, ValuePercent, 1000}).Get());
    executor.startDoingSkill(b, a, static_cast<int>(kAttack));
    int v = 0;
    EXPECT_EQ(immune->m_maxHp, immune->getCurHp());
    EXPECT_FALSE(immune->isPoisoning(v));
    EXPECT_TRUE(lasting->isPoisoning(v));
    EXPECT_EQ(2, lasting->getBuffRound(EffectDamageReduction)) << "one use spent";
    EXPECT_FALSE(spent->hasBuff(EffectDamageReduction)) << "its last use";
}

TEST_F(SkillExecution, ADyingFighterCastsItsDeathSkillBeforeTheTurnPasses) {
    addSkill(4200, SkillActive, TargetAllEnemies,
             {{EffectDamagePlain, 0, 10000, 0, ValueFlat, 0}, {EffectKill, 0, 10000, 0, ValueFlat, 0}});
    addSkill(kPassive, SkillPassive, TargetActor, {{EffectDeathSkill, 0, 10000, 0, ValueFlat, 4200}});
    addSkill(kAttack, SkillActive, TargetOneEnemy, {{EffectKill, 0, 10000, 0, ValueFlat, 0}});
    FightController& b = startBattle(2, 1);
    CCharacterData* a = b.team(0).m_roles[0];
    CCharacterData* victim = b.team(1).m_roles[0];
    givePassive(victim, kPassive);
    victim->m_deathOutcome = DeathNone;
    victim->m_targets.clear();
    // The kill marks the death once the hit point loss is seen; the action's end processes it.
    a->m_targets = {victim};
    victim->addHp(-victim->getCurHp());
    if (victim->m_deathOutcome == DeathNone) victim->m_deathOutcome = DeathDead;
    b.doActionEnd(a, true);
    for (CCharacterData* f : b.team(0).m_roles) EXPECT_TRUE(f->isDead()) << "the death skill struck back";
    EXPECT_EQ(1, a->m_kills) << "the death still counts";
}

TEST_F(SkillExecution, TheAssistFighterTakesTheDeadFightersPlaceWithItsShareOfHitPoints) {
    setUpBattle(1, 2, 10);
    tw::Ref<CCharacterData> helper = fighter(2, 0, 1);
    helper->m_bAssist = true;
    setup.teams[1].push_back(helper);
    FightController& b = make(FightModeNormal, &executor);
    b.start();
    ASSERT_EQ(helper.Get(), b.team(1).m_assist);
    CCharacterData* a = b.team(0).m_roles[0];
    CCharacterData* dead = b.team(1).m_roles[1];
    dead->setCurHp(0);
    dead->m_deathOutcome = DeathReplaced;
    dead->m_outcomeValue = 4000;
    a->m_targets = {dead};
    b.doActionEnd(a, true);
    EXPECT_EQ(helper.Get(), b.team(1).m_roles[1]);
    EXPECT_EQ(1, helper->m_seat);
    EXPECT_FALSE(helper->m_bAssist);
    EXPECT_EQ(nullptr, b.team(1).m_assist);
    EXPECT_EQ(helper->m_maxHp * 4000 / 10000, helper->getCurHp());
    EXPECT_EQ(1, a->m_kills);
    EXPECT_EQ(-1, b.winner()) << "the line still stands";
}

// A side found without a damage sharer is known so for the next hits; a member taking a place
// in the line is asked anew.
TEST_F(SkillExecution, ASharerTakingAPlaceInTheLineSharesTheNextHit) {
    addSkill(kAttack, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}});
    addSkill(kPassive2, SkillPassive, TargetActor, {{EffectShareTeamDamage, 0, 10000, 0, ValuePassiveFlat, 5000}});
    setUpBattle(1, 3, 10);
    tw::Ref<CCharacterData> helper = fighter(2, 0, 1);
    helper->m_bAssist = true;
    givePassive(helper.Get(), kPassive2);
    setup.teams[1].push_back(helper);
    FightController& b = make(FightModeNormal, &executor);
    b.start();
    ASSERT_EQ(helper.Get(), b.team(1).m_assist);
    CCharacterData* a = b.team(0).m_roles[0];
    CCharacterData* t = b.team(1).m_roles[0];
    auto hit = [&] {
        a->m_targets = {t};
        a->m_extraBytes[0] = 0;
        TimelineSkillExecutor::doHit(b, a);
        return t->m_sharedDamage;
    };
    EXPECT_EQ(0, hit()) << "the assist fighter is outside the line";
    EXPECT_EQ(0, hit());
    CCharacterData* dead = b.team(1).m_roles[2];
    dead->setCurHp(0);
    dead->m_deathOutcome = DeathReplaced;
    dead->m_outcomeValue = 10000;
    a->m_targets = {dead};
    b.doActionEnd(a, true);
    ASSERT_EQ(helper.Get(), b.team(1).m_roles[2]);
    EXPECT_GT(hit(), 0) << "the helper in the line shares";
}

TEST_F(SkillExecution, CallsOfTheAssistAndTheWholeLinePlayTheFallBackCard) {
    struct Case {
        const char* name;
        unsigned effect;
        bool withAssist;
        int damagedEnemies;  // enemies that lost hit points
        int criticalBuffs;   // on the assist fighter, as it leaves none are left
    } cases[] = {
        {"assist call", EffectCallAssist, true, 1, 0},
        {"assist call without an assist: the card itself falls back", EffectCallAssist, false, 1, 0},
        {"gang attack: every member strikes the one target", EffectGangAttack, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        addSkill(kAttack, SkillActive, TargetOneEnemy, {{c.effect, 0, 10000, 0, ValueFlat, 0}});
        setUpBattle(3, 3, 10);
        tw::Ref<CCharacterData> helper = fighter(1);
        if (c.withAssist) {
            helper->m_bAssist = true;
            setup.teams[0].push_back(helper);
        }
        FightController& b = make(FightModeNormal, &executor);
        b.start();
        CCharacterData* a = b.team(0).m_roles[0];
        std::vector<int> before;
        for (CCharacterData* e : b.team(1).m_roles) before.push_back(e->getCurHp());
        b.setChosenSkillId(static_cast<int>(kAttack));
        executor.startDoingSkill(b, a, static_cast<int>(kAttack));
        int damaged = 0;
        for (size_t i = 0; i < before.size(); ++i) damaged += b.team(1).m_roles[i]->getCurHp() < before[i];
        EXPECT_EQ(c.damagedEnemies, damaged);
        EXPECT_EQ(
            c.withAssist || c.effect == EffectGangAttack ? TimelineSkillExecutor::kFallbackSkill : kAttack,
            static_cast<unsigned>(b.chosenSkillId()));
        if (c.withAssist) {
            EXPECT_GT(helper->m_totalDamage, 0) << "the assist fighter struck";
            EXPECT_EQ(0, a->m_totalDamage);
            EXPECT_TRUE(helper->getBuffs().empty()) << "its buffs leave with it";
        } else if (c.effect == EffectGangAttack) {
            for (CCharacterData* f : b.team(0).m_roles) EXPECT_GT(f->m_totalDamage, 0);
        } else {
            EXPECT_GT(a->m_totalDamage, 0);
        }
        for (CCharacterData* f : b.team(0).m_roles) EXPECT_EQ(RolesActionIdle, f->m_state);
        EXPECT_EQ(StateActionStart, b.mainState()) << "the next actor's turn";
    }
}

class CutInView : public RecordingView {
  public:
    bool cutIn = true;
    std::vector<CCharacterData*> cutIns;
    int chanceCards = 0;
    std::vector<CCharacterData*> chanceEffects;
    bool showSuperSkill(CCharacterData* f) override {
        cutIns.push_back(f);
        return cutIn;
    }
    bool showChanceCard(int) override {
        ++chanceCards;
        return true;
    }
    void showChanceCardEffect(CCharacterData* f, int) override { chanceEffects.push_back(f); }
};

TEST_F(SkillExecution, TheSuperSkillWaitsForItsCutInUnlessTheFighterIsBadlyInjured) {
    addSkill(3028, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}});
    for (bool injured : {false, true}) {
        SCOPED_TRACE(injured);
        setup = FightSetup();
        setUpBattle(1, 1, 10);
        CutInView cut;
        BattlePorts ports;
        ports.view = &cut;
        ports.executor = &executor;
        FightController b(setup, ports);
        b.init(FightModeNormal);
        b.start();
        CCharacterData* a = b.team(0).m_roles[0];
        CCharacterData* e = b.team(1).m_roles[0];
        if (injured) a->appendBuff(effect({EffectBadlyInjury, 0, 10000, 2, ValueFlat, 0}).Get());
        b.setChosenSkillId(3028);
        executor.startDoingSkill(b, a, 3028);
        EXPECT_EQ(injured ? 0u : 1u, cut.cutIns.size());
        EXPECT_EQ(injured, e->getCurHp() < e->m_maxHp) << "no hit before the cut-in ends";
        b.onCutInComplete(a);
        EXPECT_LT(e->getCurHp(), e->m_maxHp);
    }
}

TEST_F(SkillExecution, OnlyATourBattleTakesTheChanceCardAndShowsItOnThePlayersLine) {
    struct Case {
        const char* name;
        int pveMode;
        int record;
        bool shown;
    } cases[] = {{"tour, attack", PveTour, 1, true},
                 {"tour, both", PveTour, 3, true},
                 {"tour, none", PveTour, 0, false},
                 {"tour, out of range", PveTour, 4, false},
                 {"campaign", PveCampaign, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup = FightSetup();
        setUpBattle(2, 1, 10);
        tw::Ref<CCharacterData> helper = fighter(1);
        helper->m_bAssist = true;
        setup.teams[0].push_back(helper);
        setup.pveMode = c.pveMode;
        int record = c.record;
        setup.chanceCardRecord = &record;
        CutInView cut;
        BattlePorts ports;
        ports.view = &cut;
        FightController b(setup, ports);
        b.init(FightModeNormal);
        b.start();
        EXPECT_EQ(c.shown ? 0 : c.record, record) << "taken only when shown";
        for (int i = 0; i < 1000 && b.mainState() != StateChanceCard && b.mainState() != StateActionStart;
             ++i)
            b.updateGame(1.0f / 60);
        EXPECT_EQ(c.shown ? StateChanceCard : StateActionStart, b.mainState());
        if (!c.shown) continue;
        b.onFrameEvent(nullptr, "begin");
        EXPECT_EQ(b.team(0).m_roles, cut.chanceEffects) << "the line only, not the assist";
        b.onChanceCardComplete();
        EXPECT_EQ(0, b.chanceCardKind());
        EXPECT_EQ(StateActionStart, b.mainState());
    }
}

TEST_F(SkillExecution, APayloadIsReadAnewWhenItsTextChangesInPlace) {
    FightController& b = heldAttackBattle();
    CCharacterData* a = b.team(0).m_roles[0];
    CCharacterData* e = b.team(1).m_roles[0];
    executor.startDoingSkill(b, a, static_cast<int>(kAttack));
    // One string, its text changed between the events: each event acts on the text it carries.
    std::string payload;
    struct Step {
        const char* text;
        bool hurts;
    } steps[] = {
        {R"({"eff":[{"type":"hit"}],"pad":"long enough to live outside the string"})", false},
        {R"({"eff":[{"type":"hurt","pe":25}],"pad":"long enough to live outside the string"})", true},
        {R"({"eff":[{"type":"hit"}],"pad":"long enough to live outside the string"})", false},
        {R"({"eff":[{"type":"hurt","pe":25}],"pad":"long enough to live outside the string"})", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        payload = s.text;
        const int before = e->getCurHp();
        b.onFrameEvent(a, payload);
        EXPECT_EQ(s.hurts, e->getCurHp() < before);
    }
}

TEST_F(SkillExecution, TheBlowAttackEntriesAreChosenAsTheSkillStarts) {
    // "eff" hits and applies the whole damage; "eff1" (the blow attack's) does nothing.
    const std::string payload =
        R"({"eff":[{"type":"hit"},{"type":"hurt","pe":0,"end":1}],"eff1":[{"type":"hurt","pe":0}]})";
    struct Case {
        const char* name;
        bool blowAtStart;
        bool damaged;
    } cases[] = {{"an attack buff gained during the skill does not switch", false, true},
                 {"one lost during the skill does not switch back", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FightController& b = heldAttackBattle();
        CCharacterData* a = b.team(0).m_roles[0];
        CCharacterData* e = b.team(1).m_roles[0];
        tw::Ref<CSkillEffect> attack = effect({EffectAttrPhyAttack, 0, 10000, 3, ValuePercent, 1000});
        if (c.blowAtStart) a->appendBuff(attack.Get());
        executor.startDoingSkill(b, a, static_cast<int>(kAttack));
        if (c.blowAtStart)
            a->clearBuff(BuffAll);
        else
            a->appendBuff(attack.Get());
        ASSERT_EQ(!c.blowAtStart, a->isBlowAtk());
        b.onFrameEvent(a, payload);
        EXPECT_EQ(c.damaged, e->getCurHp() < e->m_maxHp);
    }
}

TEST_F(SkillExecution, AFrameEventReadOnceActsAsItsText) {
    struct Case {
        const char* payload;
        BattleFrameEvent::Kind kind;
        bool damages;
    } cases[] = {
        {R"({"eff":[{"type":"hit"},{"type":"hurt","pe":0,"end":1}]})", BattleFrameEvent::Timeline, true},
        {R"({"eff":[{"type":"hit"}],"eff1":[{"type":"hurt","pe":0,"end":1}]})", BattleFrameEvent::Timeline,
         false},
        {"buff", BattleFrameEvent::Buff, false},
        {"begin", BattleFrameEvent::ChanceCard, false},
        {"", BattleFrameEvent::Ignored, false},
        {"hit", BattleFrameEvent::Ignored, false},
        {"{not json", BattleFrameEvent::Ignored, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const std::string payload = c.payload;  // outlives both battles, as an armature's text does
        // What the event leaves: the target's hit points and the draws it made.
        int hp[2], draws[2], maxHp = 0;
        for (int resolved = 0; resolved < 2; ++resolved) {
            TearDown();
            SetUp();
            FightController& b = heldAttackBattle();
            CCharacterData* a = b.team(0).m_roles[0];
            CCharacterData* e = b.team(1).m_roles[0];
            executor.startDoingSkill(b, a, static_cast<int>(kAttack));
            const int before = BattleRandom::shared().getRandCount();
            if (resolved) {
                const BattleFrameEvent event = b.resolveFrameEvent(payload);
                EXPECT_EQ(c.kind, event.kind);
                EXPECT_EQ(&payload, event.text);
                b.onFrameEvent(a, event);
            } else {
                b.onFrameEvent(a, payload);
            }
            hp[resolved] = e->getCurHp();
            maxHp = e->m_maxHp;
            draws[resolved] = BattleRandom::shared().getRandCount() - before;
        }
        EXPECT_EQ(c.damages, hp[1] < maxHp);
        EXPECT_EQ(hp[0], hp[1]);
        EXPECT_EQ(draws[0], draws[1]);
    }
}

// Each skill plays its own card's movement, and only that movement's end ends it, however the
// skills before it were played.
TEST_F(SkillExecution, EachSkillPlaysAndEndsOnItsOwnMovement) {
    tables.m_skills.clear();
    const char* actions[] = {"skill-1", "skill-2", "s"};  // "s": too short to name a movement
    for (unsigned i = 0; i < 3; ++i)
        addSkill(kAttack + i, SkillActive, TargetAllEnemies, {{EffectDamage, 0, 10000, 0, ValuePercent, 10000}})
            ->m_action = actions[i];
    setUpBattle(1, 1, 10);
    RecordingAnimator animator;
    FightController& b = make(FightModeNormal, &executor, &animator);
    b.start();
    CCharacterData* a = b.team(0).m_roles[0];
    struct Case {
        unsigned skill;
        const char* movement;
        const char* other;  // a movement whose end is not the skill's
    } cases[] = {
        {kAttack, "skill-1", "skill-2"},
        {kAttack + 1, "skill-2", "skill-1"},
        {kAttack + 2, "", "skill-2"},
        {kAttack, "skill-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        animator.played.clear();
        executor.startDoingSkill(b, a, static_cast<int>(c.skill));
        ASSERT_FALSE(animator.played.empty());
        EXPECT_EQ(movementCode(c.movement), animator.played.front());
        EXPECT_FALSE(executor.onMovementComplete(b, a, movementCode(c.other)));
        EXPECT_TRUE(executor.onMovementComplete(b, a, movementCode(c.movement)));
    }
}

}  // namespace
