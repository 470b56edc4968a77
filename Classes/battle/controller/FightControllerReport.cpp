// The end report of a local battle.
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/StarConditions.h"
#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/SpareVectors.h"
#include "framework/core/Log.h"

using namespace battlemath;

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
            StarConditions::Battle b{&m_teams[0], &m_cardUse,
                                     static_cast<int>(m_setup.deck.size()) - m_cardsLeft, m_firstEnemyKilled};
            r.stars = StarConditions::getStar(m_setup.passConditions, b, r.starFlags);
        }
        SpareVectors<std::vector<uint8_t>>::reserve(r.waveOffsets,
                                                    static_cast<size_t>(m_waveCount < 3 ? m_waveCount : 3));
        for (int w = 0; w < m_waveCount && w < 3; ++w) {
            std::vector<uint8_t> offsets;
            SpareVectors<uint8_t>::reserve(offsets, m_waveRecords[w].size());
            for (const FightData& d : m_waveRecords[w]) offsets.push_back(static_cast<uint8_t>(d.cardOffset));
            r.waveOffsets.push_back(std::move(offsets));
        }
        for (const tw::Ref<CCharacterData>& f : m_setup.teams[0])
            if (f) r.totalDamage = add(r.totalDamage, f->m_totalDamage);
        SpareVectors<PveEndReport::Fighter>::reserve(r.enemyLine, m_teams[1].m_roles.size());
        for (CCharacterData* f : m_teams[1].m_roles) r.enemyLine.push_back({f->m_heroId, f->getCurHp()});
    } else {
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
        if (!f->isDead()) f->addHp(f->getHpRe(CCharacterData::RGN_BATTLE));
    }
}

void FightController::retryPveEnd() {
    if (m_endReportBuilt) m_network->reqPveEnd(m_endReport);
}

void FightController::onPveEndAnswer(int status, const std::string& message) {
    if (status != 0 && status != 1) {
        tw::Log("the end report failed (%d): retry offered", status);
        m_view->showEndRetry(message);
        return;
    }
    initMainState(StateOver);
    if (m_setup.pveMode == PveCampaign && m_setup.worldBoss)
        m_view->showEndPopup(IBattleView::EndWorldBoss);
    else
        m_view->showEndPopup(m_winner == 0 ? IBattleView::EndWin : IBattleView::EndLose);
}
