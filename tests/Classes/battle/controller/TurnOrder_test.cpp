// Who acts next, where rounds end, what a played card costs and burns, and how a battle ends.
#include <gtest/gtest.h>

#include <functional>

#include "ControllerFixture.h"

namespace {

class TurnOrder : public ControllerFixture {
  protected:
    // The actors in the order their actions start: (side, seat, round at that start).
    struct Start {
        int side, seat, round;
        bool operator==(const Start& o) const { return side == o.side && seat == o.seat && round == o.round; }
    };
    std::vector<Start> collectStarts(size_t count) {
        std::vector<Start> starts;
        int seen = 0;
        runUntil([&] {
            int n = static_cast<int>(view.states.size());
            for (; seen < n; ++seen) {
                if (view.states[static_cast<size_t>(seen)] != StateActionStart) continue;
                CCharacterData* a = battle->actor();
                starts.push_back(Start{a->m_side, a->m_seat, battle->round()});
            }
            return starts.size() >= count || battle->winner() >= 0;
        });
        return starts;
    }
};

TEST_F(TurnOrder, SidesAlternateAndTheRoundEndsWhenTheOpeningSideComesBack) {
    setUpBattle(3, 1, 40);
    FightController::setAutoFlag(true);
    make().start();
    std::vector<Start> starts = collectStarts(9);
    // A1 B1 A2 B1 A3 B1, then the turn is back with side 0 and every living fighter has acted.
    std::vector<Start> expected = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 2, 0},
                                   {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    EXPECT_EQ(expected, starts);
    EXPECT_EQ(-1, battle->winner());
}

TEST_F(TurnOrder, DeadFightersAreSkippedAndTheRoundWaitsOnlyForTheLiving) {
    setUpBattle(3, 2, 40);
    setup.teams[0][1]->setCurHp(0);
    setup.teams[1][0]->setCurHp(0);
    FightController::setAutoFlag(true);
    make().start();
    std::vector<Start> expected = {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(expected, collectStarts(5));
}

// The next actor of a line is its first living seat after the cursor, round the line once; a line
// with nobody alive keeps its cursor.
TEST_F(TurnOrder, TheNextActorIsTheFirstLivingSeatAfterTheCursorRoundTheLine) {
    struct Case {
        const char* what;
        int cursor;
        bool dead[3];
        int next;
    } cases[] = {{"the seat after", 0, {false, false, false}, 1},
                 {"the last seat", 1, {false, false, false}, 2},
                 {"back to the first", 2, {false, false, false}, 0},
                 {"past a dead first", 2, {true, false, false}, 1},
                 {"past a dead last", 1, {false, false, true}, 0},
                 {"the cursor's own seat", 0, {false, true, true}, 0},
                 {"before the line", -1, {true, false, false}, 1},
                 {"past the line", 4, {false, false, false}, 2},
                 {"nobody alive", 1, {true, true, true}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        setUpBattle(1, 3, 10);
        FightController& b = make();
        b.start();
        __CBattleTeam& line = b.team(1);
        ASSERT_EQ(3u, line.m_roles.size());
        for (size_t i = 0; i < 3; ++i)
            if (c.dead[i]) line.m_roles[i]->setCurHp(0);
        line.m_cursor = c.cursor;
        EXPECT_EQ(1, b.getNextActor(0));
        EXPECT_EQ(c.next, line.m_cursor);
    }
}

TEST_F(TurnOrder, PlayingAnOffsetPaysItsCostAndBurnsTheCardsPassedOver) {
    levelRow(0)->m_attrs[ProActionSt] = 1000;  // three fighters: 3000 to start with
    levelRow(0)->m_attrs[ProActionMax] = 4000;
    setUpBattle(3, 1, 40);
    FightController& b = make();
    b.start();
    ASSERT_TRUE(runUntil([&] { return b.mainState() == StatePlayerTurn; }));
    ASSERT_EQ(3000, b.team(0).m_actionPower);
    EXPECT_FALSE(b.playCard(40)) << "past the end of the deck";
    ASSERT_TRUE(b.playCard(2));
    ASSERT_TRUE(runUntil([&] { return b.currentSide() == 1; }));
    EXPECT_EQ(1000, b.team(0).m_actionPower);
    EXPECT_EQ(3, b.freeIndex());
    EXPECT_EQ(37, b.cardsLeft());
    ASSERT_EQ(1u, b.record().size());
    EXPECT_EQ((FightData{0, 0, 2}), b.record()[0]);
    EXPECT_EQ(b.record(), b.waveRecord(0));
    EXPECT_EQ(1, b.cardUse().getUseCardCount(kCard, 0));
    EXPECT_EQ(0, b.cardUse().getUseCardCount(kCard, 1));
}

// The rows of the cards played are kept from battle to battle: each battle must still play the
// row of the tables in use, whether a card was unknown before, added since, or the tables changed.
TEST_F(TurnOrder, EachBattlePlaysTheCardRowOfTheTablesInUse) {
    constexpr unsigned kLateCard = 3777;
    struct RowSeen : ISkillExecutor {
        std::vector<const CSkill*> rows;
        void startDoingSkill(FightController& b, CCharacterData* actor, int skillId) override {
            rows.push_back(b.skillRow(skillId));
            b.doActionEnd(actor, true);
        }
    } executor;
    MemoryBattleTables other = tables;  // the same rows but the late card's own
    tw::Ref<CSkill> otherRow(new CSkill());
    otherRow->m_id = kLateCard;
    otherRow->m_targetType = TargetOneEnemy;
    other.m_skills.push_back(otherRow);

    setUpBattle(1, 1, 40);
    setup.deck.assign(40, static_cast<int>(kLateCard));
    FightController::setAutoFlag(true);
    const CSkill* added = nullptr;
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<const CSkill*()> expected;  // null: the card is unknown and passes
    } cases[] = {
        {"unknown card", [] {}, [] { return nullptr; }},
        {"card added since", [&] { added = addSkill(kLateCard, SkillActive, TargetOneEnemy, {}); },
         [&] { return added; }},
        {"other tables", [&] { BattleTables::set(&other); }, [&] { return otherRow.Get(); }},
        {"back to the first tables", [&] { BattleTables::set(&tables); }, [&] { return added; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        executor.rows.clear();
        FightController& b = make(FightModeNormal, &executor);
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.currentSide() == 1; }));
        const CSkill* expected = c.expected();
        EXPECT_EQ(expected ? 1 : 0, b.cardUse().getUseCardCount(kLateCard, 0));
        if (expected) {
            ASSERT_EQ(1u, executor.rows.size());
            EXPECT_EQ(expected, executor.rows[0]);
        } else {
            EXPECT_TRUE(executor.rows.empty());
        }
    }
}

// Cards whose ids lie a whole multiple of the kept rows' room apart may share a kept place: each
// must still play its own row, however the cards of a strip follow each other.
TEST_F(TurnOrder, CardsWhoseKeptPlacesCoincidePlayTheirOwnRows) {
    struct RowSeen : ISkillExecutor {
        std::vector<std::pair<int, const CSkill*>> played;
        void startDoingSkill(FightController& b, CCharacterData* actor, int skillId) override {
            played.emplace_back(skillId, b.skillRow(skillId));
            b.doActionEnd(actor, true);
        }
    } executor;
    const int ids[] = {3801, 3801 + 64, 3801 + 128, 3802};
    for (int id : ids) addSkill(static_cast<unsigned>(id), SkillActive, TargetOneEnemy, {});
    setUpBattle(1, 1, 40);
    setup.deck.clear();
    for (int i = 0; i < 40; ++i) setup.deck.push_back(ids[(i * 3 + i / 4) % 4]);
    FightController::setAutoFlag(true);
    FightController& b = make(FightModeNormal, &executor);
    b.start();
    ASSERT_TRUE(runUntil([&] { return executor.played.size() >= 12 || b.winner() >= 0; }));
    ASSERT_GE(executor.played.size(), 12u);
    for (const auto& p : executor.played) {
        ASSERT_TRUE(p.second) << p.first;
        EXPECT_EQ(static_cast<unsigned>(p.first), p.second->m_id);
    }
}

TEST_F(TurnOrder, AStunnedActorRecordsItsTurnAndPassesWithoutACard) {
    setUpBattle(1, 1, 40);
    tw::Ref<CSkillEffect> stun = effect({EffectStun, 0, 10000, 5, ValueFlat, 0});
    setup.teams[0][0]->appendBuff(stun.Get());
    FightController::setAutoFlag(true);
    FightController& b = make();
    b.start();
    ASSERT_TRUE(runUntil([&] { return b.currentSide() == 1 && b.mainState() == StateActionStart; }));
    ASSERT_EQ(1u, b.record().size());
    EXPECT_EQ((FightData{0, 0, 0}), b.record()[0]);
    EXPECT_EQ(0, b.freeIndex());
    EXPECT_EQ(0, b.cardUse().getUseCardCount(kCard, 0));
}

TEST_F(TurnOrder, UsingUpTheStripGivesTheBattleToSideOne) {
    setUpBattle(2, 2, 3);
    FightController::setAutoFlag(true);
    FightController& b = make();
    b.start();
    ASSERT_TRUE(runUntil([&] { return b.winner() >= 0 && b.mainState() == StateReport; }));
    EXPECT_EQ(1, b.winner());
    EXPECT_EQ(3, b.freeIndex());
    EXPECT_EQ(1, network.pveEnds);
    EXPECT_EQ(nullptr, FightController::getInstance()) << "the battle is over";
}

// Both lines down in one action (the striker felled by a rebound as its target falls): the side
// that acted wins, as every end of a live match and the server's re-check decide it.
TEST_F(TurnOrder, AMutualWipeOutGoesToTheSideThatActed) {
    for (int acting : {0, 1}) {
        SCOPED_TRACE(acting);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 10);
        FightController::setAutoFlag(true);
        FightController& b = make();
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.currentSide() == acting && b.mainState() == StateActionStart; }));
        for (int side = 0; side < 2; ++side) {
            CCharacterData* f = b.team(side).m_roles[0];
            f->addHp(-f->getCurHp());
        }
        EXPECT_EQ(b.isTurnEnd(), acting);
        FightController::setAutoFlag(false);
    }
}

TEST_F(TurnOrder, TheLastEnemyDownEndsTheBattleOrBringsTheNextWave) {
    struct Case {
        int waves;
        int winner;
        int endState;
    } cases[] = {{1, 0, StateReport}, {2, 0, StateActionStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waves);
        TearDown();
        SetUp();
        setUpBattle(1, 1, 40);
        setup.waveCount = c.waves;
        setup.nextWave = [this](unsigned wave, CCharacterData::Team& enemies) {
            EXPECT_EQ(1u, wave);
            enemies.push_back(fighter(2, 0, 1));
            return true;
        };
        KillFirstEnemy killer;
        FightController::setAutoFlag(true);
        FightController& b = make(FightModeNormal, &killer);
        b.start();
        ASSERT_TRUE(runUntil([&] { return b.mainState() == c.endState && b.wave() == c.waves - 1; }));
        EXPECT_EQ(c.winner, b.winner());
        EXPECT_EQ(static_cast<int>(setup.teams[1][0]->m_heroId), b.firstEnemyKilled());
        if (c.waves > 1) {
            EXPECT_TRUE(view.entered(StateWaveCleared));
            EXPECT_TRUE(view.entered(StateWaveEntry));
            EXPECT_FALSE(b.team(1).m_roles[0]->isDead()) << "the new wave stands";
        }
        battle.reset();
    }
}

}  // namespace
