// A battle controller over in-memory tables, with a view and a network that record what they hear.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Classes/battle/controller/FightController.h"
#include "tests/Classes/battle/model/BattleFixture.h"

class RecordingView : public IBattleView {
  public:
    std::vector<int> states;
    int results = 0;
    bool acceptDialog = true;
    std::vector<std::string> dialogs;
    void onStateEntered(int state) override { states.push_back(state); }
    uint32_t watched = ~uint32_t{0};
    uint32_t statesWatched() const override { return watched; }
    bool clock = true;
    bool showsClock() const override { return clock; }
    bool showDialog(const std::string& text) override {
        dialogs.push_back(text);
        return acceptDialog;
    }
    void showResult(bool) override { ++results; }
    bool acceptUnlock = true;
    std::vector<unsigned> unlocks;
    bool showCardUnlock(unsigned card) override {
        unlocks.push_back(card);
        return acceptUnlock;
    }
    std::vector<int> times;  // every turn clock shown
    void setTime(int seconds) override { times.push_back(seconds); }
    bool touching = false;  // the player holds the strip when the turn runs out
    bool releaseStripTouch() override { return touching; }
    bool entered(int state) const {
        for (int s : states)
            if (s == state) return true;
        return false;
    }
};

class RecordingNetwork : public IBattleNetwork {
  public:
    int pveEnds = 0;
    std::vector<PveEndReport> reports;
    std::vector<std::pair<int, int>> actions;
    void reqPveEnd(const PveEndReport& report) override {
        ++pveEnds;
        reports.push_back(report);
    }
    std::vector<PvpActionData> actionData;
    void reqPvpAction(int offset, int flag, const PvpActionData& data) override {
        actions.emplace_back(offset, flag);
        actionData.push_back(data);
    }
};

// Kills the first living enemy with each card (of `side` only, when given), counting the damage.
struct KillFirstEnemy : ISkillExecutor {
    int side = -1;
    void startDoingSkill(FightController& b, CCharacterData* actor, int) override {
        for (CCharacterData* e : b.team(1 - actor->m_side).m_roles) {
            if (side >= 0 && actor->m_side != side) break;
            if (e->isDead()) continue;
            actor->m_totalDamage += e->getCurHp();
            e->addHp(-e->getCurHp());
            actor->m_targets.push_back(e);
            break;
        }
        b.doActionEnd(actor, true);
    }
};

class ControllerFixture : public BattleFixture {
  protected:
    static constexpr unsigned kCard = 3001;

    // Also called again by the table-driven tests between their cases: everything starts afresh.
    void SetUp() override {
        tables = MemoryBattleTables();
        trace.clear();
        setup = FightSetup();
        ownRecord.clear();
        view = RecordingView();
        network = RecordingNetwork();
        BattleFixture::SetUp();
        FightController::setAutoFlag(false);
        levelRow(0)->m_attrs[ProHp] = 1000;
        addHero(1);
        addHero(2);
        addHero(500);
        addSkill(kCard, SkillActive, TargetOneEnemy, {});
    }
    // Level-0 attributes for battles played to their end: a few rounds long, with criticals,
    // blocks and action power enough for every card.
    void useFullBattleStats() {
        CRoleLevelData* row = levelRow(0);
        row->m_attrs[ProHp] = 2000;
        row->m_attrs[ProPhyAttack] = 260;
        row->m_attrs[ProMagAttack] = 240;
        row->m_attrs[ProPhyDef] = 40;
        row->m_attrs[ProMagDef] = 40;
        row->m_attrs[ProCri] = 1500;
        row->m_attrs[ProCriDam] = 15000;
        row->m_attrs[ProBlock] = 1200;
        row->m_attrs[ProActionSt] = 1000;
        row->m_attrs[ProActionMax] = 4000;
        row->m_attrs[ProActionRe] = 800;
    }
    void TearDown() override {
        battle.reset();
        FightController::setAutoFlag(false);
        BattleFixture::TearDown();
    }

    // Side 0 gets `own` fighters of hero 1, side 1 `enemies` of `enemyHero`; the deck `cards` cards.
    void setUpBattle(int own, int enemies, int cards, unsigned enemyHero = 2) {
        for (int i = 0; i < own; ++i) setup.teams[0].push_back(fighter(1));
        for (int i = 0; i < enemies; ++i) setup.teams[1].push_back(fighter(enemyHero, 0, 1));
        setup.deck.assign(static_cast<size_t>(cards), static_cast<int>(kCard));
        setup.ownRecord = &ownRecord;
    }

    FightController& make(FightSceneMode mode = FightModeNormal, ISkillExecutor* executor = nullptr,
                          IFighterAnimator* animator = nullptr) {
        BattlePorts ports;
        ports.view = &view;
        ports.network = &network;
        ports.executor = executor;
        ports.animator = animator;
        battle.reset(new FightController(setup, ports));
        battle->init(mode);
        return *battle;
    }

    // Steps frames of dt until the predicate holds or the frames run out; true when it held.
    template <class Pred>
    bool runUntil(Pred pred, int frames = 20000, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            battle->updateGame(dt);
        }
        return pred();
    }

    FightSetup setup;
    std::vector<FightData> ownRecord;
    RecordingView view;
    RecordingNetwork network;
    std::unique_ptr<FightController> battle;
};
