// The live exchange: own actions answered by the server, remote actions applied in order.
#include <algorithm>

#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/model/BattleRandom.h"

// Keeps a networked battle in step with its other end. Both answers to own actions and remote
// actions append cards to the shared deck; a remote one then waits in m_remoteQueue until
// doPvpNotify takes it, on arrival or from doStartEnd at the next start of action. onNextTurn
// compares power and hit points with the server's record and stops at a difference. synPvpInfo
// rebuilds the whole battle from a record whose state has the layout that pvpSnapshot fills, so
// the two must agree on fighter order and draw count.
void FightController::onOwnActionAnswer(int result, const PvpAction& action) {
    if (result == 1 || result == 2 || (result < 0 && m_winner >= 0)) return;
    m_cardsLeft = action.cardsLeft;
    m_view->showCardsLeft(m_cardsLeft);
    m_setup.deck.insert(m_setup.deck.end(), action.cards.begin(), action.cards.end());
    initMainState(StateCardTaken);
}

void FightController::onRemoteAction(const PvpAction& action) {
    switch (action.kind) {
        case PvpAction::OpponentAuto:
            m_opponentAuto = true;
            return;
        case PvpAction::OpponentBack:
            m_opponentAuto = false;
            m_linkLost = false;
            noteClock();
            return;
        case PvpAction::SyncRequest:
            // Only noted here: nextActor sends the snapshot once the next actor is set, so it does
            // not catch an action half done.
            m_synPending = true;
            m_linkLost = true;
            noteClock();
            return;
        case PvpAction::Reset:
            m_remoteQueue.clear();
            m_linkLost = true;
            noteClock();
            return;
        default:
            break;
    }
    // The cards join the deck on arrival even if the action has to wait, while m_cardsLeft changes
    // only when doPvpNotify applies it.
    m_setup.deck.insert(m_setup.deck.end(), action.cards.begin(), action.cards.end());
    m_remoteQueue.push_back(action);
    // A battle rolling, at a turn or waiting for a choice applies it at once; otherwise (a skill
    // still playing) the next start of action does.
    if (m_mainState == StateRoll || m_mainState == StatePlayerTurn || m_mainState == StateCardReleased ||
        m_mainState == StateAutoChoice)
        doPvpNotify();
}

bool FightController::doPvpNotify() {
    // False lets doStartEnd go on to its own choice; true makes it return, as the roll is already
    // under way.
    if (m_remoteQueue.empty()) return false;
    // Copied out, because the erase destroys the element in the queue.
    PvpAction a = m_remoteQueue.front();
    m_remoteQueue.erase(m_remoteQueue.begin());
    // The offset counts from the first free card, the roll from the centre: offset 3 with free
    // index 10 and centre 11 rolls 3 + 10 - 11 = 2 places.
    rollActionCard(a.cardOffset + m_freeIndex - m_centreIndex, StateRollTake);
    m_cardsLeft = a.cardsLeft;
    m_view->showCardsLeft(m_cardsLeft);
    return true;
}

IBattleView::PvpResult FightController::pvpResultOf(bool hasRecord, int result) {
    // Without a record the number is not looked at, so even a 0 gives the plain loss.
    if (!hasRecord) return IBattleView::PvpPlainLoss;
    switch (result) {
        case 0:
        case 3:
            return IBattleView::PvpWin;
        case 1:
        case 4:
            return IBattleView::PvpLoss;
        case 2:
            return IBattleView::PvpDraw;
        default:  // 255, and results this client does not know: never leave the player stuck
            return IBattleView::PvpPlainLoss;
    }
}

void FightController::pvpEnd(bool hasRecord, int result) {
    initMainState(StateOver);
    m_view->showPvpResult(pvpResultOf(hasRecord, result));
}

void FightController::sendPvpAction(int cardOffset, int flag) {
    PvpActionData data;
    if (flag == kPvpSnapshot) data.snapshot = pvpSnapshot();
    // The two lists run in parallel, one entry per action of the first wave. The casts keep the
    // low eight bits, so -1 would travel as 255.
    if (flag == kPvpEnd)
        for (const FightData& d : m_waveRecords[0]) {
            data.sides.push_back(static_cast<uint8_t>(d.side));
            data.offsets.push_back(static_cast<uint8_t>(d.cardOffset));
        }
    m_network->reqPvpAction(cardOffset, flag, data);
}

PvpSnapshot FightController::pvpSnapshot() const {
    PvpSnapshot s;
    // synPvpInfo repeats this many draws after seeding, which puts its generator at the same
    // point.
    s.drawCount = BattleRandom::shared().getRandCount();
    s.sideOneActing = m_curSide == 1;
    for (int i = 0; i < 2; ++i) {
        const __CBattleTeam& t = m_teams[i];
        PvpSnapshot::Side& side = s.sides[i];
        side.actionPower = t.m_actionPower;
        side.cursor = t.m_cursor;
        auto add = [&side](const CCharacterData* f, bool assist) {
            PvpSnapshot::Fighter e;
            e.heroId = f->m_heroId;
            e.hp = f->getCurHp();
            e.acted = f->m_bActed;
            e.assist = assist;
            for (const tw::Ref<CSkillEffect>& b : f->getBuffs())
                e.buffs.push_back(
                    {static_cast<int>(b->m_type), static_cast<int>(b->m_valueKind), b->m_value, b->m_rounds});
            side.fighters.push_back(e);
        };
        // synPvpInfo matches fighters by position and does not compare heroId, so this order must
        // stay as it is.
        for (const CCharacterData* f : t.m_roles) add(f, false);
        if (t.m_assist) add(t.m_assist, true);
    }
    return s;
}

bool FightController::onNextTurn(const PvpTurnRecord& record) {
    if (!m_actor) return false;
    // Action number 0 skips the comparison. Otherwise the first difference ends the call, before
    // the clock is shown or a waiting choice restarted.
    if (record.actionNumber != 0) {
        for (int i = 0; i < 2; ++i) {
            if (record.actionPower[i] != m_teams[i].m_actionPower) {
                m_view->showOutOfSync(i, "AP");
                return false;
            }
            const std::vector<CCharacterData*>& line = m_teams[i].m_roles;
            size_t n = std::max(line.size(), record.hp[i].size());
            for (size_t j = 0; j < n; ++j) {
                // A fighter that one end has and the other has not differs too.
                if (j >= line.size() || j >= record.hp[i].size() || record.hp[i][j] != line[j]->getCurHp()) {
                    m_view->showOutOfSync(static_cast<int>(j), "HP");
                    return false;
                }
            }
        }
    }
    play(m_actor, m_curSide == 0 ? MoveSelectOwn : MoveSelectEnemy, IFighterAnimator::LoopForever);
    // A turn that is rolling, playing or sending goes on as it is; only a waiting choice restarts.
    if (m_mainState == StatePlayerTurn || m_mainState == StateAutoChoice) doStartEnd();
    showTime(record.turnSeconds);
    return true;
}

void FightController::onSyncConfirmed() {
    initMainState(StatePvpResync);
    m_network->reqPvpSynInfo();
}

void FightController::synPvpInfo(PvpResync& record) {
    initMainState(StatePvpResync);
    m_continuations.clear();
    // The lines and m_actor hold plain pointers while m_setup.teams holds counted references. They
    // are emptied before the teams are replaced below, so none is left pointing at a released
    // fighter.
    for (__CBattleTeam& t : m_teams) {
        t.m_roles.clear();
        t.m_assist = nullptr;
    }
    m_actor = nullptr;
    m_cardsLeft = record.cardsLeft;
    m_view->showCardsLeft(m_cardsLeft);
    m_timer = record.secondsLeft - 1;
    for (int i = 0; i < 2; ++i) m_setup.teams[i] = record.teams[i];
    m_setup.deck = record.deck;
    // Both indices counted places in the old deck and start again with the new one.
    m_freeIndex = 0;
    m_centreIndex = 0;
    for (int i = 0; i < 2; ++i) {
        placeSide(i, m_setup.teams[i]);
        __CBattleTeam& t = m_teams[i];
        const PvpSnapshot::Side& side = record.state.sides[i];
        t.m_actionPower = side.actionPower;
        t.m_cursor = side.cursor;
        // The state lists the fighters in the order they were built: the line, then the assist.
        std::vector<CCharacterData*> fighters = t.m_roles;
        if (t.m_assist) fighters.push_back(t.m_assist);
        for (size_t j = 0; j < fighters.size() && j < side.fighters.size(); ++j) {
            CCharacterData* f = fighters[j];
            const PvpSnapshot::Fighter& e = side.fighters[j];
            f->setCurHp(e.hp);
            f->m_bActed = e.acted;
            // Cleared before the recorded buffs go on, so none is doubled. A dead fighter gets
            // none back.
            f->clearBuff(BuffAll);
            if (f->isDead()) continue;
            for (const PvpSnapshot::Buff& b : e.buffs) {
                // Only these four values travel; the rest of the effect stays as its constructor
                // leaves it.
                tw::Ref<CSkillEffect> buff(new CSkillEffect());
                buff->m_type = static_cast<unsigned>(b.type);
                buff->m_valueKind = static_cast<unsigned>(b.valueKind);
                buff->m_value = b.value;
                buff->m_rounds = b.rounds;
                f->appendBuff(buff.Get());
            }
            m_view->addBuffEffect(f);
        }
    }
    m_curSide = record.state.sideOneActing ? 1 : 0;
    m_openSide = record.openSide & 1;
    __CBattleTeam& acting = m_teams[m_curSide];
    // A cursor outside the line leaves m_actor null, as set above, and the selection movement is
    // then skipped.
    if (acting.m_cursor >= 0 && static_cast<size_t>(acting.m_cursor) < acting.m_roles.size())
        m_actor = acting.m_roles[static_cast<size_t>(acting.m_cursor)];
    m_view->refreshActionPower();
    m_view->refreshStrip(m_freeIndex, m_centreIndex, affordablePages());
    if (m_actor)
        play(m_actor, m_curSide == 0 ? MoveSelectOwn : MoveSelectEnemy, IFighterAnimator::LoopForever);
    // The same seed and as many draws: both ends draw the same numbers from here on.
    BattleRandom& rnd = BattleRandom::shared();
    // Seeded after the sides are placed, so a draw made while placing them could not shift the
    // sequence. With a drawCount of 3, three values are thrown away and the next caller gets the
    // fourth.
    rnd.setSeed(record.seed, false);
    for (int i = 0; i < record.state.drawCount; ++i) rnd.getRand(10000);
    initMainState(StateActionStart);  // half a second, the actor marked as acted
}
