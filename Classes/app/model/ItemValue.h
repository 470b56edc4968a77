// A count of one item definition: bag entries, rewards, shop wares, worn equipment.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/ItemBaseFactory.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class ItemValue : public tw::BaseRefObject {
  public:
    ItemValue() = default;
    ~ItemValue() override {}

    // A new entry over the definition; null when init fails.
    static tw::Ref<ItemValue> create(ItemBase* item);
    // Takes the definition (the old one is let go) and empties the key text.
    bool init(ItemBase* item);

    // One table row each; null for a null row.
    static tw::Ref<ItemValue> createByEquip(const CEquipItemData* row);
    static tw::Ref<ItemValue> createByEquipFragment(const CEquipFragmentData* row);
    static tw::Ref<ItemValue> createByItemData(const ItemData* row);
    static tw::Ref<ItemValue> createByCharacterFragment(const CCharacterFragmentData* row);
    // The definitions alone; ItemBaseFactory builds them.
    static tw::Ref<ItemBase> createItemBaseByEquip(const CEquipItemData* row) {
        return ItemBaseFactory::fromEquip(row);
    }
    static tw::Ref<ItemBase> createItemBaseByEquipFragment(const CEquipFragmentData* row) {
        return ItemBaseFactory::fromEquipFragment(row);
    }
    static tw::Ref<ItemBase> createItemBaseByItemData(const ItemData* row) {
        return ItemBaseFactory::fromItemData(row);
    }
    static tw::Ref<ItemBase> createItemBaseByCharacterFragment(const CCharacterFragmentData* row) {
        return ItemBaseFactory::fromCharacterFragment(row);
    }
    // The definition of (id, type) from ItemBaseFactory::fromKind; null when there is none.
    static tw::Ref<ItemValue> createByType(uint32_t type, uint32_t id);

    // A copy over a clone of the definition; same count and key text, m_extra 0.
    tw::Ref<ItemValue> clone() const;

    uint32_t getItemId() const { return m_item ? m_item->m_id : 0; }
    int32_t getItemMainType() const { return m_item ? m_item->m_mainType : -1; }
    int32_t getItemSubType() const { return m_item ? m_item->m_subType : -1; }
    int32_t getKey() const { return m_item ? static_cast<int32_t>(m_item->m_key) : -1; }
    void setKey(int key) {
        if (m_item) m_item->m_key = static_cast<uint16_t>(key);
    }
    ItemBase* getItem() const { return m_item.Get(); }

    bool isMainType(tw::Kro::KroPlayerItemType kind) const {
        return getItemMainType() == static_cast<int32_t>(kind);
    }
    bool isEquip() const { return isMainType(tw::Kro::KroPlayerItemTypeEquipment); }
    bool isEquipFargment() const { return isMainType(tw::Kro::KroPlayerItemTypeEquipmentFragment); }
    bool isFargment() const {
        return isMainType(tw::Kro::KroPlayerItemTypeHeroFragment) || isEquipFargment();
    }
    // Gold, diamonds, energy and team experience.
    bool isGameCurrency() const {
        return getItemMainType() >= static_cast<int32_t>(tw::Kro::KroPlayerItemTypeGold) &&
               getItemMainType() <= static_cast<int32_t>(tw::Kro::KroPlayerItemTypeTeamExp);
    }
    bool isAddCharacterExp() const {
        return isMainType(tw::Kro::KroPlayerItemTypeItem) && m_item->m_subType == 0;
    }
    bool isOnlyUse() const;
    bool isCanCompose() const { return m_item && m_count >= m_item->m_pieceCount; }
    // Whether equipment comes whole is the bag's to say: BagItems::isEquipNoneFargment.

    // Display rank of the type: item 10, equipment 9, equipment fragment 8, hero fragment 7, else 0.
    int getSortIndexByMainType() const;
    // True when this entry goes before `other` in the bag's display order.
    bool compare(const ItemValue* other) const;

    // Enchant experience limit of a level: base * (level + 1) * 20 for levels 0 to 4, else 0.
    static uint32_t getEnchatMaxExp(uint32_t level, uint32_t base);

    tw::Ref<ItemBase> m_item;
    uint32_t m_count = 0;
    std::string m_keyText;
    uint32_t m_extra = 0;  // the fourth value of a player item record; last sort key
};

// A shop ware: m_count is the amount per purchase.
class StoreItemValue : public ItemValue {
  public:
    StoreItemValue() = default;
    ~StoreItemValue() override {}

    uint32_t m_slotIndex = 0;  // sent back with the purchase
    uint32_t m_unitPrice = 0;
    uint32_t m_currency = 0;  // tw::Kro::KroCurrency of the price
};
