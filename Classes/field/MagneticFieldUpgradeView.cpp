/*
 * Previews a field level-up and sends the request for it. The current formation row is compared
 * with the next one, and the differences fill a table with one row for each attribute, next to the
 * gain in slots and the price. Confirming sends a command; the popup stays open until the answer
 * comes over the update bus, then closes itself and tells the other field views that the level has
 * changed.
 */
#include "Classes/field/MagneticFieldUpgradeView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Formation.h"
#include "Classes/field/FieldRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/list/FTableView.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr float kInset = 20, kRowWidth = 460, kRowGap = 10;
}  // namespace

MagneticFieldUpgradeView* MagneticFieldUpgradeView::create() {
    auto* view = new MagneticFieldUpgradeView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool MagneticFieldUpgradeView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_guanbi")) registerBtnClose(close);
    if (Widget* content = Helper::seekWidgetByName(m_root, "Image_1")) addTouchEventListener(m_root, content);
    if (Widget* confirm = Helper::seekWidgetByName(m_root, "Button_39"))
        confirm->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    // The table sits inside the frame with an inset of 20 on each side, and its side margin
    // centres rows of width 460. In a frame 520 wide the table is 480 wide and the margin is 10.
    // Without the frame m_table stays null, which reLoad() tests for.
    if (Widget* frame = Helper::seekWidgetByName(m_root, "Image_kuang")) {
        m_table = FTableView::create();
        m_table->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        const eng::Size size(frame->getContentSize().width - 2 * kInset,
                             frame->getContentSize().height - 2 * kInset);
        m_table->setContentSize(size);
        m_table->setItemsMargin(eng::Vec2((size.width - kRowWidth) / 2, kRowGap));
        m_table->setPosition(eng::Vec2(kInset, kInset));
        frame->addChild(m_table);
    }
    reLoad();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypeFieldUpgradeFormation, [](void* target, UpdateListenerEvent& e) {
            static_cast<MagneticFieldUpgradeView*>(target)->onUpdate(e);
        });
    setName("MagneticFieldUpgradeView");
    return true;
}

MagneticFieldUpgradeView::~MagneticFieldUpgradeView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Empties the table before looking anything up, so an early return leaves no rows from an earlier
// fill.
void MagneticFieldUpgradeView::reLoad() {
    if (m_table) m_table->removeAllItems();
    Widget* rowTemplate = Helper::seekWidgetByName(m_root, "Panel_32");
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* info = net ? net->getKroPlayerInfo() : nullptr;
    if (!info) return;
    // Ids count from zero, so the next level counted from one is the id plus two: id 3 leads to
    // row 4, shown as 5.
    NamedWidgets::setText(m_root, "Label_1", std::to_string(info->fieldFormationId + 2));
    const Formation* current = Formation::getData(info->fieldFormationId);
    const Formation* next = Formation::getData(info->fieldFormationId + 1u);
    const unsigned size = Formation::getSize();
    // The size is unsigned, so a size of 0 would wrap around when 1 is taken off; sizes 0 and 1
    // ask for row 0 instead.
    const Formation* last = Formation::getData(size > 1 ? size - 1 : 0);
    // At the highest level there is no next row, so no gains can be worked out and the template is
    // hidden instead of being left as a stray row.
    if (!current || !next || !last || !rowTemplate) {
        if (rowTemplate) rowTemplate->setVisible(false);
        return;
    }
    // The label shows what the level adds and not the new total, worked out from the slot counts
    // of both rows.
    NamedWidgets::setText(m_root, "Label_2",
                          std::to_string(field::levelGain(current->m_slotCount, next->m_slotCount)));
    // The template is shown while it is copied, so that the clones are visible, and hidden again
    // afterwards.
    rowTemplate->setVisible(true);
    for (int i = 0; i < field::kAttributes; ++i) {
        Widget* row = rowTemplate->clone();
        if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(row, "Image_shuxing"))
            icon->loadTexture(field::attributeIcon(i));
        NamedWidgets::setText(row, "Label_name", field::attributeName(i));
        NamedWidgets::setText(row, "Label_3",
                              std::to_string(field::levelGain(current->m_bonus[i], next->m_bonus[i])));
        if (m_table) m_table->pushBackCustomItem(row);
    }
    rowTemplate->setVisible(false);
    // Currency and cost are both taken from the current row, not the next one: a level's row holds
    // the price shown for leaving it.
    if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_37"))
        icon->loadTexture(KroUI::getMoneyIconWithCurrencyType(static_cast<int>(current->m_currency)));
    NamedWidgets::setText(m_root, "BitmapLabel_38", std::to_string(current->m_cost));
}

// The arrival of the event is enough, its data is not read. The popup closes first and then sends
// two updates, the first of which makes the detail view close as well. After close() no member is
// touched, and it should stay so, since the view may be on its way out.
void MagneticFieldUpgradeView::onUpdate(UpdateListenerEvent&) {
    close(false);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->dispatchListener(kUpdateMagneticDetailUpgraded);
        bus->dispatchListener(kUpdateMagneticFieldUpgraded);
    }
}

// The command carries no level or price. Nothing is changed here; the popup waits for the
// formation event that calls onUpdate().
void MagneticFieldUpgradeView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || type != Widget::TouchEventType::ENDED || widget->getName() != "Button_39") return;
    if (KroNetworkHandler* net = KroNetworkHandler::getInstance())
        net->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerFieldUpgradeFormationCommand()),
            true, 1.0f);
}
