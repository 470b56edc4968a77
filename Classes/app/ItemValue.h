// A count of one item definition: bag entries, rewards, shop wares, worn equipment.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/ItemBase.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class CEquipItemData;
class CEquipFragmentData;
class ItemData;
class CCharacterFragmentData;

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
    static tw::Ref<ItemBase> createItemBaseByEquip(const CEquipItemData* row);
    static tw::Ref<ItemBase> createItemBaseByEquipFragment(const CEquipFragmentData* row);
    static tw::Ref<ItemBase> createItemBaseByItemData(const ItemData* row);
    static tw::Ref<ItemBase> createItemBaseByCharacterFragment(const CCharacterFragmentData* row);
    // The definition of (id, type) from KroNetworkUitls::createItemBase; null when there is none.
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

    bool isEquip() const { return getItemMainType() == 1; }
    bool isEquipFargment() const { return getItemMainType() == 3; }
    bool isFargment() const { return getItemMainType() == 2 || getItemMainType() == 3; }
    bool isGameCurrency() const { return m_item && m_item->m_mainType >= 5 && m_item->m_mainType <= 8; }
    bool isAddCharacterExp() const { return m_item && m_item->m_mainType == 0 && m_item->m_subType == 0; }
    bool isOnlyUse() const;
    bool isCanCompose() const { return m_item && m_count >= m_item->m_pieceCount; }
    // Equipment that comes whole: no fragment entry in the bag, or one whose piece count is 1.
    bool isEquipNoneFargment() const;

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
