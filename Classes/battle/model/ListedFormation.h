// A formation held as plain lists: the five flat bonuses, the formation's heroes (a player's 32
// field slots or another player's entries with their stars) and, for a player, the owned roster.
// For a side built away from the client's records (the in-repo server's check of a battle).
#pragma once

#include <cstddef>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/FormationData.h"
#include "framework/core/Ref.h"

class ListedFormation : public FormationData {
  public:
    static constexpr int kBonuses = 5;
    static tw::Ref<ListedFormation> create() { return tw::Ref<ListedFormation>(new ListedFormation()); }

    int bonuses[kBonuses] = {0, 0, 0, 0, 0};
    // Hero id per slot or entry, 0 for an empty slot.
    std::vector<unsigned> heroes;
    // Another player's record: each entry's star (by index of `heroes`); empty for a player.
    std::vector<int> stars;
    // A player's roster entries (owned or not: star -1 is not owned).
    CCharacterData::Team roster;

    int getFormationBonus(int attr) const override {
        return attr >= 0 && attr < kBonuses ? bonuses[attr] : 0;
    }
    bool isInRelationShip(unsigned heroId) const override;
    size_t getFormationSize() const override { return heroes.size(); }
    unsigned getFormationHeroId(size_t index) const override {
        return index < heroes.size() ? heroes[index] : 0;
    }
    bool getFormationStar(unsigned heroId, int& star) const override;
    const CCharacterData* getHasCharacter(unsigned heroId) const override;
    void getHasCharacters(std::vector<const CCharacterData*>& out, int job) const override;

    // Owned as the roster tells it: star 0 or more and at least the hero's initial star.
    static bool isOwned(const CCharacterData& entry) {
        return entry.m_star >= 0 && entry.m_star >= static_cast<int>(entry.m_startStar);
    }

  protected:
    ListedFormation() = default;
    ~ListedFormation() override {}
};
