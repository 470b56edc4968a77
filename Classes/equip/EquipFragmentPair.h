// A piece of equipment and its fragment form, found from either side: the equipment tip
// shows them together and merges one into the other. Both are copies: the popup changes
// their counts without touching the bag's own entries.
#pragma once

#include "Classes/app/model/ItemValue.h"
#include "framework/core/Ref.h"

class BagItems;

struct EquipFragmentPair {
    tw::Ref<ItemValue> equipment;  // null only when the entry was null
    tw::Ref<ItemValue> fragment;   // null for equipment without a fragment form

    // From equipment: the bag's fragment of it, else the first fragment row that merges into
    // it (count 0). From a fragment: the bag's equipment it merges into, else a new entry.
    // Anything else stands alone.
    static EquipFragmentPair find(const ItemValue* entry, const BagItems& bag);
};
