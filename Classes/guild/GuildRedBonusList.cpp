/*
 * Opens one red bonus by its id and fills a popup from the server's answer. create runs init,
 * which builds the layout, listens on the update bus and then sends the open command, so the
 * listener is in place before an answer can arrive. Until then the popup shows the bare layout.
 * The answer goes to reload, which sets the header by one of three cases, may show a diamond
 * reward popup, and adds a row for each opener.
 */
#include "Classes/guild/GuildRedBonusList.h"

#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

namespace {

// A red bonus pays out diamonds.
void showDiamonds(uint32_t amount) {
    std::vector<tw::Kro::KroMailAttachment> rewards = {{tw::Kro::KroPlayerItemTypeDiamond, 0, amount}};
    CityWidgets::show(AwardItemsMessagePopBox::create(GuildRedBonusList::kRewardTitle, rewards), true);
}

}  // namespace

GuildRedBonusList* GuildRedBonusList::create(unsigned long long id) {
    auto* view = new GuildRedBonusList();
    if (!view->init(id)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildRedBonusList::init(unsigned long long id) {
    if (!PopBox::init()) return false;
    setName("GuildRedBonusList");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    // The row stays in the tree, hidden, because reload looks it up again by name and clones it.
    if (eng::ui::Widget* row = CityWidgets::seek(m_root, "Panel_people")) row->setVisible(false);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this,
                         [this](void*, UpdateListenerEvent& event) {
                             if (auto* answer = serviceEventAs<tw::Kro::KroGuildOpenRedBonusEvent>(event))
                                 reload(*answer);
                         },
                         {tw::Kro::KroNetworkServiceEvent::EventTypeGuildOpenRedBonus});
    }
    GuildNet::send(new tw::Kro::KroGameServerGuildOpenRedBonusCommand(id));
    return true;
}

GuildRedBonusList::~GuildRedBonusList() {
    // The bus callback captures this, so it has to be removed before the popup's memory goes.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Nothing changes when the answer carries no info. The header is written before the list is looked
// up, so a layout without the list or its row still shows the amounts.
void GuildRedBonusList::reload(tw::Kro::KroGuildOpenRedBonusEvent& answer) {
    const tw::Kro::KroRedBonusInfo* info = answer.info.Get();
    if (!info) return;
    // The record's names follow the wire: the amount got, the opened-before flag, the second
    // amount and the shares left; an opener's amount taken is its second figure.
    const uint32_t got = info->totalAmount;
    const bool takenBefore = info->state != 0;
    const uint32_t second = info->amount;
    const uint16_t left = info->openedCount;
    if (eng::ui::Widget* number = CityWidgets::seek(m_root, "Label_number")) number->setVisible(false);
    CityWidgets::setText(m_root, "Label_name", std::string(info->senderName.c_str()) + kOwnerSuffix);
    CityWidgets::setText(m_root, "Label_29", kLeftPrefix + std::to_string(left) + kLeftSuffix);
    // With no shares left the big number is the second amount, and the player's own gain appears
    // only in the reward popup. For example, got 30, second 500 and left 0 show 500 in the header
    // and a reward of 30; got 0 shows no reward popup.
    if (left == 0) {
        CityWidgets::setNumber(m_root, "BitmapLabel_13", second);
        if (got != 0) showDiamonds(got);
    } else if (!takenBefore) {
        CityWidgets::setText(m_root, "Label_10", kGot);
        CityWidgets::setNumber(m_root, "BitmapLabel_13", got);
        showDiamonds(got);
    } else {
        // A share taken earlier pays nothing now, so no reward popup opens and the amount picture
        // is hidden.
        CityWidgets::setText(m_root, "Label_10", kTakenBefore);
        if (eng::ui::Widget* total = CityWidgets::seek(m_root, "Image_zonge")) total->setVisible(false);
    }
    auto* list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_15"));
    eng::ui::Widget* tmpl = CityWidgets::seek(m_root, "Panel_people");
    if (!list || !tmpl) return;
    for (size_t i = 0; i < info->bonusers.size(); ++i) {
        const tw::Kro::KroBonuserInfo& b = info->bonusers[i];
        eng::ui::Widget* row = tmpl->clone();
        // The clone is taken from the hidden template, so it must be made visible itself.
        row->setVisible(true);
        if (eng::ui::Widget* mark = CityWidgets::seek(row, "Image_20_0")) mark->setVisible(b.flag == 1);
        // Rows 0, 2, 4 and so on show the background, which stripes the list.
        if (eng::ui::Widget* bg = CityWidgets::seek(row, "Image_di")) bg->setVisible(i % 2 == 0);
        CityWidgets::setText(row, "Label_name", b.name.c_str());
        CityWidgets::setNumber(row, "BitmapLabel_27", b.param);
        list->pushBackCustomItem(row);
    }
}
