// The end report of a local battle.
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/StarConditions.h"
#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/SpareVectors.h"
#include "framework/core/Log.h"

using namespace battlemath;

// Builds the end report once, sends it and keeps it, so that a repeated call or retryPveEnd sends
// the same content again. A campaign reports stars, card offsets per wave, damage and the enemies'
// hit points; other modes report the winning side, the actions and the deck, after the tour team
// has been rested. onPveEndAnswer then either closes the battle or offers the retry, which relies
// on the kept report.
const PveEndReport& FightController::onReqPveEnd() {
    if (m_endReportBuilt) {
        m_network->reqPveEnd(m_endReport);
        return m_endReport;
    }
    PveEndReport& r = m_endReport;
    r = PveEndReport();
    r.pveMode = m_setup.pveMode;
    r.winner = m_winner;
    if (m_setup.pveMode == PveCampaign) {
        if (m_winner == 0 && !m_setup.worldBoss) {
            // The third value is the number of cards spent: a deck of 40 with 28 left gives 12.
            StarConditions::Battle b{&m_teams[0], &m_cardUse,
                                     static_cast<int>(m_setup.deck.size()) - m_cardsLeft, m_firstEnemyKilled};
            r.stars = StarConditions::getStar(m_setup.passConditions, b, r.starFlags);
        }
        // At most three waves are reported: a battle of five gives 3, one of two gives 2.
        const size_t waves = static_cast<size_t>(m_waveCount < 3 ? m_waveCount : 3);
        SpareVectors<std::vector<uint8_t>>::reserve(r.waveOffsets, waves);
        // Sized first, then written in place: a check per action's byte would cost more than the byte.
        r.waveOffsets.resize(waves);
        for (size_t w = 0; w < waves; ++w) {
            const std::vector<FightData>& actions = m_waveRecords[w];
            std::vector<uint8_t>& offsets = r.waveOffsets[w];
            SpareVectors<uint8_t>::reserve(offsets, actions.size());
            offsets.resize(actions.size());
            uint8_t* o = offsets.data();
            for (const FightData& d : actions) *o++ = static_cast<uint8_t>(d.cardOffset);
        }
        // Summed over the setup's list, since replaceByAssist takes a replaced fighter off m_roles
        // and its damage would be lost. Empty places are skipped.
        for (const tw::Ref<CCharacterData>& f : m_setup.teams[0])
            if (f) r.totalDamage = add(r.totalDamage, f->m_totalDamage);
        // Only the current wave stands here, as resetNextTurn empties the line between waves.
        const std::vector<CCharacterData*>& enemies = m_teams[1].m_roles;
        SpareVectors<PveEndReport::Fighter>::reserve(r.enemyLine, enemies.size());
        r.enemyLine.resize(enemies.size());
        for (size_t i = 0; i < enemies.size(); ++i)
            r.enemyLine[i] = PveEndReport::Fighter{enemies[i]->m_heroId, enemies[i]->getCurHp()};
    } else {
        // Rested before the values below are read, so the report carries the restored power and
        // hit points.
        restTourTeam();
        r.actionPower[0] = m_teams[0].m_actionPower;
        r.actionPower[1] = m_teams[1].m_actionPower;
        const __CBattleTeam& winners = m_teams[m_winner == 1 ? 1 : 0];
        for (CCharacterData* f : winners.m_roles) r.winnerSide.push_back({f->m_heroId, f->getCurHp()});
        if (winners.m_assist)
            r.winnerSide.push_back({winners.m_assist->m_heroId, winners.m_assist->getCurHp()});
        r.sides.reserve(m_waveRecords[0].size());
        r.offsets.reserve(m_waveRecords[0].size());
        for (const FightData& d : m_waveRecords[0]) {
            r.sides.push_back(static_cast<uint8_t>(d.side));
            r.offsets.push_back(static_cast<uint8_t>(d.cardOffset));
        }
        r.deck = m_setup.deck;
        tw::Log("onReqPveEnd : pvp size() = %lu", static_cast<unsigned long>(r.offsets.size()));
    }
    m_endReportBuilt = true;
    m_network->reqPveEnd(m_endReport);
    return m_endReport;
}

// A won tour battle carries the team on: the round's restore and a rested line, once. It belongs to
// the battle's end, not to the report: a replay of the battle ends with the same line.
void FightController::restTourTeam() {
    // Both onReqPveEnd and endReplay come here; without the flag a second call would heal the line
    // again.
    if (m_tourTeamRested || m_setup.pveMode != PveTour || m_winner != 0) return;
    m_tourTeamRested = true;
    restOwnLine();
}

void FightController::restOwnLine() {
    __CBattleTeam& own = m_teams[0];
    own.getRestoreActionPower();
    for (CCharacterData* f : own.m_roles) {
        f->m_bActed = false;
        f->clearBuff(BuffAll);
        // The dead are not healed, so a fallen fighter stays down into the next wave or battle.
        if (!f->isDead()) f->addHp(f->getHpRe(CCharacterData::RGN_BATTLE));
    }
}

void FightController::retryPveEnd() {
    if (m_endReportBuilt) m_network->reqPveEnd(m_endReport);
}

void FightController::onPveEndAnswer(int status, const std::string& message) {
    // Both 0 and 1 close the battle. With any other status StateOver is not entered and the report
    // stays ready for retryPveEnd.
    if (status != 0 && status != 1) {
        tw::Log("the end report failed (%d): retry offered", status);
        m_view->showEndRetry(message);
        return;
    }
    initMainState(StateOver);
    // A world boss battle gets its own popup whether it was won or lost.
    if (m_setup.pveMode == PveCampaign && m_setup.worldBoss)
        m_view->showEndPopup(IBattleView::EndWorldBoss);
    else
        m_view->showEndPopup(m_winner == 0 ? IBattleView::EndWin : IBattleView::EndLose);
}
