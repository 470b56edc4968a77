// Check boxes with captions that act as one exclusive choice: a caption's press chooses its box.
// The boxes themselves get no handler of their own.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {
class CheckBox;
class Text;
}  // namespace ui
}  // namespace eng

class CheckBoxArray : public eng::Ref {
  public:
    // The index into the boxes.
    using CheckType = int;

    // Held once by the caller (not in the release pool).
    static CheckBoxArray* create();
    void addCheckBox(eng::ui::CheckBox* box, eng::ui::Text* caption);
    // Every box unselected; the captions recorded and made to choose.
    void init();
    // Nothing for an index outside the boxes.
    void selectedCheckBox(CheckType index);
    void onTextTouchListener(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    CheckType getCurrent() const { return m_current; }
    const std::string& getCurrentCaption() const { return m_currentCaption; }
    // The caption recorded for a box, "" outside them.
    std::string captionOf(CheckType index) const;
    size_t size() const { return m_boxes.size(); }

  private:
    CheckBoxArray() = default;
    // Parts of the layout, which outlives the array's use.
    std::vector<eng::ui::CheckBox*> m_boxes;
    std::vector<eng::ui::Text*> m_captions;
    std::vector<std::string> m_captionTexts;
    std::string m_currentCaption;
    CheckType m_current = -1;
};
