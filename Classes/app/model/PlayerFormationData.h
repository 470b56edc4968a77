// The logged-in player's formation as the fighter model reads it: the five field attribute values
// as flat bonuses, the 32 field slots of the player record (read live from the network handler's
// cache, so a new login or a record push is seen at once) and the owned roster. The player's own
// fighters carry it (CCharacterData::setDefaultPlayerData); opponents carry their own record.
#pragma once

#include <cstddef>
#include <vector>

#include "Classes/battle/model/FormationData.h"
#include "framework/core/Ref.h"

class PlayerFormationData : public FormationData {
  public:
    // The one adapter of the process; it holds no state of its own.
    static PlayerFormationData* get();

    int getFormationBonus(int attr) const override;
    bool isInRelationShip(unsigned heroId) const override;
    size_t getFormationSize() const override;
    unsigned getFormationHeroId(size_t index) const override;
    const CCharacterData* getHasCharacter(unsigned heroId) const override;
    void getHasCharacters(std::vector<const CCharacterData*>& out, int job) const override;

  protected:
    PlayerFormationData() = default;
    ~PlayerFormationData() override {}
};
