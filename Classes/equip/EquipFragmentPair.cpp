/*
 * Completes a pair from one bag entry by following the target id that links a fragment to its
 * equipment. Entries held in the bag are preferred and cloned; otherwise a new item is built from
 * the tables.
 */
#include "Classes/equip/EquipFragmentPair.h"

#include "Classes/app/model/BagItems.h"
#include "Classes/data/CEquipFragmentData.h"

namespace {

tw::Ref<ItemValue> copyOf(const ItemValue* entry) { return entry ? entry->clone() : nullptr; }

// Goes from equipment to fragment, the direction in which the id must be searched for: first among
// the bag's entries, then in the fragment table.
tw::Ref<ItemValue> fragmentOf(uint32_t equipId, const BagItems& bag) {
    ItemValue* held = bag.fliterItem([equipId](ItemValue* v) {
        return v && v->isEquipFargment() && v->m_item && v->m_item->m_targetId == equipId;
    });
    if (held) return copyOf(held);
    for (const auto& row : CEquipFragmentData::getDatas()) {
        if (row && row->m_equipId == equipId) {
            tw::Ref<ItemValue> made = ItemValue::createByEquipFragment(row.Get());
            // The bag holds none of this fragment, so the new entry must not count as owned.
            if (made) made->m_count = 0;
            return made;
        }
    }
    return nullptr;
}

}  // namespace

EquipFragmentPair EquipFragmentPair::find(const ItemValue* entry, const BagItems& bag) {
    EquipFragmentPair pair;
    if (!entry || !entry->m_item) return pair;
    if (entry->isEquip()) {
        pair.equipment = copyOf(entry);
        pair.fragment = fragmentOf(entry->getItemId(), bag);
    } else if (entry->isEquipFargment()) {
        pair.fragment = copyOf(entry);
        const uint32_t target = entry->m_item->m_targetId;
        // A fragment names its equipment directly, so a lookup by id and type is enough here.
        ItemValue* held = bag.getItemById(target, tw::Kro::KroPlayerItemTypeEquipment);
        pair.equipment =
            held ? copyOf(held) : ItemValue::createByType(tw::Kro::KroPlayerItemTypeEquipment, target);
    } else {
        pair.equipment = copyOf(entry);
    }
    return pair;
}
