/*
 * Lists the guild's auction records, newest reply replacing the last. Opening the popup registers
 * for the records event and then asks the server for them; each reply clears the list and clones
 * one row per record with the player, how the item was given, the local time and an item icon. The
 * hidden template is looked up once, the list anew on every reload.
 */
#include "Classes/guild/GuildRecordListView.h"

#include <cstdio>
#include <ctime>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

GuildRecordListView* GuildRecordListView::create() {
    auto* view = new GuildRecordListView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildRecordListView::init() {
    if (!PopBox::init()) return false;
    setName("GuildRecordListView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    // Found once: the list's rows are clones carrying the same name, and a later search could
    // land on one of them just before the list frees it.
    m_template = CityWidgets::seek(m_root, "record_item");
    if (m_template) m_template->setVisible(false);
    if (auto* list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_liebiao")))
        ScrollBar::create(list);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this,
                         [this](void*, UpdateListenerEvent& event) {
                             if (auto* records = serviceEventAs<tw::Kro::KroGuildAuctionRecordsEvent>(event))
                                 reload(records);
                         },
                         {tw::Kro::KroNetworkServiceEvent::EventTypeGuildAuctionRecords});
    }
    // Asked for only after the listener is registered, so the answer finds it.
    GuildNet::send(new tw::Kro::KroGameServerGuildAuctionRecordsCommand());
    return true;
}

// The listener's lambda captured this popup, so it must leave the bus before the popup is gone.
GuildRecordListView::~GuildRecordListView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void GuildRecordListView::reload(tw::Kro::KroGuildAuctionRecordsEvent* records) {
    auto* list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_liebiao"));
    eng::ui::Widget* tmpl = m_template;
    // Checked before the list is emptied, so a missing widget or event leaves the shown rows as
    // they are.
    if (!records || !list || !tmpl) return;
    list->removeAllItems();
    for (const tw::Kro::KroAuctionItem& r : records->records) {
        eng::ui::Widget* row = tmpl->clone();
        // The template stays hidden, so each clone has to be shown by itself.
        row->setVisible(true);
        CityWidgets::setText(row, "Label_name", r.playerName.c_str());
        // Record type 0 is worded as an allotment, any other value as a win.
        CityWidgets::setText(row, "Label_duizhang", r.recordType == 0 ? kAllotted : kWon);
        // The record's time is in milliseconds and time_t takes seconds: 90500 becomes 90, the
        // rest being dropped.
        const std::time_t seconds = static_cast<std::time_t>(r.time / 1000);
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[32];
        // tm_year counts from 1900 and tm_mon from 0, so 124, 0 and 5 print as 2024-1-5.
        std::snprintf(text, sizeof text, "%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        CityWidgets::setText(row, "Label_time", text);
        // Reuses the buffer once the date is in its label. Only the minutes are padded, so five
        // past nine reads 9:05.
        std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
        CityWidgets::setText(row, "Label_hour", text);
        eng::ui::Widget* holder = CityWidgets::seek(row, "Image_icon");
        tw::Ref<ItemValue> value =
            KroNetworkUitls::createItemValue(tw::Kro::KroMailAttachment{r.kind, r.id, r.count});
        // A record whose item or icon can't be made still gets its row, just without a picture.
        if (holder && value) {
            if (BagItemIconWidget* icon = BagItemIconWidget::create(value.Get())) {
                icon->setPosition(
                    eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
                // The icon must accept touches for its tip to appear on a press.
                icon->setTouchEnabled(true);
                icon->showTouchTip(true);
                holder->addChild(icon);
            }
        }
        list->pushBackCustomItem(row);
    }
}
