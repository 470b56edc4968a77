/*
 * Pure decisions and small calculations for the world boss screens: each function works from its
 * arguments alone and keeps no state.
 */
#include "Classes/tour/WorldBossRules.h"

#include "Classes/data/Tools.h"

namespace WorldBossRules {

// Any state other than open counts as closed, and any closed state other than waiting shows the
// ending. The last hit is passed on only when closed, the cool-down only when open.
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

// The order of the tests matters: entry 0 is the last hit even with ranks 1 to 1. Later, 0 to 0 is
// unranked, 3 to 3 one rank, 4 to 10 a span.
PrizeRow prizeRow(size_t index, uint32_t firstRank, uint32_t lastRank) {
    if (index == 0) return PrizeRow::LastHit;
    if (firstRank != lastRank) return PrizeRow::RankSpan;
    return firstRank == 0 ? PrizeRow::Unranked : PrizeRow::OneRank;
}

bool hasTopPlate(size_t place) { return place < kTopPlates; }

bool showsLineUp(size_t fighters) { return fighters < kLineUpShownBelow; }

unsigned classMark(unsigned classValue) { return classValue > 2 ? 3 : classValue; }

float skillGap(float listHeight, float rowHeight, int rows) {
    // Fewer than two rows have no gap between them, and one row would divide by zero.
    if (rows < 2) return 0.0f;
    const float gap = (listHeight - static_cast<float>(rows) * rowHeight) / static_cast<float>(rows - 1);
    return gap > 0.0f ? gap : 0.0f;
}

std::string figureName(unsigned heroId) {
    // The test guards the unsigned subtraction, which would wrap below 500. 500 gives p000, 612
    // gives p112.
    return heroId < kAlternateBase ? std::string() : Tools::getFormatString("p%03u", heroId - kAlternateBase);
}

std::string voiceFile(unsigned heroId) {
    const std::string look = figureName(heroId);
    return look.empty() ? look : "sound/" + look + "_2.mp3";
}

bool showsTeamExperience(uint32_t level, size_t levelRows) { return level < levelRows; }

int64_t teamDamage(const std::vector<int64_t>& damages) {
    int64_t sum = 0;
    // Damages of 100, -5 and 50 add up to 150.
    for (int64_t d : damages)
        if (d > 0) sum += d;
    return sum;
}

}  // namespace WorldBossRules
