/*
 * Shows the tribute options of the own guild record and pays the one that is pressed. reLoad fills
 * the popup from the record held by GuildNet, onButton sends the chosen option's id, and onUpdate
 * writes the new counts into that shared record before it draws again. init sends no request, so
 * the record has to be there already; without one the popup keeps the layout's own texts.
 */
#include "Classes/guild/GuildTributeView.h"

#include <cstring>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {

// Followed by a number from 1 to kOptions in the layout; onButton also recognises its buttons by
// this prefix.
constexpr const char kOptionPrefix[] = "Button_baohufei";
// Option i shows its price in the label numbered 21 + i, so the three options use Label_21,
// Label_22 and Label_23.
constexpr int kFirstFigureLabel = 21;

}  // namespace

GuildTributeView* GuildTributeView::create() {
    auto* view = new GuildTributeView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildTributeView::init() {
    if (!PopBox::init()) return false;
    setName("GuildTributeView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_close")) registerBtnClose(close);
    reLoad();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {tw::Kro::KroNetworkServiceEvent::EventTypeGuildTribute});
    }
    return true;
}

GuildTributeView::~GuildTributeView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void GuildTributeView::reLoad() {
    tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    if (!guild) return;
    CityWidgets::setText(m_root, "Label_cishu",
                         GuildRules::tributeCountText(guild->tributeUsed, guild->tributeTotal));
    // The option panel and the tip exclude each other: one is shown while tributes are left, the
    // other once they are used up.
    eng::ui::Widget* options = CityWidgets::seek(m_root, "Image_under");
    const bool left = GuildRules::tributeLeft(guild->tributeUsed, guild->tributeTotal);
    if (options) options->setVisible(left);
    if (eng::ui::Widget* tip = CityWidgets::seek(m_root, "Label_tip")) tip->setVisible(!left);
    if (!left) return;
    for (int i = 0; i < kOptions && i < static_cast<int>(guild->tributes.size()); ++i) {
        const tw::Kro::KroGuildTributes* option = guild->tributes[i].Get();
        // An empty entry is skipped without moving the others up, so index 2 still belongs to the
        // third button and matches the tag sent back by a press.
        if (!option) continue;
        if (options)
            CityWidgets::setNumber(options, "Label_" + std::to_string(kFirstFigureLabel + i), option->price);
        eng::ui::Widget* button = CityWidgets::seek(m_root, kOptionPrefix + std::to_string(i + 1));
        if (!button) continue;
        button->setTag(i);
        // reLoad runs again after every payment, while the buttons stay the same, so each one gets
        // its listener only the first time.
        if (!m_bound[i]) {
            button->addTouchEventListener([this, button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(button);
            });
            m_bound[i] = true;
        }
        CityWidgets::setNumber(button, "Label_du", option->points);
        // Only the first reward's count is shown on the button; the popup after paying lists them
        // all.
        if (!option->rewards.empty())
            CityWidgets::setNumber(button, "Label_26", option->rewards.front().count);
    }
}

void GuildTributeView::onButton(eng::ui::Widget* sender) {
    tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild();
    if (!guild || !sender || sender->getName().compare(0, std::strlen(kOptionPrefix), kOptionPrefix) != 0)
        return;
    // The record may have changed since the tag was set, so the index is checked against the
    // current options.
    const int index = sender->getTag();
    if (index < 0 || index >= static_cast<int>(guild->tributes.size()) || !guild->tributes[index]) return;
    // No tribute left: the panel is hidden, and a press that still arrives pays nothing.
    if (!GuildRules::tributeLeft(guild->tributeUsed, guild->tributeTotal)) return;
    GuildNet::send(
        new tw::Kro::KroGameServerGuildTributeCommand(GuildNet::guildId(), guild->tributes[index]->tributeId),
        GuildNet::kWaitAtOnce);
}

void GuildTributeView::onUpdate(void*, UpdateListenerEvent& event) {
    auto* paid = serviceEventAs<tw::Kro::KroGuildTributeEvent>(event);
    if (!paid) return;
    if (tw::Kro::KroGuildDetail* guild = GuildNet::ownGuild()) {
        // The counts go in before reLoad, which reads them to decide whether the options stay
        // visible. The request at the end then fetches the full record, since a payment may change
        // more than these two fields.
        guild->tributeUsed = paid->tributeUsed;
        guild->tributeTotal = paid->tributeTotal;
    }
    std::vector<tw::Kro::KroMailAttachment> rewards = paid->rewards;
    CityWidgets::show(AwardItemsMessagePopBox::create(kRewardTitle, rewards), true);
    reLoad();
    GuildNet::askGuildInfo();
}
