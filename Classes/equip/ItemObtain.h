// Where the player gets an item he lacks: equipment that comes whole opens the item sources,
// anything else the equipment tip (its merge from fragments, or its sources).
#pragma once

class ItemValue;
class PopBox;

namespace ItemObtain {
// The popup for the item, not shown yet; null when it cannot be built.
PopBox* create(ItemValue* item);
// Builds it and shows it with the enter animation.
void show(ItemValue* item);
}  // namespace ItemObtain
