// What the arena's popups share: binding a touch handler to named buttons, showing a popup on the
// running scene, the card overview, a toast, and the network handler.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/engine/ui/Widget.h"

class KroNetworkHandler;
class PopBox;
namespace tw {
namespace Kro {
class KroBattleCardGroup;
}
}  // namespace tw

namespace ArenaPopups {
using Handler = std::function<void(eng::Ref*, eng::ui::Widget::TouchEventType)>;
// Each widget of those names under the root that exists gets the handler.
void bind(eng::ui::Widget* root, std::initializer_list<const char*> names, const Handler& handler);
// Shows the box on the running scene; nothing for none.
void show(PopBox* box, bool animate);
// A toast for 1.5 s.
void toast(const char* text);
KroNetworkHandler* net();
// The action-card overview: the group's card ids in order (none for no group), then `more`, each
// list under its header (through the hero screens' hook; nothing without it).
void showCards(const tw::Kro::KroBattleCardGroup* group, const std::vector<uint32_t>& more);
// The touched widget's name on a touch end, or null for any other touch.
const std::string* endedName(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
}  // namespace ArenaPopups
