/*
 * Builds the reward table once, in init, from the boss record the network handler holds at that
 * moment. The layout carries three pattern rows; WorldBossRules::prizeRow picks one for each
 * prize, and its clone gets the rank texts and a list of item icons before it joins the main list.
 * The record must have arrived before the popup is created, because nothing here listens for a
 * later one.
 */
#include "Classes/tour/WorldBossPrizeList.h"

#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/tour/WorldBossRules.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

WorldBossPrizeList* WorldBossPrizeList::create() {
    auto* box = new WorldBossPrizeList();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool WorldBossPrizeList::init() {
    if (!PopBox::init()) return false;
    setName("WorldBossPrizeList");
    Widget* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_1"));
    if (Widget* close = Helper::seekWidgetByName(root, "Button_guanbi")) registerBtnClose(close);
    Widget* first = Helper::seekWidgetByName(root, "Image_first");
    Widget* second = Helper::seekWidgetByName(root, "Image_second");
    Widget* lastHit = Helper::seekWidgetByName(root, "Image_zuihou");
    auto* list = Helper::seekByName<eng::ui::ListView*>(root, "ListView_144");
    // All three patterns and the list are required, so the loop can clone without checking them.
    if (!first || !second || !lastHit || !list) return false;
    list->removeAllItems();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroWorldBossInfo* boss = handler ? handler->getWorldBossInfo().Get() : nullptr;
    // Without a boss record the loop does not run and the table opens empty. The order of the
    // prizes matters, because entry 0 is taken as the last hit's reward.
    for (size_t i = 0; boss && i < boss->prizes.size(); ++i) {
        const tw::Kro::KroPrizeListItem& prize = boss->prizes[i];
        const WorldBossRules::PrizeRow kind = WorldBossRules::prizeRow(i, prize.rankFrom, prize.rankTo);
        // Single ranks and spans share the second pattern and differ in which of its two panels is
        // shown. The last hit and the unranked reward have patterns of their own and get no rank
        // text.
        Widget* row = (kind == WorldBossRules::PrizeRow::LastHit    ? lastHit
                       : kind == WorldBossRules::PrizeRow::Unranked ? first
                                                                    : second)
                          ->clone();
        // The clone is shown explicitly, so it does not depend on the pattern's visibility.
        row->setVisible(true);
        // Both panels are set in either branch, whatever the layout's defaults: ranks 1 to 1 show
        // Image_23 with "1", ranks 4 to 10 show Image_22 with "4" and "10".
        if (kind == WorldBossRules::PrizeRow::OneRank) {
            NamedWidgets::show(row, "Image_22", false);
            NamedWidgets::show(row, "Image_23", true);
            NamedWidgets::setText(row, "BitmapLabel_22", Tools::getFormatString("%u", prize.rankFrom));
        } else if (kind == WorldBossRules::PrizeRow::RankSpan) {
            NamedWidgets::show(row, "Image_23", false);
            NamedWidgets::show(row, "Image_22", true);
            NamedWidgets::setText(row, "BitmapLabel_36", Tools::getFormatString("%u", prize.rankFrom));
            NamedWidgets::setText(row, "BitmapLabel_39", Tools::getFormatString("%u", prize.rankTo));
        }
        if (auto* items = Helper::seekByName<eng::ui::ListView*>(row, "ListView_21")) {
            items->removeAllItems();
            for (const tw::Kro::KroMailAttachment& reward : prize.rewards) {
                tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(reward);
                BagItemIconWidget* icon = item ? BagItemIconWidget::create(item.Get()) : nullptr;
                // A reward that yields no item or icon is skipped and takes no place in the row.
                if (!icon) continue;
                // The icon sits in a plain widget that gives the list an item of fixed size. At a
                // side of 100 and a scale of 0.7 it is drawn 70 wide, with the icon centred at 50,
                // 50 in unscaled units.
                Widget* holder = Widget::create();
                holder->setContentSize(eng::Size(kIconSide, kIconSide));
                holder->setScale(kIconScale);
                icon->showCount(true);
                icon->showTouchTip(true);
                icon->setPosition(eng::Vec2(kIconSide / 2, kIconSide / 2));
                holder->addChild(icon);
                items->pushBackCustomItem(holder);
            }
        }
        list->pushBackCustomItem(row);
    }
    // The patterns stay in the layout after cloning and would otherwise show beside the finished
    // rows.
    for (Widget* t : {first, second, lastHit}) t->setVisible(false);
    return true;
}
