// The rows of the game's tables a world's items must name: a world that hands the player an item
// the client cannot find in its tables shows its error toast on every run.
#pragma once

#include <string>

#include "tools/gameserver/World.h"

namespace gs {

// Item kinds that are rows of a table (other kinds, such as gold or a whole hero, are not).
enum WorldItemKind : uint32_t {
    kWorldItemKindItem = 0,
    kWorldItemKindEquipment = 1,
    kWorldItemKindHeroFragment = 2,
    kWorldItemKindEquipmentFragment = 3,
};

// False, naming the first item that is no row of its table, when the player's items or the gift
// codes' rewards hold one. `tablesDir`: the tables' JSON (item.json, equip.json, charfrag.json,
// equipfrag.json; the sample world's data/sample); a table that cannot be read is an error too.
bool CheckWorldItems(const World& world, const std::string& tablesDir, std::string* error);

}  // namespace gs
