// A side's formation as the fighter model reads it: the logged-in player's record (formation
// slots, flat bonuses, the owned roster) or a live opponent's battle data (formation entries with
// their stars). The application layer adapts its records to this.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/core/Object.h"

class CCharacterData;

class FormationData : public tw::BaseRefObject {
  public:
    // Flat formation bonus of attribute 0 to 4 (hit points, fist and leg attack, fist and leg
    // defence); 0 for others.
    virtual int getFormationBonus(int attr) const = 0;
    // The hero stands in the formation.
    virtual bool isInRelationShip(unsigned heroId) const = 0;
    // Formation slots (the player's 32) or entries (an opponent's), hero id 0 for an empty slot.
    virtual size_t getFormationSize() const = 0;
    virtual unsigned getFormationHeroId(size_t index) const = 0;
    // Opponent data: the star of the hero's formation entry; false when the hero has none.
    virtual bool getFormationStar(unsigned /*heroId*/, int& /*star*/) const { return false; }
    // Player record: the owned roster entry of the hero, or null.
    virtual const CCharacterData* getHasCharacter(unsigned /*heroId*/) const { return nullptr; }
    // Player record: every owned roster entry of the job class (all for -2).
    virtual void getHasCharacters(std::vector<const CCharacterData*>& /*out*/, int /*job*/) const {}

  protected:
    ~FormationData() override {}
};

// What a chance card's buff raises.
enum ChanceBuffKind { ChanceAttack = 1, ChanceDefence = 2, ChanceAttackAndDefence = 3 };

// A chance card's effect on a fighter: a ChanceBuffKind and a percentage in 1/10000.
class ChanceCardBuff : public tw::BaseRefObject {
  public:
    ChanceCardBuff(int kind, int percent) : m_kind(kind), m_percent(percent) {}
    int m_kind;
    int m_percent;

  protected:
    ~ChanceCardBuff() override {}
};
