// The icons' view of CommonUIS: clones of its templates and its frame tables by checked index.
// Every answer may be empty (CommonUIS not made or not loaded, a template missing from its layout);
// the icons then leave that part out.
#pragma once

#include "platform/engine/base/Types.h"

namespace eng {
class Node;
class SpriteFrame;
namespace ui {
class ImageView;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace eng

class IconTemplates {
  public:
    // The size of one item icon (zero before loading).
    static eng::Size iconCellSize();
    static eng::ui::ImageView* cloneIconFrame();
    static eng::ui::TextBMFont* cloneCountLabel();
    static eng::ui::Widget* cloneStar(int index);  // 0-4
    static eng::ui::Widget* cloneNoEquip();
    static eng::ui::Widget* cloneCannotEquip();
    static eng::ui::Widget* cloneCanEquip();
    static eng::ui::Widget* cloneRoleIcon();
    static eng::ui::Widget* cloneDeadMark();
    static eng::ui::Widget* cloneBloodPanel();

    // Frames by index; null outside the table.
    static eng::SpriteFrame* equipQualityFrame(int index);
    static eng::SpriteFrame* headQualityFrame(int index);
    static eng::SpriteFrame* headGradeFrame(int index);
};
