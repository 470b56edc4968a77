/*
 * Fills a popup with one arena player's record and asks the server for that player's magnetic
 * field when its button is tapped. create() runs init(), which loads the layout, writes the record
 * into widgets found by name and binds the button. The record is kept for as long as the view,
 * because the later tap needs its player id.
 */
#include "Classes/arena/ArenaPlayerInfoView.h"

#include <string>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/arena/ArenaLineUpIcons.h"
#include "Classes/arena/ArenaPopups.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

ArenaPlayerInfoView* ArenaPlayerInfoView::create(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& player,
                                                 bool showRank) {
    auto* view = new ArenaPlayerInfoView();
    if (!view->init(player, showRank)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ArenaPlayerInfoView::init(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& player, bool showRank) {
    if (!PopBox::init()) return false;
    // Held by reference count, so the record outlives whatever list or reply it came from.
    m_player = player;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    setName("ArenaPlayerInfoView");
    // Label_6 is shown and hidden together with the rank figure.
    NamedWidgets::show(root, "BitmapLabel_rank", showRank);
    NamedWidgets::show(root, "Label_6", showRank);
    // Without a record the page still opens with the layout's own texts, and its button then does
    // nothing.
    if (player) {
        ArenaLineUpIcons::place(root, "Image_char_", player->team);
        // The guild label is hidden for a player without a guild, since the layout's sample text
        // would otherwise show.
        const bool guild = player->guildName.Length() > 0;
        NamedWidgets::show(root, "Label_guild_name", guild);
        if (guild) NamedWidgets::setText(root, "Label_guild_name", player->guildName.c_str());
        NamedWidgets::setText(root, "Label_name", player->name.c_str());
        // Levels are stored from 0, so a stored 9 is shown as "Lv.10".
        NamedWidgets::setText(root, "Label_lv", "Lv." + std::to_string(player->level + 1));
        NamedWidgets::setText(root, "BitmapLabel_41", std::to_string(player->figure1));
        // Ranks also count from 0. Widening before the addition keeps a stored 4294967295 from
        // wrapping to 0.
        NamedWidgets::setText(root, "BitmapLabel_rank",
                              std::to_string(static_cast<uint64_t>(player->rank) + 1));
        NamedWidgets::setText(root, "BitmapLabel_41_0", std::to_string(player->figure2));
        if (Widget* holder = Helper::seekWidgetByName(root, "Image_head_bg"))
            if (Widget* head = KroUI::createPlayerHeadImage(static_cast<int>(player->head), 1.0f, 0))
                holder->addChild(head, 100);
    }
    // The handler captures this view, so the widgets it is bound to must not outlive it; they are
    // the view's own children.
    ArenaPopups::bind(root, {"Button_chakan"},
                      [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_2"));
    return true;
}

void ArenaPlayerInfoView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    const std::string* name = ArenaPopups::endedName(sender, type);
    // m_player is tested here because init() accepts a null record.
    if (!name || *name != "Button_chakan" || !m_player) return;
    if (KroNetworkHandler* net = ArenaPopups::net()) net->onReqOtherPlayerMagneticInfo(m_player->playerId);
}
