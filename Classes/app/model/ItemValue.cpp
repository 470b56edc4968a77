/*
 * Pairs an item definition with a count and ranks such entries for display. The createBy functions
 * get the definition from ItemBaseFactory first and wrap it only when there is one, so a missing
 * row gives null and not an empty entry. An entry can still be without a definition, so the
 * queries here check for that before reading it.
 */
#include "Classes/app/model/ItemValue.h"

tw::Ref<ItemValue> ItemValue::create(ItemBase* item) {
    // m_count is still 0 in the new entry; the caller sets it.
    tw::Ref<ItemValue> v(new ItemValue());
    if (!v->init(item)) return nullptr;
    return v;
}

bool ItemValue::init(ItemBase* item) {
    m_item = item;
    m_keyText.clear();
    return true;
}

tw::Ref<ItemValue> ItemValue::createByEquip(const CEquipItemData* row) {
    tw::Ref<ItemBase> b = createItemBaseByEquip(row);
    return b ? create(b.Get()) : nullptr;
}
tw::Ref<ItemValue> ItemValue::createByEquipFragment(const CEquipFragmentData* row) {
    tw::Ref<ItemBase> b = createItemBaseByEquipFragment(row);
    return b ? create(b.Get()) : nullptr;
}
tw::Ref<ItemValue> ItemValue::createByItemData(const ItemData* row) {
    tw::Ref<ItemBase> b = createItemBaseByItemData(row);
    return b ? create(b.Get()) : nullptr;
}
tw::Ref<ItemValue> ItemValue::createByCharacterFragment(const CCharacterFragmentData* row) {
    tw::Ref<ItemBase> b = createItemBaseByCharacterFragment(row);
    return b ? create(b.Get()) : nullptr;
}

tw::Ref<ItemValue> ItemValue::createByType(uint32_t type, uint32_t id) {
    tw::Ref<ItemBase> b = ItemBaseFactory::fromKind(id, static_cast<tw::Kro::KroPlayerItemType>(type));
    return b ? create(b.Get()) : nullptr;
}

tw::Ref<ItemValue> ItemValue::clone() const {
    tw::Ref<ItemValue> v(new ItemValue());
    // The definition is cloned too because setKey writes into it: with a shared one, a change
    // through the copy would show in the source.
    if (m_item) v->m_item = m_item->clone();
    v->m_count = m_count;
    v->m_keyText = m_keyText;
    return v;
}

bool ItemValue::isOnlyUse() const {
    // Without a definition the main type reads as -1 and the test fails, so m_item can be used
    // below.
    if (!isMainType(tw::Kro::KroPlayerItemTypeItem)) return false;
    return m_item->m_subType == 8 || m_item->m_subType == 9 || m_item->m_subType == 10;
}

int ItemValue::getSortIndexByMainType() const {
    if (!m_item || m_item->m_mainType < 0) return 0;
    switch (static_cast<tw::Kro::KroPlayerItemType>(m_item->m_mainType)) {
        case tw::Kro::KroPlayerItemTypeItem:
            return 10;
        case tw::Kro::KroPlayerItemTypeEquipment:
            return 9;
        case tw::Kro::KroPlayerItemTypeEquipmentFragment:
            return 8;
        case tw::Kro::KroPlayerItemTypeHeroFragment:
            return 7;
        default:
            return 0;
    }
}

bool ItemValue::compare(const ItemValue* other) const {
    if (!other || !m_item || !other->m_item) return false;
    int a = getSortIndexByMainType(), b = other->getSortIndexByMainType();
    // Type rank outweighs the rest: equipment (9) goes before an equipment fragment (8) whatever
    // their quality. Quality, then count, decide within one rank, the higher first.
    if (a != b) return a > b;
    if (m_item->m_quality != other->m_item->m_quality) return m_item->m_quality > other->m_item->m_quality;
    if (m_count != other->m_count) return m_count > other->m_count;
    return m_extra >= other->m_extra;
}

uint32_t ItemValue::getEnchatMaxExp(uint32_t level, uint32_t base) {
    // With base 10, level 0 gives 200 and level 4 gives 10 * 5 * 20 = 1000.
    return level <= 4 ? base * (level + 1) * 20 : 0;
}
