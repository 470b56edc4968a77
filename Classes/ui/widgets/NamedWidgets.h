// Small look-ups screens share: a named text of any of the three text kinds, a named
// widget shown or hidden, a named image loaded, an item's icon centred in a widget. Each does
// nothing when the widget is not there.
#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

class ItemValue;
class BagItemIconWidget;

namespace NamedWidgets {
// The text of a Text, TextBMFont or TextAtlas of that name under the root; "" when none.
void setText(eng::Node* root, const std::string& name, const std::string& text);
std::string getText(eng::Node* root, const std::string& name);
void show(eng::Node* root, const std::string& name, bool visible);
// An empty path leaves the image as it is.
void loadImage(eng::Node* root, const std::string& name, const std::string& path);
// The item's icon at the centre of the widget, untouchable; null without a widget or an icon.
BagItemIconWidget* putIcon(eng::ui::Widget* holder, ItemValue* item, int zOrder = 0);
}  // namespace NamedWidgets
