// Every item definition is built here: from a row of one of the four item tables, or from an
// (id, kind) pair, which also covers the hero and currency pseudo-items that have no table.
#pragma once

#include <cstdint>

#include "Classes/app/model/ItemBase.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"

class CEquipItemData;
class CEquipFragmentData;
class ItemData;
class CCharacterFragmentData;

class ItemBaseFactory {
  public:
    // One table row each; null for a null row.
    static tw::Ref<ItemBase> fromEquip(const CEquipItemData* row);
    static tw::Ref<ItemBase> fromEquipFragment(const CEquipFragmentData* row);
    static tw::Ref<ItemBase> fromItemData(const ItemData* row);
    static tw::Ref<ItemBase> fromCharacterFragment(const CCharacterFragmentData* row);

    // The definition of (id, kind): a table definition for the four table kinds, the hero
    // pseudo-item for a hero card, a currency pseudo-item for gold to team badges (the id is not
    // used); null for an id missing from its table or any other kind. A new object on every call.
    static tw::Ref<ItemBase> fromKind(uint32_t id, tw::Kro::KroPlayerItemType kind);
};
