/*
 * Answers the bag's questions from an entry's own data and keeps no state between calls. A button
 * tag becomes a tab, the tab becomes a main type, and an entry is shown when its type equals that
 * one. Sorting takes its source of quality as a parameter; equipQuality() has the matching
 * signature and reads the equipment table.
 */
#include "Classes/bag/BagRules.h"

#include <cstddef>

#include "Classes/data/CEquipItemData.h"
#include "Classes/protocol/KroPlayerItem.h"

using tw::Kro::KroPlayerItemType;

const char* const BagRules::kTabNames[kTabCount] = {"Button_9", "Button_9_1", "Button_9_2", "Button_9_3"};

int BagRules::mainTypeOfTab(int tab) {
    switch (tab) {
        case TabItems:
            return tw::Kro::KroPlayerItemTypeItem;
        case TabHeroFragments:
            return tw::Kro::KroPlayerItemTypeHeroFragment;
        case TabEquipment:
            return tw::Kro::KroPlayerItemTypeEquipment;
        case TabEquipFragments:
            return tw::Kro::KroPlayerItemTypeEquipmentFragment;
        default:
            return -1;
    }
}

int BagRules::tabOfTag(int tag) {
    const int tab = tag - kTabTagBase;
    return tab >= 0 && tab < kTabCount ? tab : TabNone;
}

// An unknown tab maps to -1, so without the type >= 0 test an entry whose main type is -1 would
// match it.
bool BagRules::showsEntry(int tab, const ItemValue* entry) {
    const int type = mainTypeOfTab(tab);
    return entry && type >= 0 && entry->getItemMainType() == type;
}

BagRules::Buttons BagRules::buttonsFor(const ItemValue* entry) {
    Buttons b;
    if (!entry || !entry->getItem()) return b;
    // Experience items are tested first, so one of main type 0 still gets sell and use instead of
    // the single centre button.
    if (entry->isAddCharacterExp() || entry->getItemMainType() > 0) {
        b.left = true;
        if (entry->isAddCharacterExp())
            b.right = RightUse;
        else if (entry->isEquipFargment())
            b.right = RightMerge;
        else
            b.right = RightDetail;
        return b;
    }
    b.center = true;
    b.centerUses = entry->isOnlyUse();
    return b;
}

void BagRules::sortFragments(std::vector<tw::Ref<ItemValue>>& list, const QualityOf& qualityOf) {
    if (!qualityOf) return;
    // Entries without a record compare with nothing, so the order is no strict weak ordering:
    // an insertion sort stays well defined and stable with it.
    auto before = [&](const tw::Ref<ItemValue>& a, const tw::Ref<ItemValue>& b) {
        unsigned qa = 0;
        unsigned qb = 0;
        if (!a || !b || !qualityOf(a->getItemId(), qa) || !qualityOf(b->getItemId(), qb)) return false;
        return qa > qb;
    };
    // An entry without a quality is a barrier. Qualities 2, 3, none, 5 become 3, 2, none, 5: the 3
    // passes the 2, but the 5 stops behind the entry it can't be compared with.
    for (size_t i = 1; i < list.size(); ++i) {
        size_t j = i;
        while (j > 0 && before(list[i], list[j - 1])) --j;
        if (j == i) continue;
        // Copied before the erase, which shifts index i to another entry; j is below i, so it
        // stays valid.
        tw::Ref<ItemValue> moved = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), moved);
    }
}

bool BagRules::equipQuality(uint32_t id, unsigned& quality) {
    const CEquipItemData* record = CEquipItemData::getEquipItemData(static_cast<int>(id));
    if (!record) return false;
    quality = record->m_quality;
    return true;
}
