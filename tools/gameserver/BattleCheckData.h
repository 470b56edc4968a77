// What a server program of its own needs before it can play reported battles again: the game's
// tables (read as the client reads them, from a data root holding "dat/") and the armature the
// fighters play (the package's shared fighter file). A program embedded in the client has both.
#pragma once

#include <string>

namespace gs {

// Loads the tables below `dataRoot` and registers the package's fighter armature; `armature`
// names it. False, with the reason, when either cannot be had.
bool LoadBattleCheckData(const std::string& dataRoot, const std::string& package, std::string* armature,
                         std::string* error);

}  // namespace gs
