/*
 * Decides from plain values whether a stage may be replayed, and turns damage into bar percentages
 * and count-up numbers.
 */
#include "Classes/battle/popups/ResultRules.h"

bool BattleAgainRule::afterWin() const {
    if (!replayable()) return false;
    if (instanceKind == kNormal || instanceKind == kElite) return true;
    return instanceKind == kTrial && trialTriesLeft > 0;
}

bool BattleAgainRule::afterLoss() const {
    if (!replayable()) return false;
    switch (instanceKind) {
        case kNormal:
            return true;
        case kElite:
            return eliteTriesLeft > 0;
        case kTrial:
            return trialTriesLeft > 0;
        default:
            return false;
    }
}

DamageScale::DamageScale(const std::vector<int64_t>& damages) {
    for (int64_t d : damages)
        if (d > m_scale) m_scale = d;
}

int DamageScale::percent(int64_t damage) const {
    if (damage <= 0) return 0;
    // The scale is at least 100, so the division never meets zero. Damage 150 on a scale of 400
    // gives 37, as the fraction is cut off.
    const int64_t p = damage * 100 / m_scale;
    return p > 100 ? 100 : static_cast<int>(p);
}

// Progress is held to 0-100, so the count ends exactly on the damage; 250 at progress 30 shows 75.
int64_t DamageScale::countAt(int64_t damage, int progress) {
    if (progress < 0) progress = 0;
    if (progress > 100) progress = 100;
    return damage * progress / 100;
}
