// Item definitions: what one thing the player can own or receive is (a table row or a
// currency pseudo-item), shown through ItemValue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class CCharacterDataBase;

// Which hero wears an equipment piece at which grade.
class ItemWornHero : public tw::BaseRefObject {
  public:
    ItemWornHero(uint32_t heroId, uint32_t gradeIndex) : m_heroId(heroId), m_gradeIndex(gradeIndex) {}
    ~ItemWornHero() override {}
    uint32_t m_heroId;
    uint32_t m_gradeIndex;  // index of the hero's grade record that lists the piece
};

class ItemBase : public tw::BaseRefObject {
  public:
    // Main types (tw::Kro::KroPlayerItemType); -1 marks a definition without a type.
    enum { MainTypeNone = -1 };
    // What m_key holds.
    enum : uint16_t { KeyOther = 0, KeyEquipment = 1, KeyEquipmentFragment = 2 };

    ItemBase() = default;
    ~ItemBase() override {}

    // A new copy (createCloneItemBase, then copyPros into it).
    tw::Ref<ItemBase> clone() const;
    // A new empty object of the same class.
    virtual tw::Ref<ItemBase> createCloneItemBase() const;
    // Copies every field but the worn-hero list into `target`.
    virtual void copyPros(ItemBase* target) const;

    uint32_t m_id = 0;
    std::string m_name;
    uint16_t m_key = KeyOther;
    int32_t m_mainType = MainTypeNone;
    int32_t m_subType = 0;
    uint32_t m_sellPrice = 0;
    std::string m_desc;
    std::string m_desc2;
    std::string m_iconName;
    uint8_t m_quality = 0;
    uint32_t m_u16Value = 0;
    uint32_t m_u32Value = 0;
    uint8_t m_bEnchantable = 0;
    uint8_t m_enchantLevel = 0;
    uint32_t m_enchantExp = 0;
    uint32_t m_targetId = 0;
    uint32_t m_pieceCount = 0;
    uint32_t m_extraValue = 0;
    uint32_t m_expValue = 0;
    uint32_t m_sources[4] = {};
    std::vector<tw::Ref<ItemWornHero>> m_wornHeroes;
};

class EquipItem : public ItemBase {
  public:
    static const int kAttrCount = 13;

    EquipItem() = default;
    ~EquipItem() override {}

    tw::Ref<ItemBase> createCloneItemBase() const override;
    void copyPros(ItemBase* target) const override;
    // Which playable heroes wear this piece at which grade (one entry per grade record).
    void initWornHeros();

    uint32_t m_levelNeed = 0;
    uint32_t m_equipExtra = 0;
    uint32_t m_baseAttrs[kAttrCount] = {};
    uint32_t m_growAttrs[kAttrCount] = {};

  private:
    // The table load m_wornHeroes was found at (0: not yet): a copy made while the tables stay
    // shares the list instead of searching every hero's grades again.
    uint32_t m_wornAtLoad = 0;
};

// The playable-hero mark of a hero definition (the roster holds only these heroes).
bool isPlayableHero(const CCharacterDataBase& hero);
