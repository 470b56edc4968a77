/*
 * Builds a popup once, in init, from the trial section that TrialModeView::reLoad or another
 * caller left in the network handler's m_trialMode. That pointer must be set before create is
 * called, because nothing here refreshes the popup later. Without a section it still opens, with
 * the layout's own texts.
 */
#include "Classes/tour/TrialTipsView.h"

#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

TrialTipsView* TrialTipsView::create() {
    auto* view = new TrialTipsView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TrialTipsView::init() {
    if (!PopBox::init()) return false;
    setName("TrialTipsView");
    Widget* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // The cast is unchecked, so whoever sets m_trialMode must store a KroTrialSection.
    const auto* entry =
        handler ? static_cast<const tw::Kro::KroTrialSection*>(handler->m_trialMode) : nullptr;
    if (entry) {
        NamedWidgets::setText(root, "Label_title", entry->textC.c_str());
        NamedWidgets::setText(root, "Label_5", entry->textA.c_str());
        // Rewards beyond the sixth are left out.
        for (size_t i = 0; i < entry->rewards.size() && i < static_cast<size_t>(kRewardSlots); ++i) {
            // Slot names count from 1, so reward 0 goes into "empty1". A reward that yields no
            // item leaves its own slot empty and the later ones keep their places.
            Widget* slot =
                Helper::seekWidgetByName(root, Tools::getFormatString("empty%d", static_cast<int>(i + 1)));
            tw::Ref<ItemValue> item =
                ItemValue::createByType(entry->rewards[i].kind, entry->rewards[i].value);
            if (!slot || !item) continue;
            if (BagItemIconWidget* icon = BagItemIconWidget::create(item.Get())) {
                icon->showTouchTip(true);
                const eng::Size s = slot->getContentSize();
                icon->setPosition(eng::Vec2(s.width / 2, s.height / 2));
                slot->addChild(icon);
            }
        }
    }
    addTouchEventListener(root, nullptr);
    return true;
}
