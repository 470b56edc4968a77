/*
 * Loads the layout the pickers share and puts a vertical FTableView into its panel, wired to the
 * caller's selection callback. The result is written to the out parameter only at the end, so a
 * failed build leaves it untouched.
 */
#include "Classes/ui/pickers/PickerLayout.h"

#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

bool PickerLayout::build(PopBox* box, const FTableView::ccFTableViewCallback& onSelect, PickerLayout* out) {
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(LAYOUT));
    if (!root) return false;
    box->addChild(root);
    auto* panel = eng::ui::Helper::seekByName<eng::ui::Widget*>(root, LIST_PANEL);
    // The root is already a child of the popup at this point, so it goes away with the popup when
    // the caller gives up.
    if (!panel) return false;

    FTableView* list = FTableView::create();
    if (!list) return false;
    list->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    list->setSizeType(eng::ui::Widget::SizeType::PERCENT);
    list->setSizePercent(eng::Vec2(1.0f, 1.0f));
    list->setContentSize(panel->getContentSize());
    // 8 between neighbours in a row, 5 between rows.
    list->setItemsMargin(eng::Vec2(8.0f, 5.0f));
    list->setBounceEnabled(true);
    panel->addChild(list);
    ScrollBar::create(list);  // stands beside the list in the panel
    list->addEventListener(onSelect);

    box->addTouchEventListener(root, eng::ui::Helper::seekByName<eng::ui::Widget*>(root, FRAME));
    out->root = root;
    out->list = list;
    return true;
}
