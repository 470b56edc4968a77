// One hero of the roster, owned or not: a full fighter carrying the player's progress on that hero,
// the six worn equipment entries, and the questions the hero screens ask (summon, star, grade,
// skills, equipment) with their rules.
#pragma once

#include <cstdint>

#include "Classes/app/model/ItemValue.h"
#include "Classes/battle/model/CCharacterData.h"
#include "framework/core/Ref.h"

class CharacterItem : public CCharacterData {
  public:
    static constexpr int kSlots = 6;
    static constexpr int kSkillSlots = 4;
    // Fragments of a star step the star table does not list.
    static constexpr unsigned kDefaultFragments = 10;

    static tw::Ref<CharacterItem> create();
    bool init() override { return true; }
    // Copies the definition and works out the summon cost from the star table.
    bool init(const CCharacterDataBase* definition);
    // The fighter's progress, clones of the worn entries and of the remembered fragment entry.
    tw::Ref<CharacterItem> clone() const;

    // Owned: star 0 or more and at least the initial star.
    bool isHas() const { return m_star >= 0 && m_star >= static_cast<int>(m_startStar); }

    // The bag's count of this hero's fragments (0 without an entry); the entry is remembered.
    uint32_t getFragmentCount();
    // Pieces for the next step: the summon cost while not summoned, else the star row's.
    uint32_t getNextFragmentCount() const;
    static uint32_t getCharacterUpgradeStarCost(int star);
    bool isCanSummon();
    bool isCanUpgradeStar();
    bool isFullStar() const { return m_star > 3; }
    bool isFullGrade() const { return m_grade >= m_gradeCount; }
    bool isFullEquip() const;
    bool isCanUpgradeGrade() const { return isFullEquip() && m_grade < m_gradeCount; }
    // The slot is empty and the bag can provide its piece at the hero's level.
    bool checkCanEquip(int slot) const;
    bool isHasCanEquip() const;
    bool checkEquip(int /*slot*/) const { return false; }
    void equipItem(ItemValue* entry, int slot);

    // Skill slot k opens at quality k; slots 2 and 3 trail the hero's level by 20 and 40.
    static int getSkillOpenQuality(int skill);
    static bool checkSkillOpen(int quality, int skill) { return quality >= getSkillOpenQuality(skill); }
    static int getSkillUpgradeLimitLv(int level, int skill);
    static uint32_t getSkillUpgradeCost(int skill, unsigned skillLevel);
    bool isCanUpgradeSkill() const;

    // Adds experience and raises the level up to the cap of the player's team level.
    static void upgrade(CCharacterData* fighter, uint32_t experience);
    static bool isMaxExp(const CCharacterData* fighter);

    // True when this entry goes before `other` in the display order; `tie` for equal entries.
    bool compare(CharacterItem* other, bool tie);

    uint32_t m_summonCost = 0;
    tw::Ref<ItemValue> m_wornItems[kSlots];
    tw::Ref<ItemValue> m_fragmentEntry;

  protected:
    CharacterItem() = default;
    ~CharacterItem() override {}
};
