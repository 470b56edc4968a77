/*
 * Keeps one side's action power within its maximum and answers sums and counts over its line. Only
 * the power and its maximum are stored, so initActionPower has to run before power is restored or
 * changed; the rest is computed from the fighters at each call. The living are those with hit
 * points above 0, except in isLineHpMin, which asks isDead.
 */
#include "Classes/battle/model/BattleTeam.h"

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/CCharacterData.h"

using namespace battlemath;

void __CBattleTeam::initActionPower() {
    int power = 0;
    int max = 0;
    for (CCharacterData* r : m_roles) {
        power = add(power, r->getActionSt(CCharacterData::RGN_BATTLE));
        max = add(max, r->getActionMax(CCharacterData::RGN_BATTLE));
    }
    m_actionPower = power;
    m_maxActionPower = max;
}

int __CBattleTeam::getRestoreActionPower() {
    int max = 0;
    int restore = 0;
    for (CCharacterData* r : m_roles) {
        if (r->getCurHp() <= 0) continue;
        max = add(max, r->getActionMax(CCharacterData::RGN_BATTLE));
        restore = add(restore, r->getActionRe(CCharacterData::RGN_BATTLE));
    }
    m_maxActionPower = max;
    int power = add(m_actionPower, restore);
    // Power is cut at the living's maximum, yet the full regeneration is returned: 9000 plus 3000
    // under 10000 stores 10000 and answers 3000.
    m_actionPower = power < max ? power : max;
    return restore;
}

void __CBattleTeam::addActionPower(int n) {
    int power = add(m_actionPower, n);
    if (power > m_maxActionPower) power = m_maxActionPower;
    if (power < 0) power = 0;
    m_actionPower = power;
}

int __CBattleTeam::getSubHp() const {
    int sum = 0;
    // A fighter below 0 is left out, so 500 and -20 sum to 500.
    for (CCharacterData* r : m_roles)
        if (r->getCurHp() > 0) sum = add(sum, r->getCurHp());
    return sum;
}

int __CBattleTeam::getTeamAlivedCount() const {
    int n = 0;
    for (CCharacterData* r : m_roles)
        if (r->getCurHp() > 0) ++n;
    return n;
}

int __CBattleTeam::getTeamDeathCount() const {
    return static_cast<int>(m_roles.size()) - getTeamAlivedCount();
}

int __CBattleTeam::getBuffRound(int buffType) const {
    int sum = 0;
    for (CCharacterData* r : m_roles)
        if (r->getCurHp() > 0) sum = add(sum, r->getBuffRound(buffType));
    return sum;
}

void __CBattleTeam::addDeathBuff() {
    for (CCharacterData* r : m_roles)
        if (r->getCurHp() > 0) r->addDeathBuff();
}

bool __CBattleTeam::isLineHpMin(int k) const {
    if (k < 0 || static_cast<size_t>(k) >= m_roles.size()) return false;
    const CCharacterData* role = m_roles[static_cast<size_t>(k)];
    if (role->isDead()) return false;
    for (CCharacterData* r : m_roles) {
        if (r->isDead()) continue;
        // Both shares use r's maximum, and a tie passes, so several roles can be the minimum. With
        // r at 300 of 1000, k at 400 gives 4000 against 3000 and fails.
        if (share(r->getCurHp(), r->m_maxHp) < share(role->getCurHp(), r->m_maxHp)) return false;
    }
    return true;
}
