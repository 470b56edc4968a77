#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"

#include <algorithm>
#include <utility>

#include "Classes/battle/controller/runner/TimelineAnimator.h"
#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "Classes/battle/model/BattleRandom.h"

namespace {

// Beyond this many seconds nothing is due: the clock steps one frame.
constexpr double kNothingDue = 1e8;

// Set when the clock has to look at the battle before its next step: a player's turn or the end
// began, or the end was reported. Until then the clock only steps.
struct Attention {
    bool due = true;
};

// Counts the player's turns, so that each is answered once.
class TurnCountingView : public IBattleView {
  public:
    explicit TurnCountingView(Attention& attention) : m_attention(attention) {}
    int playerTurns = 0;
    bool showsClock() const override { return false; }
    uint32_t statesWatched() const override { return 1u << StatePlayerTurn | 1u << StateOver; }
    void onStateEntered(int state) override {
        if (state == StatePlayerTurn) ++playerTurns;
        if (state == StatePlayerTurn || state == StateOver) m_attention.due = true;
    }

  private:
    Attention& m_attention;
};

class VirtualClock : public IBattleClock {
  public:
    float scale = 1.0f;
    // What a due time is divided by: the scale, or 1 when it stands still.
    double divisor = 1.0;
    void setTimeScale(float s) override {
        scale = s;
        divisor = s > 0 ? s : 1.0f;
    }
};

// The network of a headless battle: the end report is where the battle stops (the battle keeps
// the report it sent).
class ReportNetwork : public IBattleNetwork {
  public:
    explicit ReportNetwork(Attention& attention) : m_attention(attention) {}
    bool reported = false;
    void reqPveEnd(const PveEndReport&) override { report(); }
    void reqPvpAction(int, int flag, const PvpActionData&) override {
        if (flag == FightController::kPvpEnd) report();
    }

  private:
    void report() {
        reported = true;
        m_attention.due = true;
    }
    Attention& m_attention;
};

// What a battle needs beyond its set-up, kept by each thread from one battle to the next: the
// armatures the animator has read stay read. A battle run from within another's callback (none
// does today) gets its own.
struct RunnerKit {
    TimelineSkillExecutor executor;
    TimelineAnimator animator{nullptr};
    bool inUse = false;
};

// The reported offset of the action about to be played: its index in the wave's list is the number
// of actions the wave recorded so far. Past the list the turn times out.
int reportedOffset(const BattleScript& script, const FightController& battle) {
    size_t wave = static_cast<size_t>(battle.wave() < 0 ? 0 : battle.wave());
    if (wave >= script.waveOffsets.size()) return BattleScript::kTimeOut;
    size_t index = battle.waveRecord(battle.wave()).size();
    const std::vector<int>& offsets = script.waveOffsets[wave];
    return index < offsets.size() ? offsets[index] : BattleScript::kTimeOut;
}

// What a battle's clock works with, from its start to its end.
struct Stage {
    FightController& battle;
    TimelineAnimator& animator;
    const BattleScript& script;
    const TurnCountingView& view;
    const VirtualClock& clock;
    const ReportNetwork& network;
    Attention& attention;
};

struct Played {
    bool finished = false;
    int frames = 0;
    double seconds = 0;  // virtual
};

// The clock of one battle until its report (or the frame limit). The jumping one asks what is due
// before each step and takes the animator's answer from its step. One loop for both clocks: the
// battle's update is taken in once.
Played playOut(const Stage& stage, const HeadlessBattleRunner::Options& options) {
    const bool jump = options.clock == HeadlessBattleRunner::Clock::Jump;
    FightController& battle = stage.battle;
    TimelineAnimator& animator = stage.animator;
    const BattleScript& script = stage.script;
    const float frameSeconds = options.frameSeconds;
    const float jitterShare = options.jitter;
    const int maxFrames = options.maxFrames;
    Played played;
    int answered = 0;
    uint32_t jitter = 0x2545F491u;
    double seconds = 0;
    int frame = 0;
    Attention& attention = stage.attention;
    for (; frame < maxFrames; ++frame) {
        if (attention.due) {
            if (stage.network.reported || battle.mainState() == StateOver) {
                played.finished = true;
                break;
            }
            if (battle.mainState() == StatePlayerTurn && answered < stage.view.playerTurns) {
                size_t turn = static_cast<size_t>(answered++);
                int choice = turn < script.turns.size() ? script.turns[turn] : BattleScript::kTimeOut;
                if (!script.waveOffsets.empty()) choice = reportedOffset(script, battle);
                if (choice >= 0 && battle.playCard(choice)) continue;
            }
            // A turn begun is looked at until it is answered (the battle may have moved on first).
            attention.due = answered < stage.view.playerTurns;
        }
        float dt = frameSeconds;
        if (jump) {
            double due = std::min(animator.nextDue(), static_cast<double>(battle.secondsToNextDue()));
            // Battle time runs `scale` times faster than the clock; one frame at least when nothing is
            // due.
            dt = due >= kNothingDue ? frameSeconds : static_cast<float>(due / stage.clock.divisor);
        } else if (jitterShare > 0) {
            jitter = jitter * 1664525u + 1013904223u;
            float u = static_cast<float>(jitter >> 8) / static_cast<float>(1u << 24);
            dt *= 1.0f + jitterShare * (2.0f * u - 1.0f);
        }
        float battleDt = dt * stage.clock.scale;
        battle.updateGame(battleDt);
        if (jump)
            animator.advanceTimed(battleDt);
        else
            animator.advance(battleDt);
        seconds += battleDt;
    }
    played.frames = frame;
    played.seconds = seconds;
    return played;
}

}  // namespace

bool BattleOutcome::operator==(const BattleOutcome& o) const {
    for (int w = 0; w < 3; ++w)
        if (waveRecords[w] != o.waveRecords[w]) return false;
    return finished == o.finished && winner == o.winner && stars == o.stars && rounds == o.rounds &&
           waves == o.waves && hp[0] == o.hp[0] && hp[1] == o.hp[1] && actionPower[0] == o.actionPower[0] &&
           actionPower[1] == o.actionPower[1] && drawCount == o.drawCount && traceHash == o.traceHash;
}

BattleOutcome HeadlessBattleRunner::run(FightSetup& setup, const BattleScript& script,
                                        const Options& options) {
    BattleOutcome out;
    run(setup, script, options, out);
    return out;
}

void HeadlessBattleRunner::run(FightSetup& setup, const BattleScript& script, const Options& options,
                               BattleOutcome& out) {
    thread_local RunnerKit kept;
    RunnerKit own;
    RunnerKit& kit = kept.inUse ? own : kept;
    kit.inUse = true;
    BattleRandom& rnd = BattleRandom::shared();
    rnd.setSeed(setup.seed, false);
    rnd.startDigest();

    Attention attention;
    TurnCountingView view(attention);
    VirtualClock clock;
    ReportNetwork network(attention);
    TimelineSkillExecutor& executor = kit.executor;
    // The options outlive the battle: the name is read from them, not copied into the closure.
    const std::string* armature = &options.armature;
    TimelineAnimator& animator = kit.animator;
    animator.reset(
        [armature](const CCharacterData* f) { return armature->empty() ? f->m_image : *armature; });
    BattlePorts ports;
    ports.view = &view;
    ports.animator = &animator;
    ports.network = &network;
    ports.clock = &clock;
    ports.executor = &executor;

    bool wasAuto = FightController::isAuto();
    FightController::setAutoFlag(script.automatic);
    out.finished = false;
    {
        FightController battle(setup, ports);
        animator.setBattle(&battle);
        battle.init(options.mode);
        battle.start();
        Stage stage{battle, animator, script, view, clock, network, attention};
        const Played played = playOut(stage, options);
        out.finished = played.finished;
        const int frame = played.frames;
        const double seconds = played.seconds;
        out.winner = battle.winner();
        out.rounds = battle.round();
        out.waves = battle.wave() + 1;
        // Into the outcome's own storage: a caller that plays battle after battle keeps it.
        for (int w = 0; w < 3; ++w) out.waveRecords[w] = battle.waveRecord(w);
        for (int s = 0; s < 2; ++s) {
            out.hp[s].clear();
            out.hp[s].reserve(battle.team(s).m_roles.size());
            for (CCharacterData* f : battle.team(s).m_roles) out.hp[s].push_back(f->getCurHp());
            out.actionPower[s] = battle.team(s).m_actionPower;
        }
        out.frames = frame;
        if (battle.hasEndReport())
            out.report = battle.endReport();
        else
            out.report = PveEndReport{};
        out.stars = out.report.stars;
        out.seconds = seconds;
    }
    // The fighters' tracks and the sinks (they hold the battle) go with the battle; the armatures
    // stay read.
    animator.endBattle();
    kit.inUse = false;
    out.drawCount = rnd.getRandCount();
    out.traceHash = rnd.stopDigest();
    FightController::setAutoFlag(wasAuto);
}
