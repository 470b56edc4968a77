/*
 * Builds item entries in two steps: a table row is copied into a fresh definition, whose main type
 * tells plain items, equipment and fragments apart, and an ItemValue is then wrapped round it. A
 * null row gives a null definition and so a null entry. The predicates and the display order later
 * work from that main type together with the subtype, quality and count.
 */
#include "Classes/app/ItemValue.h"

#include <algorithm>
#include <iterator>

#include "Classes/app/BagItems.h"
#include "Classes/app/KroNetworkUitls.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ItemData.h"

// The count stays 0 here and in the builders that call this; whoever needs an amount sets it
// afterwards.
tw::Ref<ItemValue> ItemValue::create(ItemBase* item) {
    tw::Ref<ItemValue> v(new ItemValue());
    if (!v->init(item)) return nullptr;
    return v;
}

bool ItemValue::init(ItemBase* item) {
    // The definition is shared, not copied: setKey through one entry shows in the others over the
    // same item.
    m_item = item;
    m_keyText.clear();
    return true;
}

namespace {

// The fields every item table row shares with its item.
void copyCommonFields(ItemBase& item, const ItemRowHead& row) {
    item.m_id = row.m_id;
    item.m_name = row.m_name;
    item.m_sellPrice = row.m_sellPrice;
    item.m_desc = row.m_desc;
    item.m_u16Value = row.m_u16Value;
    item.m_u32Value = row.m_u32Value;
}

}  // namespace

tw::Ref<ItemBase> ItemValue::createItemBaseByEquip(const CEquipItemData* row) {
    if (!row) return nullptr;
    tw::Ref<EquipItem> e(new EquipItem());
    copyCommonFields(*e, *row);
    e->m_quality = static_cast<uint8_t>(row->m_quality);
    e->m_iconName = row->m_icon;
    // The row builders write main type 0 for items, 1 for equipment, 2 for hero fragments and 3
    // for equipment fragments; isEquip, isFargment and the sort index depend on these numbers.
    e->m_mainType = 1;
    e->m_key = 1;
    e->m_bEnchantable = 1;
    e->m_expValue = row->m_expValue;
    std::copy(std::begin(row->m_sources), std::end(row->m_sources), e->m_sources);
    e->m_levelNeed = row->m_needLevel;
    e->m_equipExtra = row->m_extraValue;
    std::copy(std::begin(row->m_baseAttrs), std::end(row->m_baseAttrs), e->m_baseAttrs);
    std::copy(std::begin(row->m_growAttrs), std::end(row->m_growAttrs), e->m_growAttrs);
    e->initWornHeros();
    return tw::Ref<ItemBase>(e);
}

tw::Ref<ItemBase> ItemValue::createItemBaseByEquipFragment(const CEquipFragmentData* row) {
    if (!row) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    copyCommonFields(*b, *row);
    b->m_mainType = 3;
    b->m_key = 2;
    b->m_targetId = row->m_equipId;
    b->m_pieceCount = row->m_needCount;
    b->m_extraValue = row->m_extraValue;
    b->m_expValue = row->m_expValue;
    std::copy(std::begin(row->m_sources), std::end(row->m_sources), b->m_sources);
    return b;
}

tw::Ref<ItemBase> ItemValue::createItemBaseByItemData(const ItemData* row) {
    if (!row) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    copyCommonFields(*b, *row);
    b->m_quality = static_cast<uint8_t>(row->m_quality);
    b->m_iconName = row->m_icon;
    b->m_mainType = 0;
    b->m_subType = static_cast<int32_t>(row->m_subType);
    b->m_expValue = row->m_expValue;
    return b;
}

tw::Ref<ItemBase> ItemValue::createItemBaseByCharacterFragment(const CCharacterFragmentData* row) {
    if (!row) return nullptr;
    tw::Ref<ItemBase> b(new ItemBase());
    b->m_id = row->m_id;
    b->m_name = row->m_name;
    b->m_sellPrice = row->m_sellPrice;
    // Text before the first ';' becomes the description and the rest the second one: "A;B;C" gives
    // "A" and "B;C".
    size_t semi = row->m_desc.find(';');
    if (semi == std::string::npos) {
        b->m_desc = row->m_desc;
    } else {
        b->m_desc = row->m_desc.substr(0, semi);
        b->m_desc2 = row->m_desc.substr(semi + 1);
    }
    b->m_u16Value = row->m_u16Value;
    b->m_u32Value = row->m_u32Value;
    b->m_mainType = 2;
    b->m_targetId = row->m_heroId;
    b->m_pieceCount = row->m_pieceCount;
    b->m_extraValue = row->m_extraValue;
    // Only the first four values are taken, each converted to uint32_t.
    for (int i = 0; i < 4; ++i) b->m_sources[i] = static_cast<uint32_t>(row->m_values[i]);
    return b;
}

tw::Ref<ItemValue> ItemValue::createByEquip(const CEquipItemData* row) {
    tw::Ref<ItemBase> b = createItemBaseByEquip(row);
    // The local reference keeps the definition alive while create takes its own.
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
    // createItemBase takes the id first, the reverse of this method's order.
    tw::Ref<ItemBase> b = KroNetworkUitls::createItemBase(id, static_cast<tw::Kro::KroPlayerItemType>(type));
    return b ? create(b.Get()) : nullptr;
}

tw::Ref<ItemValue> ItemValue::clone() const {
    tw::Ref<ItemValue> v(new ItemValue());
    // With a definition of its own, the copy can change its key without touching this entry.
    if (m_item) v->m_item = m_item->clone();
    v->m_count = m_count;
    v->m_keyText = m_keyText;
    return v;
}

bool ItemValue::isOnlyUse() const {
    if (!m_item || m_item->m_mainType != 0) return false;
    return m_item->m_subType == 8 || m_item->m_subType == 9 || m_item->m_subType == 10;
}

bool ItemValue::isEquipNoneFargment() const {
    if (!isEquip()) return false;
    BagItems* bag = BagItems::peekInstance();
    ItemValue* frag = bag ? bag->getEquipFragmentFromBag(m_item->m_id) : nullptr;
    // No bag, no fragment entry and an entry without a definition all count as coming whole.
    if (!frag || !frag->m_item) return true;
    return frag->m_item->m_pieceCount == 1;
}

// compare puts the larger number first, so equipment (9) stands ahead of its fragments (8).
int ItemValue::getSortIndexByMainType() const {
    switch (getItemMainType()) {
        case 0:
            return 10;
        case 1:
            return 9;
        case 3:
            return 8;
        case 2:
            return 7;
        default:
            return 0;
    }
}

// Each key counts only when those before it tie: type rank, quality, count, then m_extra, larger
// first. Of two items, quality 3 with count 1 goes before quality 2 with count 99. A missing
// definition on either side gives false.
bool ItemValue::compare(const ItemValue* other) const {
    if (!other || !m_item || !other->m_item) return false;
    int a = getSortIndexByMainType(), b = other->getSortIndexByMainType();
    if (a != b) return a > b;
    if (m_item->m_quality != other->m_item->m_quality) return m_item->m_quality > other->m_item->m_quality;
    if (m_count != other->m_count) return m_count > other->m_count;
    return m_extra >= other->m_extra;
}

uint32_t ItemValue::getEnchatMaxExp(uint32_t level, uint32_t base) {
    // Level 2 with base 10 gives 10 * 3 * 20 = 600.
    return level <= 4 ? base * (level + 1) * 20 : 0;
}
