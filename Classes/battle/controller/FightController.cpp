#include "Classes/battle/controller/FightController.h"

#include <algorithm>
#include <cmath>

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/SpareVectors.h"
#include "framework/core/Log.h"

using namespace battlemath;

namespace {

// Ends every action at once: the seam the skill execution fills.
class ImmediateSkillExecutor : public ISkillExecutor {
  public:
    void startDoingSkill(FightController& battle, CCharacterData* actor, int skillId) override {
        actor->setDoingSkill(BattleTables::get().getSkill(skillId));
        battle.doActionEnd(actor, true);
    }
};

// The whole seconds a turn clock shows: what is left rounded up, none when it ran out. A turn's
// seconds are few, so a truncation and a compare stand in for the library's rounding.
int secondsShown(float left) {
    if (!(left > 0)) return 0;
    const int whole = static_cast<int>(left);
    return static_cast<float>(whole) < left ? whole + 1 : whole;
}

IBattleView s_nullView;
IFighterAnimator s_nullAnimator;
IBattleNetwork s_nullNetwork;
IBattleGuide s_nullGuide;
IBattleClock s_nullClock;
ImmediateSkillExecutor s_immediate;

constexpr int kBossHeroId = 500;
constexpr float kRollSecondsPerStep = 0.2f;

}  // namespace

FightController* FightController::s_instance = nullptr;
bool FightController::s_auto = false;

FightController::FightController(FightSetup& setup, const BattlePorts& ports)
    : m_setup(setup),
      m_view(ports.view ? ports.view : &s_nullView),
      m_statesWatched(m_view->statesWatched()),
      m_showsClock(m_view->showsClock()),
      m_animator(ports.animator ? ports.animator : &s_nullAnimator),
      m_network(ports.network ? ports.network : &s_nullNetwork),
      m_guide(ports.guide ? ports.guide : &s_nullGuide),
      m_clock(ports.clock ? ports.clock : &s_nullClock),
      m_executor(ports.executor ? ports.executor : &s_immediate) {
    s_instance = this;
    IFightScene::setInstance(this);
}

FightController::~FightController() {
    if (s_instance == this) s_instance = nullptr;
    if (IFightScene::getInstance() == this) IFightScene::setInstance(nullptr);
    BattleTables::setBattleRunning(false);
    m_clock->setTimeScale(1.0f);
    // Fighters held past the battle (the set-up's, a replay's) no longer point at its sides.
    for (const tw::Ref<CCharacterData>& f : m_keep)
        if (f && (f->m_team == &m_setup.teams[0] || f->m_team == &m_setup.teams[1])) f->m_team = nullptr;
    // The next battle's lists take the storage of this one's (the fighters kept go here, as they
    // would with the list).
    SpareVectors<tw::Ref<CCharacterData>>::give(m_keep);
    for (__CBattleTeam& t : m_teams) SpareVectors<CCharacterData*>::give(t.m_roles);
    for (std::vector<FightData>& w : m_waveRecords) SpareVectors<FightData>::give(w);
    SpareVectors<FightData>::give(m_record);
    for (std::vector<uint8_t>& w : m_endReport.waveOffsets) SpareVectors<uint8_t>::give(w);
    SpareVectors<std::vector<uint8_t>>::give(m_endReport.waveOffsets);
    SpareVectors<PveEndReport::Fighter>::give(m_endReport.enemyLine);
}

void FightController::init(FightSceneMode mode) {
    m_mode = mode;
    noteClock();
    m_cardUse.reset();
    for (std::vector<FightData>& w : m_waveRecords) w.clear();
    // About one action per card of the deck: the lists a battle records into are sized once.
    const size_t actions = m_setup.deck.size();
    SpareVectors<FightData>::reserve(m_waveRecords[0], actions);
    // The replay of the own battle reads the record it is given; every other battle starts one.
    if (mode != FightModeReplaySelf) {
        m_record.clear();
        if (m_setup.ownRecord) {
            m_setup.ownRecord->clear();
            m_setup.ownRecord->reserve(actions);
        } else {
            SpareVectors<FightData>::reserve(m_record, actions);
        }
    }
}

void FightController::start() {
    BattleTables::setBattleRunning(true);
    m_keep.clear();
    // Both lines at once: one block instead of one per doubling.
    SpareVectors<tw::Ref<CCharacterData>>::reserve(m_keep, m_setup.teams[0].size() + m_setup.teams[1].size());
    placeSide(0, m_setup.teams[0]);
    m_teams[0].initActionPower();
    resetNextTurnEnmey(m_setup.teams[1]);
    m_waveCount = m_setup.waveCount < 1 ? 1 : m_setup.waveCount;
    m_wave = 0;
    m_round = 0;
    m_freeIndex = 0;
    m_centreIndex = 0;
    m_cardsLeft = static_cast<int>(m_setup.deck.size());
    m_view->setCoin(0);
    m_view->setBox(0);
    m_view->setRound(1, m_waveCount);
    m_timer = kTurnSeconds;
    showTime(static_cast<int>(kTurnSeconds));
    m_view->refreshActionPower();
    m_view->refreshStrip(m_freeIndex, m_centreIndex, affordablePages());
    if (s_auto && m_mode != FightModePvp) m_clock->setTimeScale(2.0f);
    // A side without fighters (unknown heroes, every enemy already beaten) ends the battle here.
    if (m_teams[0].m_roles.empty() || m_teams[1].m_roles.empty()) {
        endNow(m_teams[1].m_roles.empty() && !m_teams[0].m_roles.empty() ? 0 : 1);
        return;
    }
    isUseChanceCard();
    initReady();
}

void FightController::endNow(int winner) {
    m_winner = winner;
    goEnd();
}

void FightController::placeSide(int side, const CCharacterData::Team& fighters) {
    __CBattleTeam& t = m_teams[side];
    t.m_roles.clear();
    SpareVectors<CCharacterData*>::reserve(t.m_roles, fighters.size());
    t.m_assist = nullptr;
    t.m_cursor = 0;
    for (const tw::Ref<CCharacterData>& f : fighters) {
        if (!f) continue;
        m_keep.push_back(f);
        f->m_side = side;
        if (static_cast<int>(f->m_heroId) >= kBossHeroId) m_boss = true;
        if (f->m_bAssist) {
            t.m_assist = f.Get();
            continue;
        }
        f->m_seat = static_cast<int>(t.m_roles.size());
        f->m_team = &fighters;
        t.m_roles.push_back(f.Get());
        play(f.Get(), MoveNormal, IFighterAnimator::LoopOwn);
    }
}

void FightController::initReady() {
    bool dialog = m_mode == FightModeNormal && m_setup.pveMode == PveCampaign && !m_setup.stageCleared &&
                  !m_setup.waveDialogs.empty() && !m_setup.waveDialogs[0].empty();
    if (dialog) {
        initMainState(StateEntry);
        return;
    }
    forEachFighter([this](CCharacterData* f) { play(f, MoveGoIn11, IFighterAnimator::LoopOwn); });
    initMainState(StateRoundBanner);
}

void FightController::initMainState(int state) {
    // The states every action enters are entered in line; the others out of line, so that these
    // entries stay short.
    switch (state) {
        case StateActionStart:
            enterActionStart();
            break;
        case StateAutoChoice:
            enterAutoChoice();
            break;
        case StateRoll:
            enterRoll();
            break;
        case StateNextActor:
            enterNextActor();
            break;
        case StateCardTaken:
            enterCardTaken();
            break;
        case StateCardPlayed:
            enterCardPlayed();
            break;
        default:
            enterState(state);
            enterOtherState(state);
            noteState();
            break;
    }
}

__attribute__((noinline)) void FightController::enterOtherState(int state) {
    switch (state) {
        case StateEntry:
            m_timer = 1.0f;
            forEachFighter([this](CCharacterData* f) { play(f, MoveGoIn11, IFighterAnimator::LoopOwn); });
            break;
        case StateWaveEntry:
            m_timer = 1.0f;
            for (CCharacterData* f : m_teams[1].m_roles) play(f, MoveGoIn11, IFighterAnimator::LoopOwn);
            break;
        case StateRoundBanner:
            m_timer = m_boss ? 4.0f : 2.5f;
            m_view->showRoundBanner(m_wave);
            break;
        case StatePlayerTurn:
            m_timer = kTurnSeconds;
            m_view->refreshStrip(m_freeIndex, m_centreIndex, affordablePages());
            break;
        case StateLineShuffle:
            m_timer = 0.5f;
            m_shuffleDone = false;
            break;
        case StateWaveCleared:
            m_timer = 1.0f;
            break;
        case StateVictoryPose:
            m_timer = m_boss ? 2.5f : 1.0f;
            if (m_winner == 0 || m_winner == 1)
                for (CCharacterData* f : m_teams[m_winner].m_roles)
                    if (!f->isDead()) play(f, MoveWin, IFighterAnimator::LoopOwn);
            break;
        case StateReport:
            if (m_mode == FightModeNormal) {
                onReqPveEnd();
            } else if (m_mode == FightModePvp) {
                sendPvpAction(m_winner, kPvpEnd);
            } else {
                endReplay();
            }
            break;
        case StatePvpWait:
            sendPvpAction(m_centreIndex - m_freeIndex, kPvpCard);
            break;
        case StateChanceCard:
            // The view shows the card; without its animation the battle starts at once.
            if (m_chanceCardKind < 1 || m_chanceCardKind > 3 || !m_view->showChanceCard(m_chanceCardKind))
                onChanceCardComplete();
            break;
        default:
            break;
    }
}

void FightController::showTimeLeft() {
    if (m_showsClock) showTime(secondsShown(m_timer));
}

int FightController::affordablePages() const {
    if (!actorUsesPower()) return 0;
    return m_teams[m_curSide].m_actionPower / 1000;
}

bool FightController::actorUsesPower() const { return m_actor && m_actor->isUseActionPower(); }

void FightController::updateGameFully(float dt) {
    // Nothing else runs or waits (no heartbeat, link, pause, points or calls): only the state steps.
    if (!m_clockHeld) {
        if (m_mainState == StateLoading) return;
        updateBattle(dt);
        checkGuideTarget();
        return;
    }
    updateHearbeat(dt);
    if (m_linkLost && !m_synPending) return;
    if (m_mainState == StateLoading) return;
    if (isPaused()) return;
    // Mostly no point is on its way and nothing waits: an empty list is one compare.
    if (!m_points.empty()) {
        for (size_t i = m_points.size(); i-- > 0;) {
            m_points[i].delay -= dt;
            if (m_points[i].delay <= 0) {
                m_view->showActionPoint(m_points[i].side, m_points[i].value);
                m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (m_points.empty()) noteClock();
    }
    if (!m_continuations.empty()) runContinuations(dt);
    updateBattle(dt);
    checkGuideTarget();
}

void FightController::noteClock() {
    // The live battle's heartbeat and link run every frame.
    m_clockHeld = m_mode == FightModePvp || m_linkLost || isPaused() || !m_points.empty() ||
                  !m_continuations.empty() || m_guideStep80;
    noteState();
}

void FightController::updateHearbeat(float dt) {
    if (m_mode != FightModePvp) return;
    m_heartbeatTimer -= dt;
    if (m_heartbeatTimer > 0) return;
    // An answer that never came must not stop the heartbeats: one more leaves after the interval.
    m_network->sendHeartbeat();
    m_heartbeatSent = true;
    m_heartbeatTimer = kHeartbeatSeconds;
}

void FightController::onHeartbeatAnswer() {
    m_heartbeatSent = false;
    m_heartbeatTimer = kHeartbeatSeconds;
}

void FightController::updateBattle(float dt) {
    // Every action passes through these four: a timer and a call out of line each, so that the
    // step saves no registers.
    switch (m_mainState) {
        case StateAutoChoice:
            updateAutoChoice(dt);
            return;
        case StateRoll:
            m_timer -= dt;
            if (m_timer <= 0 && !m_rollDone) rollRunsOut();
            return;
        case StateCardTaken:
            m_timer -= dt;
            if (m_timer <= 0) enterCardPlayed();
            return;
        case StateActionStart:
            m_timer -= dt;
            if (m_timer <= 0) actionStartRunsOut();
            return;
        default:
            updateOtherStates(dt);
    }
}

__attribute__((noinline)) void FightController::updateAutoChoice(float dt) {
    showTimeLeft();
    m_timer -= dt;
    if (m_timer <= 0) endAutoChoice();
}

__attribute__((noinline)) void FightController::rollRunsOut() {
    m_rollDone = true;
    noteState();
    endRoll();
}

__attribute__((noinline)) void FightController::actionStartRunsOut() { startOfAction(); }

__attribute__((noinline)) void FightController::updateOtherStates(float dt) {
    switch (m_mainState) {
        case StateEntry:
        case StateWaveEntry:
            updateOpening(dt);
            break;
        case StateRoundBanner:
            m_timer -= dt;
            if (m_timer <= 0) {
                forEachFighter([this](CCharacterData* f) {
                    if (!f->isDead()) play(f, MoveNormal, IFighterAnimator::LoopForever);
                });
                if (m_chanceCardKind > 0)
                    initMainState(StateChanceCard);
                else
                    goStart();
            }
            break;
        case StatePlayerTurn:
            updatePlayerTurn(dt);
            break;
        case StateCardReleased:
            // The released strip settles first: the card it comes to rest on is the one played.
            if (m_view->isStripAtRest())
                initMainState(m_mode == FightModePvp ? StatePvpWait : StateCardTaken);
            break;
        case StateLineShuffle:
            m_timer -= dt;
            if (m_timer <= 0 && !m_shuffleDone) {
                m_shuffleDone = true;
                noteState();
                swapRolesLine(m_swapSide);
                doActionEnd(m_actor, true);
            }
            break;
        case StateCardPlayed:
            if (m_mode == FightModeNormal) {
                m_timer -= dt;
                // The guard ends an action whose animation never completes.
                if (m_timer <= 0) doActionEnd(m_actor, true);
            }
            break;
        case StateWaveCleared:
            showTime(0);
            m_timer -= dt;
            if (m_timer <= 0) {
                resetNextTurn();
                if (m_mainState == StateWaveCleared) initMainState(StateWaveEntry);
            }
            break;
        case StateVictoryPose:
            m_timer -= dt;
            if (m_timer <= 0) initMainState(StateReport);
            break;
        default:
            break;
    }
}

float FightController::secondsToNextDueFully() const {
    if (!m_clockHeld) return stateSecondsToDue();
    if (isPaused() || (m_linkLost && !m_synPending)) return kNothingDue;
    float due = stateSecondsToDue();
    for (const Continuation& c : m_continuations) due = std::min(due, c.left > 0 ? c.left : 0.0f);
    return due;
}

void FightController::afterSeconds(float seconds, std::function<void()> fn) {
    m_continuations.push_back(Continuation{seconds, std::move(fn)});
    noteClock();
}

void FightController::runContinuations(float dt) {
    // In the order they were asked for; one may ask for another, which waits for a later frame.
    size_t n = m_continuations.size();
    for (size_t i = 0; i < n && i < m_continuations.size(); ++i) m_continuations[i].left -= dt;
    for (size_t i = 0; i < n && i < m_continuations.size();) {
        if (m_continuations[i].left > 0) {
            ++i;
            continue;
        }
        std::function<void()> fn = std::move(m_continuations[i].fn);
        m_continuations.erase(m_continuations.begin() + static_cast<std::ptrdiff_t>(i));
        --n;
        fn();
    }
    noteClock();
}

float FightController::stateSecondsToDue() const {
    constexpr float kNone = kNothingDue;
    switch (m_mainState) {
        case StateRoll:
            return m_rollDone ? kNone : (m_timer > 0 ? m_timer : 0);
        case StateLineShuffle:
            return m_shuffleDone ? kNone : (m_timer > 0 ? m_timer : 0);
        case StateEntry:
        case StateWaveEntry:
        case StateRoundBanner:
        case StateActionStart:
        case StateCardTaken:
        case StateWaveCleared:
        case StateVictoryPose:
            return m_timer > 0 ? m_timer : 0;
        case StateAutoChoice:
            // A live battle waits for the opponent's action past the timer.
            if (m_mode == FightModePvp && m_curSide == 1 && !m_opponentAuto && m_timer <= 0) return kNone;
            return m_timer > 0 ? m_timer : 0;
        case StatePlayerTurn: {
            if (m_mode == FightModeStory) return kNone;
            if (m_mode == FightModeReplaySelf || m_mode == FightModeReplay) return 0;
            float due = m_timer > 0 ? m_timer : 0;
            if (m_mode == FightModeNormal && m_hintTimer > 0 && m_setup.playerLevel >= kHintLevel &&
                !m_guide->isRunning())
                due = std::min(due, m_hintTimer);
            return due;
        }
        case StateCardReleased:
            return 0;
        case StateCardPlayed:
            if (m_mode != FightModeNormal) return kNone;
            return m_timer > 0 ? m_timer : 0;
        default:
            return kNone;
    }
}

void FightController::updateOpening(float dt) {
    showTime(0);
    m_timer -= dt;
    if (m_timer > 0) return;
    size_t w = static_cast<size_t>(m_wave);
    if (m_mode != FightModeNormal || m_setup.stageCleared || w >= m_setup.waveDialogs.size() ||
        m_setup.waveDialogs[w].empty() || !m_view->showDialog(m_setup.waveDialogs[w])) {
        initMainState(StateRoundBanner);
        return;
    }
    initMainState(StateDialog);
}

void FightController::updatePlayerTurn(float dt) {
    if (m_synPending) {
        sendPvpAction(0, kPvpSnapshot);
        m_synPending = false;
    }
    switch (m_mode) {
        case FightModeNormal: {
            // The hint waits for a player who has seen the guide and hesitates.
            if (m_hintTimer > 0 && m_setup.playerLevel >= kHintLevel && !m_guide->isRunning()) {
                m_hintTimer -= dt;
                if (m_hintTimer <= 0) {
                    m_hintShown = true;
                    m_view->showGuideHint(true);
                }
            }
            showTimeLeft();
            if (m_guideLocks[0] || m_guideLocks[1]) return;
            int step = m_guide->isRunning() ? m_guide->currentStep() : 0;
            if (step == 11 || (step >= 79 && step <= 81)) return;
            m_timer -= dt;
            if (m_timer <= 0) {
                m_hintTimer = kHintSeconds;
                hideHint();
                timeOutTurn(StateCardTaken);
            }
            break;
        }
        case FightModeReplaySelf: {
            const FightData* a = replayAction();
            rollActionCard(a ? a->cardOffset + m_freeIndex - m_centreIndex : 0, StateAutoChoice);
            break;
        }
        case FightModePvp:
            if (m_network->isConnecting()) return;
            showTimeLeft();
            m_timer -= dt;
            if (m_timer <= 0) timeOutTurn(StatePvpWait);
            break;
        case FightModeReplay: {
            const ReplayTurn* t = serverTurn();
            rollActionCard(t ? t->cardOffset + m_freeIndex - m_centreIndex : 0, StateAutoChoice);
            break;
        }
        default:
            break;
    }
}

void FightController::timeOutTurn(int untouched) {
    // A strip held mid-swipe or mid-lift is let go as a touch-up would; a lift that plays its card
    // has moved the battle on. Otherwise the card it comes to rest on is played (state 7).
    bool held = m_view->releaseStripTouch();
    if (m_mainState != StatePlayerTurn) return;
    initMainState(held ? StateCardReleased : untouched);
}

void FightController::endAutoChoice() {
    switch (m_mode) {
        case FightModeNormal:
        case FightModeStory:
        case FightModeReplaySelf:
            // The replay of the own battle plays the recorded offsets (doAI answers them).
            rollActionCard(doAI(m_actor) + m_freeIndex - m_centreIndex, StateAutoChoice);
            break;
        case FightModeReplay: {
            const ReplayTurn* t = serverTurn();
            rollActionCard(t ? t->cardOffset + m_freeIndex - m_centreIndex : 0, StateAutoChoice);
            break;
        }
        case FightModePvp:
            if (m_curSide == 0 || m_opponentAuto) rollActionCard(doAI(m_actor), StateRollSend);
            break;
    }
}

void FightController::rollActionCard(int steps, int targetState) {
    // A card past the deck or before the free card (a damaged replay, a bad server value) is
    // clamped onto the strip: the battle plays the nearest card instead of stopping.
    const int last = static_cast<int>(m_setup.deck.size()) - 1;
    const int target = clampCard(static_cast<long long>(m_centreIndex) + steps);
    if (last >= 0 && target != m_centreIndex + steps)
        tw::Log("FightController: a roll to card %lld of %d clamped to %d",
                static_cast<long long>(m_centreIndex) + steps, last + 1, target);
    steps = target - m_centreIndex;
    m_rollSteps = steps;
    m_rollTarget = targetState;
    m_rollDone = false;
    enterRoll();
    m_timer = kRollSecondsPerStep * static_cast<float>(std::abs(steps));
    m_view->rollStrip(steps, m_timer);
}

int FightController::clampCard(long long index) const {
    const long long last = static_cast<long long>(m_setup.deck.size()) - 1;
    if (index > last) index = last;
    if (index < m_freeIndex) index = m_freeIndex;
    if (index < 0) index = 0;
    return static_cast<int>(index);
}

void FightController::endRoll() {
    m_centreIndex = clampCard(static_cast<long long>(m_centreIndex) + m_rollSteps);
    m_rollSteps = 0;
    switch (m_rollTarget) {
        case StateAutoChoice:
        case StateRollTake:
            enterCardTaken();
            break;
        case StateRollSend:
            initMainState(StatePvpWait);
            break;
        case StateCardPlayed:
            doActionEnd(m_actor, true);
            break;
        default:
            break;
    }
}

void FightController::takeCentreCard() {
    m_timer = 0.1f;
    int n = static_cast<int>(m_setup.deck.size());
    m_chosenSkillId =
        m_centreIndex >= 0 && m_centreIndex < n ? m_setup.deck[static_cast<size_t>(m_centreIndex)] : 0;
}

bool FightController::playCard(int offset) {
    // Replays play their record; a touch on the strip changes nothing there.
    if (m_mainState != StatePlayerTurn || offset < 0 || m_mode == FightModeReplaySelf ||
        m_mode == FightModeReplay)
        return false;
    int n = static_cast<int>(m_setup.deck.size());
    if (m_freeIndex + offset >= n) return false;
    m_centreIndex = m_freeIndex + offset;
    m_timer = m_timer > 0 ? m_timer : 0;
    if (m_guide->isRunning()) {
        m_guide->doStep(79, 1);  // the lesson's card was lifted
        // The lesson is over: the strip slides again and the turns run on their timer while the
        // guide goes on to its next step.
        m_guideLocks[1] = false;
    }
    initMainState(m_mode == FightModePvp ? StatePvpWait : StateCardTaken);
    return true;
}

void FightController::setAuto(bool on) {
    m_hintTimer = kHintSeconds;
    hideHint();
    if (m_guide->isRunning()) m_guide->doStep(11, 1);
    // A server replay plays itself and an arena challenge is fought by hand: the box stays.
    if (m_mode == FightModeReplay || (m_mode == FightModeNormal && m_setup.pveMode == PveArena)) {
        m_view->showAutoFight(s_auto);
        return;
    }
    switchAuto(on);
}

void FightController::switchAuto(bool on) {
    s_auto = on;
    if (on) {
        if (m_mode != FightModePvp) m_clock->setTimeScale(2.0f);
        if (m_mainState == StatePlayerTurn && m_timer > 1.0f) initMainState(StateAutoChoice);
    } else {
        m_clock->setTimeScale(1.0f);
    }
}

void FightController::onAutoFightBought() {
    if (s_auto) return;
    switchAuto(true);
    m_view->showAutoFight(true);
}

void FightController::onEnter() {
    m_hintTimer = kHintSeconds;
    hideHint();
}

void FightController::hideHint() {
    if (!m_hintShown) return;
    m_hintShown = false;
    m_view->showGuideHint(false);
}

void FightController::onGuideStep(int step, bool flag) {
    if (flag || m_mainState == StateLoading) return;
    switch (step) {
        case 11:
            if (m_curSide == 0) m_view->showGuidePointer(step);
            break;
        case 79:
            m_view->showGuidePointer(step);
            m_guideLocks[0] = false;
            m_guideLocks[1] = true;
            break;
        case 80:
            m_view->showGuidePointer(step);
            m_guideTarget = 1;
            m_guideStep80 = true;
            m_guideLocks[0] = true;
            m_guideLocks[1] = false;
            noteClock();
            break;
        case 81:
            m_view->showGuidePointer(step);
            break;
        default:
            break;
    }
}

void FightController::onStripSettled(int centreIndex) {
    // Only a choosing player moves the centre: once a card is taken it stays the one played.
    if (m_mainState != StatePlayerTurn && m_mainState != StateCardReleased) return;
    if (centreIndex < m_freeIndex || centreIndex >= static_cast<int>(m_setup.deck.size())) return;
    m_centreIndex = centreIndex;
    checkGuideTarget();
}

void FightController::checkGuideTarget() {
    // The strip rests unless it rolls.
    if (!m_guideStep80 || m_mainState == StateRoll || m_centreIndex != m_guideTarget) return;
    m_guideStep80 = false;
    noteClock();
    m_guide->doStep(80, 1);
    m_guide->continueStory();
}

void FightController::onDialogFinished() { initMainState(StateRoundBanner); }

void FightController::onPauseMenu(bool open) {
    m_pauseMenuOpen = open;
    noteClock();
}

void FightController::onCardRewardClosed() {
    initMainState(StateVictoryPose);
    m_timer = 0;
}

void FightController::onPause() {
    if (m_mode == FightModePvp) {
        m_linkLost = true;
    } else {
        m_appPaused = true;
    }
    noteClock();
}

void FightController::onResume() {
    if (m_mode == FightModePvp) {
        m_heartbeatTimer = 0.2f;
        return;
    }
    m_appPaused = false;
    noteClock();
}

void FightController::onMovementComplete(CCharacterData* fighter, FighterMovement movement) {
    m_executor->onMovementComplete(*this, fighter, movement);
}

namespace {
bool isChanceCardTurn(const std::string& payload) { return payload.size() == 5 && payload == "begin"; }
}  // namespace

void FightController::onFrameEvent(CCharacterData* fighter, const std::string& payload) {
    if (payload.empty()) return;
    if (isChanceCardTurn(payload)) {
        showChanceCardEffects();
        return;
    }
    m_executor->onFrameEvent(*this, fighter, payload);
}

BattleFrameEvent FightController::resolveFrameEvent(const std::string& payload) const {
    if (payload.empty()) return BattleFrameEvent{BattleFrameEvent::Ignored, &payload, nullptr};
    if (isChanceCardTurn(payload)) return BattleFrameEvent{BattleFrameEvent::ChanceCard, &payload, nullptr};
    return m_executor->resolveFrameEvent(payload);
}

void FightController::onFrameEvent(CCharacterData* fighter, const BattleFrameEvent& event) {
    switch (event.kind) {
        case BattleFrameEvent::Ignored:
            return;
        case BattleFrameEvent::ChanceCard:
            // Rare: kept out of the executor's events, which are handed on without saving anything.
            turnChanceCard();
            return;
        default:
            m_executor->onResolvedFrameEvent(*this, fighter, event);
    }
}

__attribute__((noinline)) void FightController::turnChanceCard() { showChanceCardEffects(); }

void FightController::showChanceCardEffects() {
    // The chance card turns: its effect on each of the player's line fighters.
    if (m_chanceCardKind >= 1 && m_chanceCardKind <= 3)
        for (CCharacterData* f : m_teams[0].m_roles) m_view->showChanceCardEffect(f, m_chanceCardKind);
}

void FightController::onCutInComplete(CCharacterData* fighter) {
    if (fighter) m_executor->onCutInComplete(*this, fighter);
}

void FightController::onChanceCardComplete() {
    if (m_mainState != StateChanceCard) return;
    m_chanceCardKind = 0;
    goStart();
}

bool FightController::isUseChanceCard() {
    int* record = m_setup.chanceCardRecord;
    if (m_mode != FightModeNormal || m_setup.pveMode != PveTour || !record || *record < 1 || *record > 3)
        return false;
    m_chanceCardKind = *record;
    *record = 0;
    return true;
}

void FightController::addSkillEffect(CCharacterData* fighter, int code, const CSkill* skill) {
    if (m_mode == FightModeStory) return;
    m_view->addSkillEffect(fighter, code, skill);
}

bool FightController::addBuffAndEffect(CCharacterData* fighter, const CSkillEffect* effect) {
    if (!fighter || !fighter->addBuff(effect)) return false;
    addBuffEffect(fighter);
    return true;
}

const FightData* FightController::replayAction() const {
    const std::vector<FightData>& r = record();
    if (m_replayIndex < 0 || static_cast<size_t>(m_replayIndex) >= r.size()) return nullptr;
    return &r[static_cast<size_t>(m_replayIndex)];
}

const ReplayTurn* FightController::serverTurn() const {
    const std::vector<ReplayTurn>& t = m_setup.serverTurns;
    if (m_replayIndex < 0 || static_cast<size_t>(m_replayIndex) >= t.size()) return nullptr;
    return &t[static_cast<size_t>(m_replayIndex)];
}

void FightController::addReplayData() {
    if (m_mode == FightModeStory || !m_actor) return;
    FightData d{m_curSide, m_actor->m_seat, m_centreIndex - m_freeIndex};
    m_waveRecords[m_wave < 0 ? 0 : m_wave > 2 ? 2 : m_wave].push_back(d);
    // A replay reads the record it replays; appending to it would move what it reads next.
    if (m_mode == FightModeReplaySelf) return;
    if (m_setup.ownRecord)
        m_setup.ownRecord->push_back(d);
    else
        m_record.push_back(d);
}

void FightController::goEnd() {
    if (s_instance == this) s_instance = nullptr;
    m_clock->setTimeScale(1.0f);
    // A first clear of a normal stage shows the card it unlocks before the victory pose.
    if (m_mode == FightModeNormal && m_setup.pveMode == PveCampaign && m_winner == 0 &&
        m_setup.unlockedCard && m_view->showCardUnlock(m_setup.unlockedCard)) {
        initMainState(StateCardUnlock);
        return;
    }
    initMainState(StateVictoryPose);
}
