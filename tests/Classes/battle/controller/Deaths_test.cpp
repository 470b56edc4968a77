// What the end of an action does with the fighters that fell, and the line shuffle's draws.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ControllerFixture.h"

namespace {

using Deaths = ControllerFixture;

// Checks how the controller settles fallen fighters when an action ends, and how it reorders a
// side's line. No skill is cast: each test starts a small battle, sets hit points, outcomes and
// targets by hand, and calls the one controller step under test. The results are read from the
// fighters, from an animator that logs its plays, or from the trace of random draws.
TEST_F(Deaths, EachDeathOutcomeAsTheActionEnds) {
    struct Case {
        const char* name;
        int outcome;
        // The outcome value 5000 counts in ten-thousandths, so a rebirth from 1000 maximum hit
        // points gives 1000 * 5000 / 10000 = 500. DeathNoDie leaves 1 whatever that value is.
        int hpAfter;
        int kills;
        bool handled;
    } cases[] = {{"survives", DeathNoDie, 1, 0, false},
                 {"reborn", DeathReborn, 500, 0, false},
                 {"dead", DeathDead, 0, 1, true},
                 {"replaced", DeathReplaced, 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TearDown goes first because it releases the old battle before SetUp resets the setup,
        // view and network that battle was built on.
        TearDown();
        SetUp();
        setUpBattle(1, 3, 10);
        FightController& b = make();
        b.start();
        CCharacterData* actor = b.team(0).m_roles[0];
        // Seat 2 tells a recorded slot apart from a plain zero, and the two enemies left standing
        // keep the battle undecided.
        CCharacterData* victim = b.team(1).m_roles[2];
        // Gives the victim something to lose; otherwise its buff list would be empty in the cases
        // that expect it to be kept as well.
        tw::Ref<CSkillEffect> buff = effect({EffectAttrPhyDef, 0, 10000, 3, ValueFlat, 10});
        victim->appendBuff(buff.Get());
        victim->setCurHp(0);
        victim->m_deathOutcome = c.outcome;
        victim->m_outcomeValue = 5000;
        actor->m_targets = {victim};
        b.doActionEnd(actor, false);
        EXPECT_EQ(c.hpAfter, victim->getCurHp());
        EXPECT_EQ(c.kills, actor->m_kills);
        EXPECT_EQ(c.kills > 0, actor->m_bKill);
        if (c.kills > 0) {
            EXPECT_EQ(2, b.lastKilledSlot()) << "the victim's seat";
        }
        // This is a hero id rather than a seat: 2 here after a real death, and 0 while no enemy
        // has fallen.
        EXPECT_EQ(c.kills > 0 ? static_cast<int>(victim->m_heroId) : 0, b.firstEnemyKilled());
        EXPECT_EQ(c.handled, victim->m_bDeathHandled);
        EXPECT_EQ(c.handled, victim->getBuffs().empty()) << "a real death clears the buffs";
        EXPECT_TRUE(actor->m_targets.empty());
        // A second end of action processes the same death no more.
        actor->m_targets = {victim};
        // The first call emptied the target list, hence the refill above. A death counted twice
        // would raise the kills from 1 to 2.
        b.doActionEnd(actor, false);
        EXPECT_EQ(c.kills, actor->m_kills);
        EXPECT_EQ(-1, b.winner());
    }
}

// What the fighters of an action's end play, in order.
struct PlayLog : IFighterAnimator {
    // Fighters are logged by pointer, so two fighters of the same hero stay distinct in the
    // comparison.
    std::vector<std::pair<CCharacterData*, FighterMovement>> plays;
    bool play(CCharacterData* f, FighterMovement m, int) override {
        plays.emplace_back(f, m);
        return false;  // no movement: nothing waits for an end
    }
};

TEST_F(Deaths, TheTargetsAroundTheDeathsStandInTheirOrder) {
    // Targets by enemy seat: -1 - seat falls as the action ends, 10 + seat is busy, kSelf the
    // actor itself.
    constexpr int kSelf = 20;
    struct Case {
        const char* name;
        // The order matters: {-1, 2, -2} means seats 0, 2, 1, and the plays are expected in that
        // order, not by seat.
        std::vector<int> targets;
        int kills;
    } cases[] = {{"none falls", {0, 1, 2}, 0},
                 {"the first falls", {-1, 1, 2}, 1},
                 {"one between", {0, -2, 2}, 1},
                 {"the last falls", {0, 1, -3}, 1},
                 {"two apart", {-1, 2, -2}, 2},
                 {"a busy one stays as it is", {10, -2, 2}, 1},
                 {"the actor among them", {0, kSelf, 2}, 0},
                 {"the actor before a death", {kSelf, -2}, 1},
                 {"the actor after a death", {-1, kSelf}, 1},
                 {"the actor alone", {kSelf}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setUpBattle(1, 3, 10);
        PlayLog animator;
        FightController& b = make(FightModeNormal, nullptr, &animator);
        b.start();
        CCharacterData* actor = b.team(0).m_roles[0];
        std::vector<std::pair<CCharacterData*, FighterMovement>> expected;
        actor->m_targets.clear();
        bool listed = false;
        for (int t : c.targets) {
            // Tested before the decoding below, which would otherwise read 20 as a busy fighter in
            // seat 0.
            if (t == kSelf) {
                listed = true;
                expected.emplace_back(actor, MoveNormal);
                actor->m_targets.push_back(actor);
                continue;
            }
            // For example, -2 gives 2 - 1 = seat 1, 10 gives 10 % 10 = seat 0, and 2 stays seat 2.
            // The offset of one lets seat 0 have a negative code.
            CCharacterData* f = b.team(1).m_roles[static_cast<size_t>(t < 0 ? -t - 1 : t % 10)];
            if (t < 0) {
                f->setCurHp(0);
                f->m_deathOutcome = DeathDead;
                expected.emplace_back(f, MoveDead);
            } else if (t >= 10) {
                // Nothing is added to the expected plays here: a busy fighter is still a target
                // but must not be given a new movement.
                f->m_state = RolesActionReviving;
            } else {
                expected.emplace_back(f, MoveNormal);
            }
            actor->m_targets.push_back(f);
        }
        // An actor not among its targets stands last; one among them stands in its place alone.
        if (!listed) expected.emplace_back(actor, MoveNormal);
        // Drops whatever was played while the battle started, leaving only the plays of this
        // action's end.
        animator.plays.clear();
        b.doActionEnd(actor, false);
        // Comparing the whole list catches a missing or repeated play as well as a wrong order.
        EXPECT_EQ(expected, animator.plays);
        EXPECT_EQ(c.kills, actor->m_kills);
        EXPECT_EQ(c.kills > 0, actor->m_bKill);
    }
}

TEST_F(Deaths, TheLineShuffleDrawsOncePerFighterAndSwapsAsDrawn) {
    setUpBattle(1, 3, 10);
    FightController& b = make();
    b.start();
    // A copy of the order before the shuffle, on which the traced draws are replayed by hand.
    std::vector<CCharacterData*> line = b.team(1).m_roles;
    // With the draws of the battle's start gone, entry i of the trace belongs to position i of the
    // line.
    trace.clear();
    b.swapRolesLine(1);
    // Stops the test here on a wrong count, since the loop below reads three trace entries.
    ASSERT_EQ(3, draws());
    for (int i = 0; i < 3; ++i) {
        // The bound stays at the full line length for each position instead of shrinking as the
        // shuffle advances.
        EXPECT_EQ(3, std::get<1>(trace[static_cast<size_t>(i)]));
        // Draws of 2, 0, 1 on A B C give C B A, then B C A, then B A C.
        std::swap(line[static_cast<size_t>(i)],
                  line[static_cast<size_t>(std::get<2>(trace[static_cast<size_t>(i)]))]);
    }
    EXPECT_EQ(line, b.team(1).m_roles);
    // Moving the pointers is not enough: each fighter's own seat number must follow its new
    // position.
    for (int seat = 0; seat < 3; ++seat)
        EXPECT_EQ(seat, b.team(1).m_roles[static_cast<size_t>(seat)]->m_seat);
}

}  // namespace
