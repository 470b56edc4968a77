// Static helpers shared by the views of every subsystem: the colour markup and other text helpers,
// the icon, head, armature and shader helpers. No instances, no state.
// (The tip, waiting-layer, edit-box, button and list helpers of the same class are declared in
// KroUIWidgets.h until they are folded in here.)
#pragma once

#include <string>

#include "platform/engine/base/Types.h"

namespace eng {
class Node;
namespace ui {
class RichText;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class ItemValue;

class KroUI {
  public:
    KroUI() = delete;

    // Text ---------------------------------------------------------------------------------------
    // The colour of a hexadecimal colour string; 0xFFFFFFFF when it holds a character other than an
    // ASCII letter or digit.
    static unsigned getStringColor(const char* text);
    // Appends the elements of the colour markup (font "hk.TTF") and lays the widget out at its own
    // width; elements already there stay.
    static void initRichText(eng::ui::RichText* richText, const std::string& markup, unsigned fontSize,
                             int defaultColour);
    // The attribute lines of an equipment item (nothing for other items); not laid out.
    static void getRichElementsByItem(eng::ui::RichText* richText, ItemValue* item);
    // The same in the smithy's layout: label, value, increase at the item's upgrade level.
    static void getRichElementsByItem2Enchat(eng::ui::RichText* richText, ItemValue* item);
    // An outline of four copies one point off, beside the text in its parent.
    static void setTextStroke(eng::ui::Text* text, const eng::Color3B& colour);
    static void setTextShadow(eng::ui::Text* text, const eng::Color4B& colour, const eng::Size& offset,
                              int blur);
    // Nothing when no text of that name is under the root.
    static void setTextShadowByName(const std::string& name, eng::ui::Widget* root,
                                    const eng::Color4B& colour, const eng::Size& offset, int blur);
};
