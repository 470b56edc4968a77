/*
 * Hands out copies of the widget templates and pointers to the shared sprite frames that CommonUIS
 * holds. Each call fetches the CommonUIS instance anew and returns null, or a zero size, when
 * there is none. Widgets are cloned because a node can have only one parent, while frames are
 * shared as they are.
 */
#include "Classes/ui/icons/IconTemplates.h"

#include "Classes/ui/base/CommonUIS.h"
#include "platform/engine/armature/armature.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Widget.h"

namespace {

// The model itself is never handed out, so changes made to an icon's part do not reach other
// icons.
eng::ui::Widget* cloneOf(const eng::RefPtr<eng::ui::Widget>& model) {
    return model ? model->clone() : nullptr;
}

// N is taken from the table passed in, so the check follows its real size. An index of -1, as
// IconRules returns for no frame, gives null.
template <int N>
eng::SpriteFrame* frameAt(const eng::RefPtr<eng::SpriteFrame> (&frames)[N], int index) {
    return index >= 0 && index < N ? frames[index].get() : nullptr;
}

}  // namespace

eng::Size IconTemplates::iconCellSize() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? c->iconCellSize : eng::Size();
}

eng::ui::ImageView* IconTemplates::cloneIconFrame() {
    CommonUIS* c = CommonUIS::getInstance();
    // The clone comes back as a general widget; if the template is of another kind, the cast gives
    // null and the icon goes without a frame.
    return c ? dynamic_cast<eng::ui::ImageView*>(cloneOf(c->iconFrameTemplate)) : nullptr;
}

eng::ui::TextBMFont* IconTemplates::cloneCountLabel() {
    CommonUIS* c = CommonUIS::getInstance();
    // As with the frame, a template that is not a bitmap font label gives null.
    return c ? dynamic_cast<eng::ui::TextBMFont*>(cloneOf(c->countLabelTemplate)) : nullptr;
}

eng::ui::Widget* IconTemplates::cloneStar(int index) {
    CommonUIS* c = CommonUIS::getInstance();
    // The index is checked before the table is read, since the templates form a fixed array.
    return c && index >= 0 && index < CommonUIS::kStars ? cloneOf(c->starTemplates[index]) : nullptr;
}

// CharacterItemIcon hangs the picture of an empty slot on its mark, so if the chosen mark's clone
// is null, the picture is left out too.
eng::ui::Widget* IconTemplates::cloneNoEquip() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? cloneOf(c->noEquipTemplate) : nullptr;
}

eng::ui::Widget* IconTemplates::cloneCannotEquip() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? cloneOf(c->cannotEquipTemplate) : nullptr;
}

eng::ui::Widget* IconTemplates::cloneCanEquip() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? cloneOf(c->canEquipTemplate) : nullptr;
}

eng::ui::Widget* IconTemplates::cloneRoleIcon() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? cloneOf(c->roleIconTemplate) : nullptr;
}

eng::ui::Widget* IconTemplates::cloneDeadMark() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? cloneOf(c->deadMarkTemplate) : nullptr;
}

eng::ui::Widget* IconTemplates::cloneBloodPanel() {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? cloneOf(c->bloodPanelTemplate) : nullptr;
}

eng::SpriteFrame* IconTemplates::equipQualityFrame(int index) {
    CommonUIS* c = CommonUIS::getInstance();
    // Takes what itemFrameIndex returns: 0 to 4 for whole items, 5 to 9 for fragments. The frame
    // still belongs to CommonUIS, so the caller must not release it.
    return c ? frameAt(c->equipQualityFrames, index) : nullptr;
}

eng::SpriteFrame* IconTemplates::headQualityFrame(int index) {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? frameAt(c->headQualityFrames, index) : nullptr;
}

eng::SpriteFrame* IconTemplates::headGradeFrame(int index) {
    CommonUIS* c = CommonUIS::getInstance();
    return c ? frameAt(c->headGradeFrames, index) : nullptr;
}
