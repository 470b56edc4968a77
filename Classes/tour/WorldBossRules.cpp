#include "Classes/tour/WorldBossRules.h"

#include "Classes/data/Tools.h"

namespace WorldBossRules {

Look look(uint8_t state, int64_t coolDownMs, bool lastHit) {
    Look l;
    if (state == StateOpen) {
        l.openPanel = true;
        l.fightTime = true;
        l.coolDown = coolDownMs > 0;
        return l;
    }
    l.closedPanel = true;
    l.nextOpening = state == StateWaiting;
    l.ending = state != StateWaiting;
    l.lastHit = lastHit;
    return l;
}

std::string countdownText(int64_t ms) {
    // The seconds are unsigned: a countdown that ran past 0 would otherwise read as thousands of days.
    return Tools::getTimeDownString(ms > 0 ? static_cast<uint64_t>(ms / 1000) : 0);
}

PrizeRow prizeRow(size_t index, uint32_t firstRank, uint32_t lastRank) {
    if (index == 0) return PrizeRow::LastHit;
    if (firstRank != lastRank) return PrizeRow::RankSpan;
    return firstRank == 0 ? PrizeRow::Unranked : PrizeRow::OneRank;
}

}  // namespace WorldBossRules
