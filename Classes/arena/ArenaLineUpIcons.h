// A stored line-up drawn into seat widgets: each defender's hero icon centred in its seat, the
// fighter of the fourth seat always in the last one.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "platform/engine/ui/Widget.h"

namespace ArenaLineUpIcons {
// Seat "<prefix><n>" under the root: n is 3 for a defender of the fourth seat, else its place in
// the list. A missing seat or an unknown hero skips that defender; answers the icons placed.
int place(eng::ui::Widget* root, const std::string& prefix, const tw::Kro::KroPvpDefCharacterList& team);
// The seat index of each defender, in list order (the rule above, testable without a screen).
std::vector<int> seats(const tw::Kro::KroPvpDefCharacterList& team);
}  // namespace ArenaLineUpIcons
