/*
 * Requests the damage ranking when the popup opens and draws it once the answer comes over the
 * update bus. init hides the pattern plates and the player's own line, registers its listener and
 * then sends the command; onUpdate picks out the ranking answer and reLoad rebuilds the list from
 * it. Rows are clones made by makeRow, while the own line is a fixed part of the layout that
 * fillOwnLine rewrites. The players are kept in m_players so that a later tap can open their
 * details.
 */
#include "Classes/tour/WorldBossTopListView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaLineUpIcons.h"
#include "Classes/arena/ArenaPlayerInfoView.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/tour/WorldBossRules.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/text/ShownText.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroNetworkServiceEvent;

namespace {
// Hidden until an answer arrives. The Image_top plates stay hidden for good, as they are only
// patterns for makeRow; reLoad shows Image_62 and Image_you.
const char* const kHidden[] = {"Image_top_0",     "Image_top_1", "Image_top_2",
                               "Image_top_other", "Image_62",    "Image_you"};

std::string number(long long n) { return Tools::getFormatString("%lld", n); }

// Adds a head picture without removing an earlier one. That suits a fresh clone, but a holder that
// is used again must be emptied first, as fillOwnLine does.
void putHead(Widget* row, uint32_t headId) {
    Widget* holder = Helper::seekWidgetByName(row, "Image_head");
    Widget* head = holder ? KroUI::createPlayerHeadImage(static_cast<int>(headId), 1.0f, 0) : nullptr;
    if (!head) return;
    // Keeps the picture from taking the touch, so that a tap on the head still reaches the row.
    head->setTouchEnabled(false);
    head->setPosition(eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
    holder->addChild(head, WorldBossTopListView::kHeadZ);
}
}  // namespace

WorldBossTopListView* WorldBossTopListView::create() {
    auto* box = new WorldBossTopListView();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

WorldBossTopListView::~WorldBossTopListView() {
    // The bus callback captures this popup and must not outlive it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool WorldBossTopListView::init() {
    if (!PopBox::init()) return false;
    setName("WorldBossTopListView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    // m_list stays null when the layout itself failed, so the one check below covers both.
    m_list = m_root ? Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_13") : nullptr;
    if (!m_list) return false;
    addChild(m_root);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    for (const char* name : kHidden) NamedWidgets::show(m_root, name, false);
    m_list->addEventListener([this](eng::Ref* s, eng::ui::ListView::EventType t) { onListViewEvent(s, t); });
    // Registered before the request goes out, so the listener is in place whenever the answer
    // arrives.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {KroNetworkServiceEvent::EventTypeWorldBossTopList});
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(new tw::Kro::KroGameServerWorldBossTopListCommand(), true, 1.0f);
    return true;
}

void WorldBossTopListView::onUpdate(UpdateListenerEvent& event) {
    // The cast result is tested, so reLoad runs only for an event that carries a ranking answer.
    if (auto* answer = serviceEventAs<tw::Kro::KroWorldBossTopListRes>(event)) reLoad(answer);
}

void WorldBossTopListView::reLoad(const tw::Kro::KroWorldBossTopListRes* answer) {
    // A result other than 0 is an error: whatever was shown before stays as it is, and on a first
    // answer the hidden parts stay hidden.
    if (!answer || answer->result != 0) return;
    NamedWidgets::show(m_root, "Image_62", true);
    NamedWidgets::show(m_root, "Image_you", true);
    if (Widget* holder = Helper::seekWidgetByName(m_root, "Image_61")) {
        // Emptied first, so that a second answer replaces the boss icon instead of laying another
        // over it.
        holder->removeAllChildren();
        tw::Ref<CCharacterData> hero = CCharacterData::createRoleById(static_cast<int>(answer->bossId));
        if (RoleIconLayer* icon = hero ? RoleIconLayer::create(hero.Get()) : nullptr) {
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setPosition(
                eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
            icon->showLevel(false);
            icon->showTouchTip(true, false);
            holder->addChild(icon);
        }
    }
    NamedWidgets::setText(m_root, "Label_date", answer->dateText.c_str());
    m_list->setClippingEnabled(true);
    m_list->removeAllItems();
    // Kept because onListViewEvent gets no answer passed in and opens the player details from this
    // list.
    m_players = answer->players;
    for (size_t place = 0; place < m_players.size(); ++place)
        if (m_players[place])
            if (Widget* row = makeRow(place, *m_players[place])) m_list->pushBackCustomItem(row);
    fillOwnLine(*answer);
}

Widget* WorldBossTopListView::makeRow(size_t place, const tw::Kro::KroPvpPlayerInfo& player) {
    // Places count from 0: 0 to 2 clone Image_top_0 to Image_top_2, and place 3 onward shares
    // Image_top_other.
    const bool top = WorldBossRules::hasTopPlate(place);
    Widget* plate =
        Helper::seekWidgetByName(m_root, top ? "Image_top_" + std::to_string(place) : "Image_top_other");
    if (!plate) return nullptr;
    Widget* row = plate->clone();
    // The plates were hidden in init and a clone takes that over, so each row has to be shown.
    row->setVisible(true);
    if (top) {
        NamedWidgets::setText(row, "Label_zhi", number(player.figure3));
        NamedWidgets::setText(row, "Label_cili", number(player.figure2));
        // Collects only the fighters of side 0. The limit below applies to this filtered number,
        // so a team with 4 fighters on side 0 and 4 on another side still shows its line-up.
        tw::Kro::KroPvpDefCharacterList lineUp;
        for (const auto& fighter : player.team)
            if (fighter && fighter->side == 0) lineUp.push_back(fighter);
        if (WorldBossRules::showsLineUp(lineUp.size())) {
            ArenaLineUpIcons::place(row, "Image_p", lineUp);
            // The icons exist only after ArenaLineUpIcons::place has put them into the seats, so
            // scaling has to follow it. Seats missing from the plate are passed over.
            for (size_t i = 0; i < lineUp.size(); ++i)
                if (Widget* seat = Helper::seekWidgetByName(row, "Image_p" + std::to_string(i)))
                    for (eng::Node* icon : seat->getChildren()) icon->setScale(kLineUpScale);
        }
    } else {
        // The shared plate has no fixed place printed on it, so the number is written in: place 3
        // reads 4.
        NamedWidgets::setText(row, "BitmapLabel_top", number(static_cast<long long>(place) + 1));
        NamedWidgets::setText(row, "Label_zhi_2", number(player.figure3));
    }
    // The row must accept touches for the list to report it as selected.
    row->setTouchEnabled(true);
    putHead(row, player.head);
    NamedWidgets::setText(row, "Label_shetuan", ShownText::cut(player.guildName.c_str(), ShownText::kName));
    NamedWidgets::setText(row, "Label_name", ShownText::cut(player.name.c_str(), ShownText::kName));
    // Levels count from 0 in the data, so level 0 reads Lv.1.
    NamedWidgets::setText(row, "Label_lv_icon", Tools::getFormatString("Lv.%d", player.level + 1));
    NamedWidgets::setText(row, "Label_power", number(player.figure1));
    return row;
}

// Mixes two sources: head, name and level come from the local player data, the remaining texts
// from the answer. Without player data only the second part is written.
void WorldBossTopListView::fillOwnLine(const tw::Kro::KroWorldBossTopListRes& answer) {
    Widget* own = Helper::seekWidgetByName(m_root, "Image_you");
    if (!own) return;
    if (PlayerDatas* player = PlayerDatas::getInstance()) {
        // This line is not cloned anew for each answer, so the old head has to go before putHead
        // adds the next one.
        if (Widget* holder = Helper::seekWidgetByName(own, "Image_head")) holder->removeAllChildren();
        putHead(own, player->m_headId);
        NamedWidgets::setText(own, "Label_name", player->m_name);
        NamedWidgets::setText(own, "Label_lv_icon", Tools::getFormatString("Lv.%u", player->m_level + 1));
    }
    NamedWidgets::setText(own, "Label_shetuan", answer.text2.c_str());
    NamedWidgets::setText(own, "BitmapLabel_72", number(answer.value2));
    NamedWidgets::setText(own, "BitmapLabel_top", number(answer.value1));
}

void WorldBossTopListView::onListViewEvent(eng::Ref*, eng::ui::ListView::EventType type) {
    // The list also reports the start of a selection. Acting on the end alone opens one details
    // popup for each tap.
    if (type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    const ssize_t index = m_list->getCurSelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_players.size() || !m_players[static_cast<size_t>(index)])
        return;
    if (ArenaPlayerInfoView* view = ArenaPlayerInfoView::create(m_players[static_cast<size_t>(index)]))
        GameApp::getInstance()->showPopBox(view, true);
}
