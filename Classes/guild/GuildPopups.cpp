/*
 * Maps a button name to a popup through a table, builds the popup and shows it. A new button needs
 * only a new row in the table.
 */
#include "Classes/guild/GuildPopups.h"

#include <functional>

#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildMemberListView.h"
#include "Classes/guild/GuildPresidency.h"
#include "Classes/guild/GuildRequestsView.h"
#include "Classes/guild/GuildSet.h"
#include "Classes/guild/GuildTaskView.h"
#include "Classes/guild/GuildTributeView.h"

namespace GuildPopups {

namespace {

// The headquarters' buttons and the screens behind them.
const struct {
    const char* button;
    // A factory, not a finished popup, so each press builds a fresh one and nothing is created
    // before it is asked for.
    std::function<PopBox*()> make;
    bool animate;
} kScreens[] = {
    {"Button_cancel", [] { return GuildRequestsView::create(); }, false},
    {"Button_member", [] { return GuildMemberListView::create(); }, false},
    {"Button_set", [] { return GuildSet::create(); }, false},
    {"Button_guyong", [] { return GuildTaskView::create(); }, false},
    {"Button_xiangtang", [] { return GuildTributeView::create(); }, false},
    {"Button_chengwei", [] { return GuildBuyPresidentPopBox::create(); }, true},
    {"Button_paihangbang", [] { return GuildTopListPopBox::create(); }, true},
};

}  // namespace

bool open(const std::string& button) {
    for (const auto& screen : kScreens) {
        if (button != screen.button) continue;
        PopBox* box = screen.make();
        // A popup whose creation failed gives false, the same answer as an unknown button.
        if (!box) return false;
        CityWidgets::show(box, screen.animate);
        return true;
    }
    return false;
}

}  // namespace GuildPopups
