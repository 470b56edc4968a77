// The tips, the waiting layer and the widget helpers of KroUI. KroUI is one class of static
// helpers whose other parts (text, icons, heads, armatures, shaders) live in KroUI.h; these are
// declared apart for now and belong in KroUI.h beside them (then KroUIWidgets:: becomes KroUI::).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
class Layer;
class Node;
namespace ui {
class EditBox;
class ListView;
class TextField;
}  // namespace ui
}  // namespace eng

class CSkill;
class ItemValue;

class KroUIWidgets {
  public:
    // The bag item icon the tips show (the icons install it: BagItemIconWidget::create).
    using ItemIconMaker = std::function<eng::ui::Widget*(ItemValue*)>;
    static void setItemIconMaker(const ItemIconMaker& maker);

    // A full-window layer that takes every touch, with the loading spinner in its middle.
    static eng::Layer* netWaittingLayerCreate();

    // The item tip panel (null for a null item); the extra text, when given, is a line of its own
    // under the description.
    static eng::ui::Widget* createItemTip(ItemValue* item, const std::string& extra);
    static eng::ui::Widget* createItemTip(ItemValue* item);
    // The reward preview of a box: one row per reward, one step apart.
    static eng::ui::Widget* createBoxItemTip(std::vector<tw::Kro::KroMailAttachment>& rewards);
    // The skill tip a press-and-hold tip shows (the factory of createSkillTouchTip); null for a
    // null skill.
    static eng::Node* createSkillTip(const CSkill* skill);

    // A native edit box in the text field's place (the field leaves its parent).
    static eng::ui::EditBox* createEditBox(eng::ui::TextField* field);

    // The first direct child whose name contains the text, or null.
    static eng::ui::Widget* findChildByLastString(eng::ui::Widget* widget, std::string text);
    // Shows the "selected" child and hides the "normal" one, or the reverse.
    static void selectedBtn(eng::ui::Widget* widget, bool selected);
    // A tab bar: the button at the index selected, every other one not.
    static void checkInButton(int index, const std::vector<eng::ui::Widget*>& buttons);

    // Lays the list out again a moment later (after a row was appended).
    static void listFreshInsertItem(eng::ui::ListView* list);
    // Appends a touchable 30-point row holding the empty text "loadName"; its index.
    static uint16_t listPushBackLoadingItem(eng::ui::ListView* list,
                                            const eng::ui::Widget::ccWidgetTouchCallback& callback);
};
