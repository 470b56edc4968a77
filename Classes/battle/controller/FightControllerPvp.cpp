// The live exchange: own actions answered by the server, remote actions applied in order.
#include "Classes/battle/controller/FightController.h"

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
            return;
        case PvpAction::SyncRequest:
            m_synPending = true;
            m_linkLost = true;
            return;
        case PvpAction::Reset:
            m_remoteQueue.clear();
            m_linkLost = true;
            return;
        default:
            break;
    }
    m_setup.deck.insert(m_setup.deck.end(), action.cards.begin(), action.cards.end());
    m_remoteQueue.push_back(action);
    // A battle waiting for the opponent applies it at once; otherwise the next start of action does.
    if (m_mainState == StateAutoChoice && m_curSide == 1 && !m_opponentAuto) doPvpNotify();
}

bool FightController::doPvpNotify() {
    if (m_remoteQueue.empty()) return false;
    PvpAction a = m_remoteQueue.front();
    m_remoteQueue.erase(m_remoteQueue.begin());
    rollActionCard(a.cardOffset + m_freeIndex - m_centreIndex, StateRollTake);
    m_cardsLeft = a.cardsLeft;
    m_view->showCardsLeft(m_cardsLeft);
    return true;
}

void FightController::pvpEnd(bool hasRecord, int result) {
    initMainState(StateOver);
    IBattleView::PvpResult shown = IBattleView::PvpPlainLoss;
    if (hasRecord) {
        switch (result) {
            case 0:
            case 3:
                shown = IBattleView::PvpWin;
                break;
            case 1:
            case 4:
                shown = IBattleView::PvpLoss;
                break;
            case 2:
                shown = IBattleView::PvpDraw;
                break;
            default:  // 255, and results this client does not know: never leave the player stuck
                break;
        }
    }
    m_view->showPvpResult(shown);
}
