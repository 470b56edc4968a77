// Turn order, rounds, waves, action power and the end of an action.
#include <algorithm>
#include <string>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CDeafaultAI.h"
#include "Classes/battle/model/FighterListCopy.h"
#include "framework/core/Log.h"

using namespace battlemath;

namespace {
// What roleDead answers for a fighter that casts its death skill, and its state meanwhile.
constexpr int kDeathSkillCast = 4;
constexpr int kCastingDeathSkill = 42;

// Whether roleDead has a death to handle for f.
bool deathPending(const CCharacterData* f) {
    return f && f->m_deathOutcome != DeathNone && !f->m_bDeathHandled;
}

// The actor's skill ends as the turn leaves it: setDoingSkill(nullptr) without its copy step,
// which has nothing to copy.
void dropDoingSkill(CCharacterData* f) { f->adoptDoingSkill(tw::Ref<CSkill>()); }

// The skill rows of the cards played, kept (retained) from battle to battle while the rows stay
// the same: a campaign plays the same handful of cards in every battle. One place per id (card
// ids run in a row, so those of a deck do not share one): a look-up reads a single entry.
struct KeptSkillRow {
    bool known = false;
    int id = 0;
    tw::Ref<CSkill> row;
};
struct KeptSkillRows {
    static constexpr unsigned kPlaces = 64;
    uint32_t generation = 0;
    KeptSkillRow entries[kPlaces];

    // Out of line: the kept answer stays a few instructions.
    __attribute__((noinline)) const CSkill* lookUp(int skillId) {
        const uint32_t now = BattleTables::rowsGeneration();
        if (generation != now) {
            for (KeptSkillRow& e : entries) e = KeptSkillRow();
            generation = now;
        }
        // An id sharing the place with another takes it over: the other is looked up again when
        // played.
        const CSkill* row = BattleTables::get().getSkill(skillId);
        KeptSkillRow& e = entries[static_cast<unsigned>(skillId) % kPlaces];
        e.known = true;
        e.id = skillId;
        e.row = tw::Ref<CSkill>(const_cast<CSkill*>(row));
        return row;
    }
};
// The thread's table, made at its first look-up and gone with the thread. The pointer to it is
// read without a guard (nothing to make or destroy): one read once made.
KeptSkillRows*& currentSkillRows() {
    thread_local KeptSkillRows* rows = nullptr;
    return rows;
}
bool& skillRowsGone() {
    thread_local bool gone = false;
    return gone;
}
struct KeptSkillRowsOwner {
    KeptSkillRows rows;
    KeptSkillRowsOwner() { currentSkillRows() = &rows; }
    ~KeptSkillRowsOwner() {
        currentSkillRows() = nullptr;
        skillRowsGone() = true;
    }
};
// The first look-up of the thread; a look-up after its table went (statics at exit) reads the
// tables directly.
__attribute__((noinline)) const CSkill* firstSkillRow(int skillId) {
    if (skillRowsGone()) return BattleTables::get().getSkill(skillId);
    thread_local KeptSkillRowsOwner owner;
    return owner.rows.lookUp(skillId);
}
}  // namespace

int FightController::getNextActor(int side) {
    const int next = (side + 1) & 1;  // sides are 0 and 1: no signed remainder
    __CBattleTeam& t = m_teams[next];
    const int count = static_cast<int>(t.m_roles.size());
    if (count == 0) return next;
    // From the seat after the cursor round the line once: one division, then a wrap.
    int k = (t.m_cursor + 1) % count;
    for (int i = 0; i < count; ++i) {
        if (!t.m_roles[static_cast<size_t>(k)]->isDead()) {
            t.m_cursor = k;
            break;
        }
        k = k + 1 == count ? 0 : k + 1;
    }
    return next;
}

void FightController::doNextActor(int side) {
    m_curSide = side;
    if (m_actor) dropDoingSkill(m_actor);
    __CBattleTeam& t = m_teams[side];
    m_actor = t.m_cursor >= 0 && static_cast<size_t>(t.m_cursor) < t.m_roles.size()
                  ? t.m_roles[static_cast<size_t>(t.m_cursor)]
                  : nullptr;
    play(m_actor, side == 0 ? MoveSelectOwn : MoveSelectEnemy, IFighterAnimator::LoopForever);
    if (m_openSide == m_curSide && isRoundEnd()) resetRoundEnd();
    m_view->refreshActionPower();
    enterActionStart();
}

void FightController::scriptedTurn(int side, CCharacterData* fighter, int state) {
    m_curSide = side & 1;
    if (m_actor && m_actor != fighter) dropDoingSkill(m_actor);
    __CBattleTeam& t = m_teams[m_curSide];
    for (size_t i = 0; i < t.m_roles.size(); ++i)
        if (t.m_roles[i] == fighter) t.m_cursor = static_cast<int>(i);
    m_actor = fighter;
    play(m_actor, m_curSide == 0 ? MoveSelectOwn : MoveSelectEnemy, IFighterAnimator::LoopForever);
    // The card the turn plays stands at the centre of the strip.
    int n = static_cast<int>(m_setup.deck.size());
    if (m_centreIndex > n - 1) m_centreIndex = n > 0 ? n - 1 : 0;
    m_chosenSkillId = n > 0 ? m_setup.deck[static_cast<size_t>(m_centreIndex)] : 0;
    m_view->refreshActionPower();
    initMainState(state);
}

void FightController::nextActor(bool advance) {
    switch (m_mode) {
        case FightModeNormal:
        case FightModePvp:
            if (advance) m_curSide = getNextActor(m_curSide);
            doNextActor(m_curSide);
            break;
        case FightModeReplaySelf:
        case FightModeReplay:
            nextReplayedActor(advance);
            break;
        case FightModeStory:
            break;
    }
    if (m_synPending) {
        sendPvpAction(0, kPvpSnapshot);
        m_synPending = false;
    }
}

__attribute__((noinline)) void FightController::nextReplayedActor(bool advance) {
    if (advance) ++m_replayIndex;
    int side = 0;
    int seat = -1;
    bool last = false;
    if (m_mode == FightModeReplaySelf) {
        const FightData* a = replayAction();
        if (a) {
            side = a->side & 1;
            seat = a->seat;
        }
    } else if (const ReplayTurn* t = serverTurn()) {
        side = t->side & 1;
        last = t->last;
        getNextActor(1 - side);
        seat = m_teams[side].m_cursor;
    }
    __CBattleTeam& team = m_teams[side];
    // A record shorter than the battle, or naming a seat that is not there, ends the replay.
    if (seat < 0 || static_cast<size_t>(seat) >= team.m_roles.size()) {
        endReplay();
        return;
    }
    m_curSide = side;
    if (m_actor) dropDoingSkill(m_actor);
    m_actor = team.m_roles[static_cast<size_t>(seat)];
    play(m_actor, side == 0 ? MoveSelectOwn : MoveSelectEnemy, IFighterAnimator::LoopForever);
    if (m_openSide == m_curSide && isRoundEnd()) resetRoundEnd();
    m_view->refreshActionPower();
    if (last) {
        endReplay();
        return;
    }
    enterActionStart();
}

void FightController::endReplay() {
    restTourTeam();
    initMainState(StateOver);
    // A server replay ends in the match's record; the own replay in its victory or defeat.
    if (m_mode == FightModeReplay)
        m_view->showEndPopup(IBattleView::EndReplaySummary);
    else
        m_view->showResult(m_winner == 0);
}

bool FightController::isRoundEnd() const {
    // Most have acted by the time this is asked: their flag alone answers.
    return !anyFighter([](const CCharacterData* f) { return !f->m_bActed && !f->isDead(); });
}

void FightController::resetRoundEnd() {
    ++m_round;
    forEachFighter([](CCharacterData* f) { f->m_bActed = false; });
    for (__CBattleTeam& t : m_teams) t.getRestoreActionPower();
    m_view->refreshStrip(m_freeIndex, m_centreIndex, m_teams[m_curSide].m_actionPower / 1000);
    m_view->refreshActionPower();
}

int FightController::isTurnEnd() const {
    auto allDead = [](const __CBattleTeam& t) {
        for (const CCharacterData* f : t.m_roles)
            if (!f->isDead()) return false;
        return true;
    };
    int a = m_curSide & 1;
    if (allDead(m_teams[1 - a])) return a;
    if (allDead(m_teams[a])) return 1 - a;
    if (m_centreIndex < static_cast<int>(m_setup.deck.size())) return -1;
    return 1;
}

int FightController::compareActionPower(int side) {
    int s = side & 1;
    return m_teams[s].m_actionPower > m_teams[1 - s].m_actionPower ? 1 : 0;
}

void FightController::resetNextTurnEnmey(const CCharacterData::Team& enemies) {
    placeSide(1, enemies);
    m_teams[0].m_cursor = 0;
    m_teams[1].m_cursor = 0;
    m_teams[1].initActionPower();
    int first = m_curSide;
    switch (m_mode) {
        case FightModePvp:
            first = m_setup.firstSide & 1;
            break;
        case FightModeReplay:
            m_replayIndex = 0;
            first = m_setup.serverTurns.empty() ? 0 : m_setup.serverTurns[0].side & 1;
            // Every replayed turn moves its side's cursor on first (the first turn too), so the
            // opening side starts behind its first fighter as the other side does.
            m_teams[first].m_cursor = static_cast<int>(m_teams[first].m_roles.size()) - 1;
            break;
        case FightModeNormal:
            if (m_setup.pveMode == PveCampaign) {
                first = 0;
            } else {
                first = m_setup.firstSide & 1;
                if (m_setup.pveMode == PveTour) {
                    for (int s = 0; s < 2; ++s) {
                        int carried = m_setup.tourActionPower[s];
                        if (carried < 0) continue;
                        __CBattleTeam& t = m_teams[s];
                        int limit = carried < t.m_maxActionPower ? carried : t.m_maxActionPower;
                        if (t.m_actionPower > limit) t.m_actionPower = limit;
                    }
                }
            }
            break;
        default:
            break;
    }
    m_curSide = first;
    m_openSide = first;
    __CBattleTeam& other = m_teams[1 - first];
    other.m_cursor = static_cast<int>(other.m_roles.size()) - 1;
    __CBattleTeam& own = m_teams[first];
    m_actor = own.m_cursor >= 0 && static_cast<size_t>(own.m_cursor) < own.m_roles.size()
                  ? own.m_roles[static_cast<size_t>(own.m_cursor)]
                  : nullptr;
}

void FightController::resetNextTurn() {
    __CBattleTeam& enemy = m_teams[1];
    for (CCharacterData* f : enemy.m_roles) f->cleanRes();
    if (enemy.m_assist) enemy.m_assist->cleanRes();
    enemy.m_roles.clear();
    enemy.m_assist = nullptr;
    m_actor = nullptr;
    CCharacterData::Team next;
    if (!m_setup.nextWave || !m_setup.nextWave(static_cast<unsigned>(m_wave), next) || next.empty()) {
        // No enemy for the wave: the wave counts as beaten.
        m_winner = 0;
        goEnd();
        return;
    }
    m_setup.teams[1] = next;
    // A replay's index still names the last action of the wave before: the wave opens with the next.
    if (m_mode == FightModeReplaySelf || m_mode == FightModeReplay) ++m_replayIndex;
    resetNextTurnEnmey(m_setup.teams[1]);
    restOwnLine();
    m_view->refreshActionPower();
}

void FightController::goStart() {
    forEachFighter([](CCharacterData* f) {
        if (!f->isDead()) f->isFirstSkill();
    });
    if (m_guide->isRunning()) {
        int id = m_guide->guideId();
        if (id == 2 || id == 4 || id == 202) m_guide->doStep(85, 1);
    }
    nextActor(false);
}

void FightController::startOfAction() {
    CCharacterData* a = m_actor;
    if (!a) return;
    a->updateBuff();
    int v = 0;
    if (a->isPoisoning(v)) {
        a->addHp(-mulDiv(a->m_maxHp, v, 10000));
        if (a->isDead()) {
            a->m_targets.assign(1, a);
            doActionEnd(a, true);
            return;
        }
    }
    if (const CSkill* reduce = a->getApRoundReduce(v)) {
        addActionPowerAndEffect(1 - m_curSide, v, true);
        addSkillEffect(a, EffectApRoundReduce, reduce);
    }
    int kind = 0;
    int heal = a->getActionStarHpRe(kind);
    if (heal > 0) {
        __CBattleTeam& own = m_teams[m_curSide];
        if (kind == 0) {
            a->addHp(mulDiv(a->m_maxHp, heal, 10000));
        } else if (kind == 9) {
            for (CCharacterData* f : own.m_roles)
                if (!f->isDead()) f->addHp(mulDiv(f->m_maxHp, heal, 10000));
        } else if (kind == 11) {
            for (size_t k = 0; k < own.m_roles.size(); ++k) {
                if (!own.isLineHpMin(static_cast<int>(k))) continue;
                own.m_roles[k]->addHp(mulDiv(own.m_roles[k]->m_maxHp, heal, 10000));
                break;
            }
        }
    }
    int buffHeal = a->getBuffHpRe();
    if (buffHeal != 0) a->addHp(buffHeal);
    if (!a->isAction()) {
        const ReplayTurn* t = m_mode == FightModeReplay ? serverTurn() : nullptr;
        if (!t || t->cardOffset == kNoCard) {
            addReplayData();
            doActionEnd(a, true);
            return;
        }
    }
    doStartEnd();
}

void FightController::doStartEnd() {
    int n = static_cast<int>(m_setup.deck.size());
    if (n == 0) {
        endNow(1);
        return;
    }
    if (m_centreIndex > n - 1) m_centreIndex = n - 1;
    m_chosenSkillId = m_setup.deck[static_cast<size_t>(m_centreIndex)];
    if (m_mode == FightModePvp && doPvpNotify()) return;
    if (m_curSide == 1 || s_auto)
        enterAutoChoice();
    else
        initMainState(StatePlayerTurn);
}

int FightController::doAI(CCharacterData* actor) {
    if (m_mode == FightModeReplaySelf) {
        const FightData* a = replayAction();
        return a ? a->cardOffset : 0;
    }
    if (m_mode != FightModeNormal || !actor || !actor->isUseActionPower()) return 0;
    // The AI chooses among the affordable cards, and a card's weight looks at most kAiLookAhead
    // cards further on: the cards past those cannot change its choice, so it is not handed them.
    const int affordable = m_teams[actor->m_side & 1].m_actionPower / 1000 + 1;
    const size_t deck = m_setup.deck.size();
    const size_t first = std::min(static_cast<size_t>(std::max(m_freeIndex, 0)), deck);
    const size_t end = std::min(deck, first + static_cast<size_t>(std::max(affordable, 1) + kAiLookAhead));
    if (first == end) return 0;
    return CDeafaultAI::chooseCard(actor, m_setup.deck.data() + first, static_cast<int>(end - first),
                                   affordable, m_teams);
}

const CSkill* FightController::skillRow(int skillId) {
    KeptSkillRows* kept = currentSkillRows();
    if (!kept) return firstSkillRow(skillId);
    const KeptSkillRow& e = kept->entries[static_cast<unsigned>(skillId) % KeptSkillRows::kPlaces];
    if (e.known && e.id == skillId && kept->generation == BattleTables::rowsGeneration()) return e.row.Get();
    return kept->lookUp(skillId);
}

int FightController::addActionPowerAndEffect(int side, int n, bool show) {
    __CBattleTeam& t = m_teams[side & 1];
    if (n < 0 || !show) {
        t.addActionPower(n);
        return 0;
    }
    int before = t.m_actionPower / 1000;
    t.addActionPower(n);
    int gained = t.m_actionPower / 1000 - before;
    for (int i = 0; i < gained; ++i)
        m_points.push_back(ActionEffect{side & 1, before + i + 1, 0.2f * static_cast<float>(i)});
    if (gained > 0) noteClock();
    return gained > 0 ? gained : 0;
}

__attribute__((noinline)) void FightController::enterCardPlayed() {
    enterState(StateCardPlayed);
    playChosenCard();
    noteState();
}

void FightController::playChosenCard() {
    m_timer = kCardGuardSeconds;
    const CSkill* skill = skillRow(m_chosenSkillId);
    if (!m_actor) return;
    if (skill) m_cardUse.pushCard(static_cast<unsigned>(m_chosenSkillId), m_curSide);
    addReplayData();
    int k = m_centreIndex - m_freeIndex;
    __CBattleTeam& t = m_teams[m_curSide];
    if (skill) {
        int cost = m_actor->costAction(skill, mul(k, 1000));
        t.m_actionPower = sub(t.m_actionPower, cost);
        if (t.m_actionPower < 0) t.m_actionPower = 0;
    }
    m_cardsLeft -= k + 1;
    m_freeIndex += k + 1;
    m_centreIndex = m_freeIndex;
    m_view->showCardsLeft(m_cardsLeft);
    m_view->refreshStrip(m_freeIndex, m_centreIndex, t.m_actionPower / 1000);
    m_view->refreshActionPower();
    if (!skill) {
        // A card the tables do not know (a server's deck entry, the end of the strip): it is
        // spent and the action passes, instead of waiting in this state for a skill that never runs.
        tw::Log("FightController: no skill %d to play; the action passes", m_chosenSkillId);
        doActionEnd(m_actor, true);
        return;
    }
    runSkill(m_actor, m_chosenSkillId);
}

void FightController::runSkill(CCharacterData* fighter, int skillId) {
    fighter->m_bKill = false;
    fighter->m_extraBytes[0] = 0;
    m_executor->startDoingSkill(*this, fighter, skillId);
}

void FightController::swapRolesLine(int side) {
    std::vector<CCharacterData*>& roles = m_teams[side & 1].m_roles;
    int n = static_cast<int>(roles.size());
    for (int i = 0; i < n; ++i) {
        int j = BattleRandom::shared().getRand(n);
        if (j == i) continue;
        std::swap(roles[static_cast<size_t>(i)], roles[static_cast<size_t>(j)]);
        std::swap(roles[static_cast<size_t>(i)]->m_seat, roles[static_cast<size_t>(j)]->m_seat);
    }
}

int FightController::roleDead(CCharacterData* f) {
    if (!deathPending(f)) return 0;
    f->m_bDeathHandled = true;
    __CBattleTeam& side = m_teams[f->m_side & 1];
    switch (f->m_deathOutcome) {
        case DeathNoDie:
            f->m_deathOutcome = DeathNone;
            f->m_bDeathHandled = false;
            addSkillEffect(f, EffectNoDie, f->getNoDieSkill());
            f->setCurHp(1);
            return DeathNoDie;
        case DeathReborn:
            f->m_deathOutcome = DeathNone;
            f->m_bDeathHandled = false;
            f->m_bRebirthAllowed = false;
            side.addDeathBuff();
            f->addHp(mulDiv(f->m_maxHp, f->m_outcomeValue, 10000));
            if (play(f, MoveUndead, IFighterAnimator::LoopOwn)) f->m_state = RolesActionReviving;
            addSkillEffect(f, NoticeBanner, f->getRebornSkill());
            return DeathReborn;
        default: {
            side.addDeathBuff();
            f->clearBuff(BuffAll);
            if (f->m_side == 1) m_lastKilledSlot = f->m_seat < 2 ? f->m_seat : 2;
            int h = f->getDeathHpRe();
            if (h > 0)
                for (CCharacterData* o : m_teams[1 - m_curSide].m_roles)
                    if (!o->isDead()) o->addHp(mulDiv(o->m_maxHp, h, 10000));
            if (f->isDeadSkill()) {
                // Cast here, within the death: its draws come before those of the deaths after it.
                side.addDeathBuff();
                castDeathSkill(f);
                return kDeathSkillCast;
            }
            play(f, MoveDead, IFighterAnimator::LoopOwn);
            int outcome = f->m_deathOutcome;
            if (outcome == DeathReplaced && side.m_assist) replaceByAssist(f);
            return outcome;
        }
    }
}

void FightController::castDeathSkill(CCharacterData* f) {
    // State 13 without its entry action: the guard runs, no card is played.
    m_mainState = StateCardPlayed;
    m_timer = kCardGuardSeconds;
    tellEntered(StateCardPlayed);
    noteState();
    f->m_state = kCastingDeathSkill;
    runSkill(f, f->m_deathSkillId);
}

void FightController::replaceByAssist(CCharacterData* dead) {
    __CBattleTeam& side = m_teams[dead->m_side & 1];
    CCharacterData* helper = side.m_assist;
    if (tw::Ref<CSkill> fourth = dead->getSkill(3))
        addSkillEffect(dead, EffectDeadReplaceHelper, fourth.Get());
    helper->m_bAssist = false;
    helper->m_side = dead->m_side;
    helper->m_seat = dead->m_seat;
    helper->m_team = dead->m_team;
    helper->setCurHp(mulDiv(helper->m_maxHp, dead->m_outcomeValue, 10000));
    side.m_assist = nullptr;
    for (CCharacterData*& r : side.m_roles)
        if (r == dead) r = helper;
    initMainState(StateAssistEntering);
    // It walks in; the end of its entry ends the action (at once when it has no such movement).
    helper->m_state =
        play(helper, MoveGoIn12, IFighterAnimator::LoopOwn) ? RolesActionReviving : RolesActionIdle;
}

void FightController::processTargetDeaths(CCharacterData* fighter) { processTargetDeathsOwn(fighter); }

namespace {
bool among(const std::vector<CCharacterData*>& list, const CCharacterData* f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}
}  // namespace

inline bool FightController::processTargetDeathsOwn(CCharacterData* fighter) {
    // Most actions kill nobody: then the targets only stand again, which changes no list, and the
    // same walk finds the fighter among them. The targets before the first death are stood as the
    // walk of the deaths would stand them.
    const std::vector<CCharacterData*>& list = fighter->m_targets;
    bool own = false;
    for (size_t i = 0; i < list.size(); ++i) {  // a list of a few
        CCharacterData* t = list[i];
        if (deathPending(t)) {
            processDeathsFrom(fighter, i);
            return among(fighter->m_targets, fighter);  // a death skill may have changed it
        }
        own |= t == fighter;
        standIfIdle(t);
    }
    return own;
}

__attribute__((noinline)) void FightController::processDeathsFrom(CCharacterData* fighter, size_t first) {
    // A death skill cast in here may end its action at once: that end leaves the turn to this one.
    ++m_deathDepth;
    // A death may change the list (a death skill's targets): the walk reads a copy.
    const FighterListCopy targets(fighter->m_targets);
    for (size_t i = first; i < targets.size(); ++i) {
        CCharacterData* t = targets[i];
        // roleDead answers 0 for a target that lives on.
        if (deathPending(t) && roleDead(t) > DeathReborn) {
            fighter->m_bKill = true;
            ++fighter->m_kills;
            if (fighter->m_side == 0 && m_firstEnemyKilled == 0 && t->m_side == 1)
                m_firstEnemyKilled = static_cast<int>(t->m_heroId);
        }
        standIfIdle(t);
    }
    --m_deathDepth;
}

void FightController::standIfIdle(CCharacterData* t) {
    if (!t->isDead() && t->m_state == RolesActionIdle) play(t, MoveNormal, IFighterAnimator::LoopForever);
}

void FightController::doActionEnd(CCharacterData* fighter, bool advance) {
    if (!fighter) return;
    // The end of a death skill's action inside another death: the outer end takes the turn on.
    const bool nested = m_deathDepth > 0;
    fighter->m_state = RolesActionIdle;
    const bool own = m_mainState != StateLineShuffle ? processTargetDeathsOwn(fighter)
                                                     : among(fighter->m_targets, fighter);
    if (!own) {
        if (fighter->isDead()) {
            ++m_deathDepth;
            roleDead(fighter);
            --m_deathDepth;
        } else {
            play(fighter, MoveNormal, IFighterAnimator::LoopForever);
        }
    }
    fighter->m_targets.clear();
    if (nested) return;

    // The turn part.
    if (const CSkill* chase = fighter->getNoDamageChaseSkill()) {
        addSkillEffect(fighter, EffectChaseNoDamage, chase);
        runSkill(fighter, static_cast<int>(chase->m_id));
        return;
    }
    const CSkill* current = fighter->getDoingSkill();
    if (fighter->m_bKill && !fighter->isDead() && fighter->isChase() && isTurnEnd() < 0 && current) {
        runSkill(fighter, static_cast<int>(current->m_id));
        return;
    }
    if (anyFighter([](const CCharacterData* f) { return f->m_state != RolesActionIdle; })) return;
    if (m_mode == FightModeStory) {
        m_guide->continueStory();  // the story's script plays the next step
        return;
    }
    int winner = isTurnEnd();
    if (winner >= 0) {
        m_winner = winner;
        if (winner == 0 && m_wave + 1 < m_waveCount) {
            ++m_wave;
            m_view->setRound(m_wave + 1, m_waveCount);
            initMainState(StateWaveCleared);
        } else {
            goEnd();
        }
        return;
    }
    if (!advance) return;
    if (!fighter->isDead() && fighter == m_actor && fighter->isActionAgain(current)) {
        nextActor(false);
        return;
    }
    enterNextActor();
}
