// One side of a battle as the model sees it: line fighters in seat order, the assist fighter
// outside the line, action power and its maximum in thousandths, the acting cursor.
#pragma once

#include <vector>

class CCharacterData;

struct __CBattleTeam {
    int m_cursor = 0;
    int m_actionPower = 0;
    int m_maxActionPower = 0;
    CCharacterData* m_assist = nullptr;
    std::vector<CCharacterData*> m_roles;

    // Action power := sum of start action power, maximum := sum of maximum action power (all roles).
    void initActionPower();
    // Maximum := sum over living roles; action power grows by their regeneration up to it.
    int getRestoreActionPower();
    // Adds n, limited to the maximum, then not below 0.
    void addActionPower(int n);
    int getSubHp() const;
    int getTeamAlivedCount() const;
    int getTeamDeathCount() const;
    int getBuffRound(int buffType) const;
    void addDeathBuff();
    // Role k is alive and no living role r has r.HP x 10000 / r.max below k.HP x 10000 / r.max.
    bool isLineHpMin(int k) const;
};
