/*
 * Shows a popup listing the team bonuses of the field, one cloned row for each. The rows are
 * filled once during init from a fighter object that is asked for each bonus in turn, and the
 * value found decides both the text and the colour. The two static helpers keep that lookup usable
 * without the popup; the detail view calls bonusValue() for its own team rows.
 */
#include "Classes/field/MagneticFieldTeamView.h"

#include "Classes/battle/model/CCharacterData.h"
#include "Classes/field/FieldRules.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
constexpr float kRowGap = 4;
const eng::Color3B kGain(0, 255, 0), kNone(128, 128, 128);
}  // namespace

MagneticFieldTeamView* MagneticFieldTeamView::create() {
    auto* view = new MagneticFieldTeamView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool MagneticFieldTeamView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_6")) registerBtnClose(close);
    if (Widget* content = Helper::seekWidgetByName(m_root, "Image_2")) addTouchEventListener(m_root, content);
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_104");
    reLoad();
    setName("MagneticFieldTeamView");
    return true;
}

// One query yields two results: the flat amount as the return value and the percentage through the
// reference argument. The bonus entry says which one counts. With a flat amount of 200 and a
// percentage of 500, an entry not marked flat gives 500.
int MagneticFieldTeamView::bonusValue(const CCharacterData& fighter, int index) {
    const field::TeamBonus& bonus = field::teamBonus(index);
    int percent = 0;
    const int flat =
        fighter.getTeamRelationShipAttByEffectId(bonus.effect, percent, CCharacterData::RGN_SELF);
    return bonus.flat ? flat : percent;
}

// Tests for non-zero and not for positive, so a negative value would be green too.
eng::Color3B MagneticFieldTeamView::bonusColour(int value) { return value != 0 ? kGain : kNone; }

void MagneticFieldTeamView::reLoad() {
    Widget* rowTemplate = Helper::seekWidgetByName(m_root, "Panel_23");
    if (!m_list || !rowTemplate) return;
    m_list->setClippingEnabled(true);
    m_list->setBounceEnabled(true);
    m_list->setItemsMargin(kRowGap);
    // Clearing first lets reLoad() run again without doubling the rows.
    m_list->removeAllItems();
    tw::Ref<CCharacterData> fighter = CCharacterData::create();  // stands for the whole field
    // Visible while it is cloned so that the copies show, then hidden again after the loop.
    rowTemplate->setVisible(true);
    for (int i = 0; i < field::kTeamBonuses; ++i) {
        const field::TeamBonus& bonus = field::teamBonus(i);
        Widget* row = rowTemplate->clone();
        NamedWidgets::setText(row, "Label_shuxing", bonus.name);
        const int shown = fighter ? bonusValue(*fighter, i) : 0;
        NamedWidgets::setText(row, "Label_percent", field::bonusText(shown));
        if (Widget* label = Helper::seekWidgetByName(row, "Label_percent"))
            label->setColor(bonusColour(shown));
        m_list->pushBackCustomItem(row);
    }
    rowTemplate->setVisible(false);
}
