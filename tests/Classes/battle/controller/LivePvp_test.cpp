// A live battle between two controllers, each seeing itself as side 0, joined by a relay that plays
// the server: it numbers the actions, answers the sender, forwards the action to the other end and
// sends both the next turn. Each end keeps its own copy of the shared battle sequence.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/battle/controller/runner/TimelineAnimator.h"
#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "Classes/battle/model/BattleRandom.h"
#include "ControllerFixture.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/support/SampleFighterArmature.h"

namespace {

// Action power and hit points of both sides when an action starts.
struct Held {
    int actionPower[2] = {0, 0};
    std::vector<int> hp[2];
    // The same battle seen from the other end.
    Held mirrored() const {
        Held m;
        for (int s = 0; s < 2; ++s) {
            m.actionPower[s] = actionPower[1 - s];
            m.hp[s] = hp[1 - s];
        }
        return m;
    }
    bool operator==(const Held& o) const {
        return actionPower[0] == o.actionPower[0] && actionPower[1] == o.actionPower[1] && hp[0] == o.hp[0] &&
               hp[1] == o.hp[1];
    }
};

struct Sent {
    int offset;
    int flag;
    PvpActionData data;
};

// One end: its controller, its ports and its copy of the battle sequence.
class End : public IBattleNetwork, public IBattleView {
  public:
    End(FightSetup s, bool automatic) : setup(std::move(s)), automatic(automatic) {
        rnd.setSeed(setup.seed, false);
        animator.reset(
            new TimelineAnimator([](const CCharacterData*) { return std::string("battle_fighter"); }));
    }
    ~End() override {
        if (battle) activate();
        battle.reset();
    }
    void begin() {
        BattlePorts ports;
        ports.view = this;
        ports.network = this;
        ports.animator = animator.get();
        ports.executor = &executor;
        battle.reset(new FightController(setup, ports));
        animator->setSinks(
            [this](CCharacterData* f, const std::string& p) { battle->onFrameEvent(f, p); },
            [this](CCharacterData* f, FighterMovement m) { battle->onMovementComplete(f, m); });
        activate();
        battle->init(FightModePvp);
        battle->start();
        deactivate();
    }
    // The process has one battle sequence and one scene: the end that runs borrows them.
    void activate() {
        IFightScene::setInstance(battle.get());
        FightController::setAutoFlag(automatic);
        BattleRandom::shared() = rnd;
    }
    void deactivate() { rnd = BattleRandom::shared(); }
    template <class Fn>
    void with(Fn fn) {
        activate();
        fn(*battle);
        deactivate();
    }
    void step(float dt) {
        with([&](FightController& b) {
            if (b.mainState() == StatePlayerTurn && answered < playerTurns) {
                ++answered;
                size_t turn = static_cast<size_t>(answered - 1);
                if (b.playCard(turn < script.size() ? script[turn] : 0)) return;
            }
            b.updateGame(dt);
            animator->advance(dt);
        });
    }
    Held held() const {
        Held h;
        for (int s = 0; s < 2; ++s) {
            h.actionPower[s] = battle->teams()[s].m_actionPower;
            for (const CCharacterData* f : battle->teams()[s].m_roles) h.hp[s].push_back(f->getCurHp());
        }
        return h;
    }

    // IBattleNetwork
    void reqPvpAction(int offset, int flag, const PvpActionData& data) override {
        sent.push_back({offset, flag, data});
    }
    void reqPvpSynInfo() override { ++syncRequests; }
    // IBattleView
    void onStateEntered(int state) override {
        if (state == StateActionStart) {
            atStart = true;
            starts.push_back(held());
        }
        if (state == StatePlayerTurn) ++playerTurns;
        if (state == StatePvpResync) ++resyncs;
    }
    void showOutOfSync(int, const char*) override { ++outOfSync; }

    FightSetup setup;
    bool automatic;
    std::vector<int> script;  // the card offsets of the player's turns
    BattleRandom rnd;
    std::unique_ptr<TimelineAnimator> animator;
    TimelineSkillExecutor executor;
    std::unique_ptr<FightController> battle;
    std::vector<Sent> sent;
    size_t relayed = 0;
    std::vector<Held> starts;
    bool atStart = false;
    int playerTurns = 0, answered = 0, outOfSync = 0, syncRequests = 0, resyncs = 0;
    bool ended = false;
    PvpActionData endData;
};

class LivePvp : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        useFullBattleStats();
        tables.m_skills.clear();
        addSkill(kCard, SkillActive, TargetOneEnemy, {{EffectDamage, 0, 10000, 0, ValuePercent, 12000}})
            ->m_action = "attack-1";
        addSkill(3002, SkillActive, TargetActor, {{EffectAttrPhyDef, 0, 10000, 2, ValuePercent, 2000}})
            ->m_action = "skill-1";
        addSkill(3003, SkillActive, TargetAllEnemies, {{EffectDamage, 0, 10000, 0, ValuePercent, 6000}})
            ->m_action = "skill-1";
        std::string error;
        ASSERT_TRUE(samplepaths::registerSampleFighterArmature(&error)) << error;
    }
    void TearDown() override {
        a.reset();
        b.reset();
        IFightScene::setInstance(nullptr);
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("battle_fighter.csb");
        ControllerFixture::TearDown();
    }

    // Player A (heroes 1) opens; player B (heroes 2) sees the same battle mirrored.
    FightSetup sideOf(unsigned own, unsigned other, int firstSide) {
        FightSetup s;
        for (int i = 0; i < 3; ++i) s.teams[0].push_back(fighter(own));
        for (int i = 0; i < 3; ++i) s.teams[1].push_back(fighter(other, 0, 1));
        const int cards[] = {3001, 3003, 3001, 3002, 3001, 3001, 3003};
        for (int i = 0; i < 80; ++i) s.deck.push_back(cards[i % 7]);
        s.seed = 77;
        s.firstSide = firstSide;
        return s;
    }
    void begin() {
        a.reset(new End(sideOf(1, 2, 0), false));
        a->script = {1, 0, 2, 0, 1, 3, 0, 2, 1, 0};
        b.reset(new End(sideOf(2, 1, 1), true));
        a->begin();
        b->begin();
    }

    // Answers the sender and forwards its card actions; notes the end actions.
    void relay(End& from, End& to) {
        while (from.relayed < from.sent.size()) {
            const Sent& s = from.sent[from.relayed++];
            if (s.flag == FightController::kPvpEnd) {
                from.ended = true;
                from.endData = s.data;
                continue;
            }
            if (s.flag != FightController::kPvpCard) continue;
            ++actionNumber;
            PvpAction action;
            action.cardOffset = s.offset;
            action.cardsLeft = from.battle->cardsLeft();
            from.with([&](FightController& c) { c.onOwnActionAnswer(0, action); });
            to.with([&](FightController& c) { c.onRemoteAction(action); });
        }
    }

    // The next turn for `to`, from what the other end holds.
    void nextTurn(End& to, const End& other) {
        Held h = other.held().mirrored();
        PvpTurnRecord r;
        r.actionNumber = actionNumber;
        for (int s = 0; s < 2; ++s) {
            r.actionPower[s] = h.actionPower[s];
            r.hp[s] = h.hp[s];
        }
        r.turnSeconds = 20;
        to.with([&](FightController& c) { c.onNextTurn(r); });
    }

    // Steps both ends until each starts its next action or has ended, then sends the next turn.
    // False when the frames run out.
    bool toNextTurn() {
        for (int frame = 0; frame < 200000; ++frame) {
            bool aWaits = a->atStart || a->ended, bWaits = b->atStart || b->ended;
            if (aWaits && bWaits) break;
            if (!aWaits) a->step(1.0f / 60);
            relay(*a, *b);
            if (!bWaits) b->step(1.0f / 60);
            relay(*b, *a);
        }
        if (!((a->atStart || a->ended) && (b->atStart || b->ended))) return false;
        if (a->atStart && b->atStart) {
            nextTurn(*a, *b);
            nextTurn(*b, *a);
        }
        a->atStart = b->atStart = false;
        return true;
    }

    // The rebuild of one end from a snapshot, as the application makes it: fresh fighters with the
    // state's hit points, flags and buffs.
    PvpResync resyncFrom(const PvpSnapshot& state, const End& source, bool mirror) {
        PvpResync r;
        r.state = state;
        if (mirror) {
            std::swap(r.state.sides[0], r.state.sides[1]);
            r.state.sideOneActing = !state.sideOneActing;
        }
        for (int s = 0; s < 2; ++s)
            for (const PvpSnapshot::Fighter& f : r.state.sides[s].fighters) {
                tw::Ref<CCharacterData> c = fighter(f.heroId, 0, s);
                c->m_bAssist = f.assist;
                r.teams[s].push_back(c);
            }
        const FightController& c = *source.battle;
        r.deck.assign(c.deck().begin() + c.freeIndex(), c.deck().end());
        r.cardsLeft = c.cardsLeft();
        r.openSide = mirror ? 1 - c.openingSide() : c.openingSide();
        r.seed = source.setup.seed;
        r.secondsLeft = 20;
        return r;
    }

    // Plays the battle to its end; at the start of action `resyncAt` both ends are rebuilt from A's
    // snapshot. Checks at every turn that both ends hold the same.
    void play(int resyncAt = -1) {
        begin();
        for (int turn = 0; turn < 2000 && !(a->ended && b->ended); ++turn) {
            ASSERT_TRUE(toNextTurn()) << "turn " << turn;
            if (turn == resyncAt && !a->ended) {
                PvpSnapshot state;
                a->with([&](FightController& c) { state = c.pvpSnapshot(); });
                PvpResync forA = resyncFrom(state, *a, false), forB = resyncFrom(state, *a, true);
                a->with([&](FightController& c) { c.synPvpInfo(forA); });
                b->with([&](FightController& c) { c.synPvpInfo(forB); });
            }
        }
        ASSERT_TRUE(a->ended && b->ended);
    }

    std::unique_ptr<End> a, b;
    int actionNumber = 0;
};

void expectBothEndsAgree(const End& a, const End& b) {
    ASSERT_EQ(a.starts.size(), b.starts.size());
    for (size_t i = 0; i < a.starts.size(); ++i)
        EXPECT_EQ(a.starts[i], b.starts[i].mirrored()) << "action " << i;
    EXPECT_EQ(0, a.outOfSync);
    EXPECT_EQ(0, b.outOfSync);
    EXPECT_EQ(a.battle->winner(), 1 - b.battle->winner());
    ASSERT_EQ(a.endData.sides.size(), b.endData.sides.size());
    for (size_t i = 0; i < a.endData.sides.size(); ++i) EXPECT_EQ(a.endData.sides[i], 1 - b.endData.sides[i]);
    EXPECT_EQ(a.endData.offsets, b.endData.offsets);
    EXPECT_EQ(a.held(), b.held().mirrored());
}

TEST_F(LivePvp, BothEndsHoldTheSameMirroredBattleAtEveryTurnAndAgreeOnTheEnd) {
    play();
    expectBothEndsAgree(*a, *b);
    EXPECT_GT(a->starts.size(), 10u);
    EXPECT_GE(a->battle->winner(), 0);
    EXPECT_FALSE(a->endData.offsets.empty());
    EXPECT_EQ(a->rnd.getRandCount(), b->rnd.getRandCount());
}

TEST_F(LivePvp, AResynchronisationFromOneEndsSnapshotContinuesToTheSameEnd) {
    play();
    int winner = a->battle->winner();
    Held last = a->held();
    PvpActionData record = a->endData;
    TearDown();
    SetUp();
    play(8);
    EXPECT_EQ(1, a->resyncs);
    EXPECT_EQ(1, b->resyncs);
    expectBothEndsAgree(*a, *b);
    EXPECT_EQ(winner, a->battle->winner());
    EXPECT_EQ(last, a->held());
    EXPECT_EQ(record.offsets, a->endData.offsets);
}

TEST_F(LivePvp, ATurnRecordThatDiffersShowsTheTipOnceAndTheConfirmationAsksForTheState) {
    begin();
    ASSERT_TRUE(toNextTurn());
    struct Case {
        const char* name;
        int side;  // -1: the hit points of fighter 1 of side 1
    } cases[] = {{"action power of side 1", 1}, {"hit points", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held h = a->held();
        PvpTurnRecord r;
        r.actionNumber = 3;
        for (int s = 0; s < 2; ++s) {
            r.actionPower[s] = h.actionPower[s];
            r.hp[s] = h.hp[s];
        }
        if (c.side >= 0)
            r.actionPower[c.side] += 1;
        else
            r.hp[1].at(1) -= 5;
        int before = a->outOfSync;
        bool taken = true;
        a->with([&](FightController& f) { taken = f.onNextTurn(r); });
        EXPECT_FALSE(taken);
        EXPECT_EQ(before + 1, a->outOfSync);
        // Nothing was exchanged yet: nothing is compared.
        r.actionNumber = 0;
        a->with([&](FightController& f) { taken = f.onNextTurn(r); });
        EXPECT_TRUE(taken);
        EXPECT_EQ(before + 1, a->outOfSync);
    }
    a->with([](FightController& f) { f.onSyncConfirmed(); });
    EXPECT_EQ(StatePvpResync, a->battle->mainState());
    EXPECT_EQ(1, a->syncRequests);
}

}  // namespace
