// The battle controller: every rule and state of a running battle without any drawing. It owns
// both teams, the card strip's indices, the main state machine and its per-frame step, the turn
// order, rounds and action power, automatic play, pause and resume, and the action records. The
// view, the fighters' animations, the network, the guide and the clock are reached through the
// ports of BattlePorts.h; skill execution is the ISkillExecutor's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/battle/controller/BattlePorts.h"
#include "Classes/battle/controller/FightRecord.h"
#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/controller/PveEndReport.h"
#include "Classes/battle/controller/PvpRecords.h"
#include "Classes/battle/model/BattleTeam.h"
#include "Classes/battle/model/IFightScene.h"

// The main state (`mainState`).
enum MainState {
    StateLoading = 0,
    StateEntry = 1,      // entry animation, opening dialog due
    StateWaveEntry = 2,  // a new enemy wave walks in
    StateRoundBanner = 3,
    StateRoll = 4,  // the strip rolls
    StateActionStart = 5,
    StatePlayerTurn = 6,
    StateCardReleased = 7,  // released by a drag, waits for the strip to settle
    StateLineShuffle = 8,
    StateCardTaken = 9,
    StateAssistEntering = 10,
    StateGangAttack = 11,
    StateAutoChoice = 12,  // automatic or remote choice; as a roll target: take the centre card
    StateCardPlayed = 13,  // as a roll target: the action ends
    StateNextActor = 14,
    StateWaveCleared = 15,
    StateVictoryPose = 17,
    StateOver = 18,
    StateReport = 19,
    StateDialog = 20,
    StateRollTake = 21,  // roll target only: take the centre card
    StateRollSend = 22,  // roll target only: send the live action
    StatePvpWait = 23,
    StateCardUnlock = 25,
    StateStoryWait = 26,
    StatePvpResync = 27,
    StateChanceCard = 28,
};

// What the controller passes when it has nothing to talk to.
struct BattlePorts {
    IBattleView* view = nullptr;
    IFighterAnimator* animator = nullptr;
    IBattleNetwork* network = nullptr;
    IBattleGuide* guide = nullptr;
    IBattleClock* clock = nullptr;
    ISkillExecutor* executor = nullptr;
};

// A live action as the server relays it.
struct PvpAction {
    enum Kind {
        Normal = 0,
        Reset = 252,         // the server reset the exchange
        SyncRequest = 253,   // the server asks for a synchronisation
        OpponentBack = 254,  // the opponent plays again
        OpponentAuto = 255,  // the opponent switched to automatic play
    };
    int kind = Normal;
    int cardOffset = 0;
    int cardsLeft = 0;
    std::vector<int> cards;  // card ids appended to the deck
};

class FightController : public IFightScene {
  public:
    static constexpr float kTurnSeconds = 20.0f;
    static constexpr float kCardGuardSeconds = 15.0f;
    static constexpr float kHeartbeatSeconds = 10.0f;
    static constexpr int kNoCard = 255;  // a server turn of a fighter that could not act
    // The flags of a live action.
    static constexpr int kPvpCard = 0, kPvpSnapshot = 64, kPvpEnd = 128;

    // Null ports are replaced by do-nothing ones; a null executor ends every action at once.
    FightController(FightSetup& setup, const BattlePorts& ports);
    ~FightController() override;
    FightController(const FightController&) = delete;
    FightController& operator=(const FightController&) = delete;

    // The live battle, or null (cleared by goEnd and whenever the controller is destroyed).
    static FightController* getInstance() { return s_instance; }
    // Automatic play of side 0; survives between battles.
    static bool isAuto() { return s_auto; }
    static void setAutoFlag(bool on) { s_auto = on; }

    // Clears the records (a replay of the own battle keeps the record it replays) and stores the mode.
    void init(FightSceneMode mode);
    // Loading is done: both sides are placed from the set-up and the opening sequence starts.
    void start();

    // ---- per frame ----
    // Mostly only the state's timer runs down: one subtraction, the rest when it runs out.
    void updateGame(float dt) {
        if (m_plainTimer) {
            const float left = m_timer - dt;
            if (left > 0) {
                m_timer = left;
                return;
            }
        }
        updateGameFully(dt);
    }
    // The live battle's heartbeat, every frame before anything else.
    void updateHearbeat(float dt);
    void updateBattle(float dt);
    void initMainState(int state);
    // Battle seconds until the running state's timer runs out; a large value when none counts.
    float secondsToNextDue() const {
        if (m_plainTimer) return m_timer > 0 ? m_timer : 0;
        return secondsToNextDueFully();
    }
    static constexpr float kNothingDue = 1e9f;
    // Runs fn after `seconds` of battle time (paused with the battle), before that frame's state
    // step; the pending ones are dropped when the battle is rebuilt or goes.
    void afterSeconds(float seconds, std::function<void()> fn);

    // ---- inputs ----
    // The player plays the card `offset` places after the free card (drag and lift, state 6);
    // false outside the player's turn, past the deck and in replays.
    bool playCard(int offset);
    // The auto-fight check box: in a server replay and an arena challenge it changes nothing.
    void setAuto(bool on);
    // The guide step callback (its flag argument set: nothing). Steps 79 and 80 lock the turn
    // timer; step 80 waits for the strip to come to rest on its target card.
    void onGuideStep(int step, bool flag);
    // The strip came to rest with this card at its centre (a swipe, not a play).
    void onStripSettled(int centreIndex);
    // The guide's card for step 80.
    void setGuideTargetIndex(int index) { m_guideTarget = index; }
    // The scene entered: the waiting hint is armed again.
    void onEnter();
    static constexpr float kHintSeconds = 5.0f;
    static constexpr int kHintLevel = 5;
    void onAutoFightBought();
    void onDialogFinished();
    void onPauseMenu(bool open);
    void onCardRewardClosed();
    // ---- the live exchange ----
    // The answer to the own action: unless refused, its cards join the deck and the card is played.
    void onOwnActionAnswer(int result, const PvpAction& action);
    // A remote notice: a flag change, or an action queued until the battle waits for it.
    void onRemoteAction(const PvpAction& action);
    // Applies the first queued remote action; false when none is queued.
    bool doPvpNotify();
    // The end notice: the popup by the end record's result byte (none: hasRecord false).
    void pvpEnd(bool hasRecord, int result);
    // What the end record's result byte shows (no record: a plain loss).
    static IBattleView::PvpResult pvpResultOf(bool hasRecord, int result);
    bool isOpponentAuto() const { return m_opponentAuto; }
    bool isLinkLost() const { return m_linkLost; }
    // The next turn: unless nothing was exchanged yet, the record must match the battle's action
    // power and hit points; the first difference shows the out-of-sync tip and nothing more
    // happens (false). Otherwise the actor is selected and a battle waiting for its choice starts
    // the turn again.
    bool onNextTurn(const PvpTurnRecord& record);
    // The out-of-sync tip was confirmed: the battle waits for the server's state.
    void onSyncConfirmed();
    // Rebuilds the battle from the server's state and goes on from the start of the action.
    void synPvpInfo(PvpResync& record);
    // The live state as a snapshot action carries it.
    PvpSnapshot pvpSnapshot() const;
    // The server answered the live battle's heartbeat.
    void onHeartbeatAnswer();
    void onPause();
    void onResume();
    // From the animator.
    void onMovementComplete(CCharacterData* fighter, FighterMovement movement);
    void onFrameEvent(CCharacterData* fighter, const std::string& payload);
    // The same event read once (the payload must outlive the battle), and acted on.
    BattleFrameEvent resolveFrameEvent(const std::string& payload) const;
    void onFrameEvent(CCharacterData* fighter, const BattleFrameEvent& event);
    // From the view: the super-skill cut-in and the chance card's animation ended.
    void onCutInComplete(CCharacterData* fighter);
    void onChanceCardComplete();
    // A tour battle takes the begin record's chance card (kinds 1 to 3): true when it shows one.
    bool isUseChanceCard();
    int chanceCardKind() const { return m_chanceCardKind; }

    // ---- turn order, rounds and action power ----
    int getNextActor(int side);
    void doNextActor(int side);
    // The story's scripted turn: the fighter of the side acts at once, its pose on, the battle in
    // `state` (the player's turn or the opponent's choice), without the start of an action.
    void scriptedTurn(int side, CCharacterData* fighter, int state);
    void nextActor(bool advance);
    // nextActor's replayed turn (own or a server's), out of line: the played turn's stays short.
    void nextReplayedActor(bool advance);
    bool isRoundEnd() const;
    void resetRoundEnd();
    int isTurnEnd() const;
    int compareActionPower(int side) override;
    void resetNextTurnEnmey(const CCharacterData::Team& enemies);
    void resetNextTurn();
    void goStart();
    void doStartEnd();
    // Adds n to the side's action power; when gaining with show, one delayed point effect per whole
    // point gained (the i-th 0.2 x i s later). Answers the whole points gained.
    int addActionPowerAndEffect(int side, int n, bool show);
    void rollActionCard(int steps, int targetState);
    // The card offset the AI (or the record being replayed) plays for the actor.
    int doAI(CCharacterData* actor);

    // ---- actions ----
    void doActionEnd(CCharacterData* fighter, bool advance);
    // The deaths among the fighter's targets, each processed once; real deaths count as its kills.
    void processTargetDeaths(CCharacterData* fighter);
    // Processes a pending death once; answers the handled death kind (0 none).
    int roleDead(CCharacterData* fighter);
    void goEnd();
    // The end report of a local battle, built once at the first report (state 19), and its
    // resending after a failed answer.
    const PveEndReport& onReqPveEnd();
    void retryPveEnd();
    // The server's answer to the end report: status 0 or 1 opens the result popup, any other
    // offers the retry.
    void onPveEndAnswer(int status, const std::string& message);
    bool hasEndReport() const { return m_endReportBuilt; }
    // The report as built, for reading (onReqPveEnd sends it again).
    const PveEndReport& endReport() const { return m_endReport; }
    void addReplayData();
    void addSkillEffect(CCharacterData* fighter, int code, const CSkill* skill) override;
    void addBuffEffect(CCharacterData* fighter) override { m_view->addBuffEffect(fighter); }
    // addBuff on the fighter, and the view shows it when it is new.
    bool addBuffAndEffect(CCharacterData* fighter, const CSkillEffect* effect);
    // The skill table's row of the id, looked up once while the rows stay (null when there is none).
    const CSkill* skillRow(int skillId);
    // Plays a movement; false when the fighter has none (callers then go on at once).
    // In the header: the turns and the skills play about a hundred movements a battle.
    bool play(CCharacterData* fighter, FighterMovement movement, int loop) {
        return fighter && m_animator->play(fighter, movement, loop);
    }

    // ---- state, read by the view, the executor and the tests ----
    FightSceneMode mode() const { return m_mode; }
    int mainState() const { return m_mainState; }
    float timer() const { return m_timer; }
    int round() const { return m_round; }
    int wave() const { return m_wave; }
    int waveCount() const { return m_waveCount; }
    int winner() const { return m_winner; }
    int currentSide() const { return m_curSide; }
    int openingSide() const { return m_openSide; }
    CCharacterData* actor() const { return m_actor; }
    __CBattleTeam& team(int side) { return m_teams[side & 1]; }
    const __CBattleTeam* teams() const { return m_teams; }
    const std::vector<int>& deck() const { return m_setup.deck; }
    int freeIndex() const { return m_freeIndex; }
    int centreIndex() const { return m_centreIndex; }
    int cardsLeft() const { return m_cardsLeft; }
    int chosenSkillId() const { return m_chosenSkillId; }
    // An assist or gang call changes the card its caller plays.
    void setChosenSkillId(int id) { m_chosenSkillId = id; }
    int firstEnemyKilled() const { return m_firstEnemyKilled; }
    int lastKilledSlot() const { return m_lastKilledSlot; }
    bool hasBoss() const { return m_boss; }
    bool isHeartbeatOutstanding() const { return m_heartbeatSent; }
    // The guide's locks of the strip: 0 the vertical one (a touch's y reads as 0: no lift while a
    // slide is taught), 1 the horizontal one (x reads as 0: no slide while a lift is taught).
    bool guideLock(int axis) const { return axis >= 0 && axis < 2 && m_guideLocks[axis]; }
    bool isPaused() const { return m_pauseMenuOpen || m_appPaused; }
    const std::vector<FightData>& waveRecord(int wave) const {
        return m_waveRecords[wave < 0 ? 0 : wave > 2 ? 2 : wave];
    }
    // Every recorded action of the battle in order (the application's own record when it keeps one).
    const std::vector<FightData>& record() const { return m_setup.ownRecord ? *m_setup.ownRecord : m_record; }
    const UseCardData& cardUse() const { return m_cardUse; }
    const FightSetup& setup() const { return m_setup; }
    IBattleView& view() { return *m_view; }
    // The side of a line-shuffle effect; the shuffle runs in state 8.
    void setSwapSide(int side) { m_swapSide = side & 1; }
    // A strip roll or a line shuffle is under way and will end the action itself.
    bool isActionEndPending() const {
        return (m_mainState == StateRoll && !m_rollDone) ||
               (m_mainState == StateLineShuffle && !m_shuffleDone);
    }
    void swapRolesLine(int side);
    void setChanceCard(int kind) { m_chanceCardKind = kind; }

  private:
    // One queued block burst of gained action power: the side, the point reached and its delay.
    struct ActionEffect {
        int side;
        int value;
        float delay;
    };
    void placeSide(int side, const CCharacterData::Team& fighters);
    // The chance card's frame event "begin".
    void showChanceCardEffects();
    void turnChanceCard();  // the same, out of line
    float stateSecondsToDue() const;
    void updateGameFully(float dt);
    float secondsToNextDueFully() const;
    // Whether the step of `state` as the running state is its timer running down and nothing else
    // (the next due time is when it runs out). In line: an entry of a known state knows at once.
    bool onlyCounts(int state) const {
        constexpr uint32_t kCounting = 1u << StateRoundBanner | 1u << StateActionStart | 1u << StateCardTaken |
                                       1u << StateVictoryPose | 1u << StateRoll | 1u << StateLineShuffle |
                                       1u << StateCardPlayed;
        const unsigned s = static_cast<unsigned>(state);
        if (s >= 32 || !((kCounting >> s) & 1u)) return false;
        // A roll or shuffle done waits for nothing; only a local battle guards a played card.
        if (s == StateRoll) return !m_rollDone;
        if (s == StateLineShuffle) return !m_shuffleDone;
        return s != StateCardPlayed || m_mode == FightModeNormal;
    }
    // The frame's whole step is the state's timer running down: nothing else runs or is watched
    // every frame. Called wherever the state may have changed...
    void noteState() { m_plainTimer = !m_clockHeld && onlyCounts(m_mainState); }
    // ... or by an entry for the state it entered (nothing between changes the state: the view
    // only looks when told of it).
    void noteEntered(int state) { m_plainTimer = !m_clockHeld && onlyCounts(state); }
    // ... and wherever what else runs may have: pause, link, delayed points and calls, the guide.
    void noteClock();
    void runContinuations(float dt);
    void initReady();
    // initMainState's entry of the states an action does not pass through.
    void enterOtherState(int state);
    // The entries of the states the turn itself enters on every action, in line there
    // (initMainState's cases for them are these): the state, the view told, the state's own step.
    void enterState(int state) {
        m_mainState = state;
        tellEntered(state);
    }
    // The turn clock, to a view that shows one; the running state's seconds left.
    void showTime(int seconds) {
        if (m_showsClock) m_view->setTime(seconds);
    }
    void showTimeLeft();
    void tellEntered(int state) {
        const unsigned s = static_cast<unsigned>(state);
        if (s >= 32 || ((m_statesWatched >> s) & 1u)) m_view->onStateEntered(state);
    }
    void enterActionStart() {
        enterState(StateActionStart);
        m_timer = 0.5f;
        if (m_actor) m_actor->m_bActed = true;
        noteEntered(StateActionStart);
    }
    void enterAutoChoice() {
        enterState(StateAutoChoice);
        m_timer = (m_mode == FightModePvp && m_curSide == 1 && !m_opponentAuto) ? kTurnSeconds : 0.2f;
        noteEntered(StateAutoChoice);
    }
    // Every action rolls: its timer is set by the roll, nothing else happens here.
    void enterRoll() {
        enterState(StateRoll);
        noteEntered(StateRoll);
    }
    // The card the roll stopped on is taken; then played, out of line (the battle's step calls it).
    void enterCardTaken() {
        enterState(StateCardTaken);
        takeCentreCard();
        noteEntered(StateCardTaken);
    }
    void enterCardPlayed();
    // The next actor's turn enters its own state: the note reads whichever state stands then.
    void enterNextActor() {
        enterState(StateNextActor);
        nextActor(true);
        noteState();
    }
    void updateOpening(float dt);
    // updateBattle's steps out of line: the four states of every action, and the rest.
    void updateAutoChoice(float dt);
    void rollRunsOut();
    void actionStartRunsOut();
    void updateOtherStates(float dt);
    void updatePlayerTurn(float dt);
    void switchAuto(bool on);
    void hideHint();
    // Guide step 80 is done when the strip rests on the guide's card.
    void checkGuideTarget();
    void endAutoChoice();
    // A replay is over: state 18 and its end popup.
    void endReplay();
    // A won tour battle's rest of the line, once, as the battle (played or replayed) ends.
    void restTourTeam();
    // The own line rested: the round's restore of action power, buffs gone, the living regenerate.
    void restOwnLine();
    // The player's turn ran out: `untouched` follows unless the strip was held.
    void timeOutTurn(int untouched);
    void endRoll();
    // The card index nearest to `index` that the strip can take (from the free card to the last).
    int clampCard(long long index) const;
    void startOfAction();
    void playChosenCard();
    void takeCentreCard();
    bool actorUsesPower() const;
    int affordablePages() const;
    const FightData* replayAction() const;
    const ReplayTurn* serverTurn() const;
    // Both lines, side 0 first; a template, so that the per-frame walks inline their step.
    template <class Fn>
    void forEachFighter(Fn fn) const {
        for (const __CBattleTeam& t : m_teams)
            for (CCharacterData* f : t.m_roles) fn(f);
    }
    // Whether pred holds for a fighter of either line (side 0 first); stops at the first.
    template <class Pred>
    bool anyFighter(Pred pred) const {
        for (const __CBattleTeam& t : m_teams)
            for (const CCharacterData* f : t.m_roles)
                if (pred(f)) return true;
        return false;
    }
    void endNow(int winner);
    // Starts a skill for the fighter: its kill flag and hit counter restart, the executor runs it.
    void runSkill(CCharacterData* fighter, int skillId);
    // Sends a live action with its flag's data.
    void sendPvpAction(int cardOffset, int flag);
    // The dead fighter casts its death skill (state 13, the fighter casting).
    void castDeathSkill(CCharacterData* f);
    // The side's assist fighter takes the place of the dead fighter in the line.
    void replaceByAssist(CCharacterData* dead);
    // processTargetDeaths from the first target with a death pending (the ones before it stood).
    void processDeathsFrom(CCharacterData* fighter, size_t first);
    // processTargetDeaths answering whether the fighter stands among its targets after them.
    bool processTargetDeathsOwn(CCharacterData* fighter);
    // A living target left idle by the action stands again.
    void standIfIdle(CCharacterData* target);

    static FightController* s_instance;
    static bool s_auto;

    FightSetup& m_setup;
    IBattleView* m_view;
    uint32_t m_statesWatched;  // the view's, read once
    bool m_showsClock;         // the same
    IFighterAnimator* m_animator;
    IBattleNetwork* m_network;
    IBattleGuide* m_guide;
    IBattleClock* m_clock;
    ISkillExecutor* m_executor;

    FightSceneMode m_mode = FightModeNormal;
    int m_mainState = StateLoading;
    int m_rollTarget = StateAutoChoice;
    int m_rollSteps = 0;
    bool m_rollDone = false;
    bool m_shuffleDone = false;
    float m_timer = 0.0f;
    // Kept by noteClock and noteState.
    bool m_clockHeld = false;
    bool m_plainTimer = false;
    int m_round = 0;
    int m_wave = 0;
    int m_waveCount = 1;
    int m_winner = -1;
    int m_curSide = 0;
    int m_openSide = 0;
    int m_swapSide = 0;
    bool m_boss = false;
    bool m_pauseMenuOpen = false;
    bool m_appPaused = false;
    bool m_opponentAuto = false;
    bool m_linkLost = false;
    bool m_synPending = false;
    bool m_heartbeatSent = false;
    float m_heartbeatTimer = 10.0f;
    bool m_guideLocks[2] = {false, false};
    bool m_guideStep80 = false;  // waits for the strip to rest on the guide's card
    int m_guideTarget = 0;
    float m_hintTimer = kHintSeconds;
    bool m_hintShown = false;
    int m_chanceCardKind = 0;
    int m_firstEnemyKilled = 0;
    int m_lastKilledSlot = 0;
    CCharacterData* m_actor = nullptr;
    __CBattleTeam m_teams[2];
    std::vector<tw::Ref<CCharacterData>> m_keep;  // every fighter placed in this battle, kept alive to its end
    int m_freeIndex = 0;
    int m_centreIndex = 0;
    int m_cardsLeft = 0;
    int m_chosenSkillId = 0;
    int m_replayIndex = 0;
    std::vector<FightData> m_waveRecords[3];
    std::vector<FightData> m_record;  // every wave, in order (the own record when none is given)
    UseCardData m_cardUse;
    std::vector<ActionEffect> m_points;
    struct Continuation {
        float left;
        std::function<void()> fn;
    };
    std::vector<Continuation> m_continuations;
    std::vector<PvpAction> m_remoteQueue;
    int m_deathDepth = 0;  // deaths being processed (a death skill's end inside them)
    // How many cards past the affordable ones a card's weight may look at.
    static constexpr int kAiLookAhead = 5;
    PveEndReport m_endReport;
    bool m_endReportBuilt = false;
    bool m_tourTeamRested = false;
};
