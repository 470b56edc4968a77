#include "Classes/guild/GuildPopups.h"

#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildSearchView.h"
#include "Classes/guild/GuildTaskView.h"
#include "Classes/guild/GuildTributeView.h"
#include "Classes/guild/GuildView.h"

namespace GuildPopups {

PopBox* createHeadquarters() { return GuildView::create(); }

PopBox* createSearch() { return GuildSearchView::create(); }

bool open(const std::string& button) {
    PopBox* box = nullptr;
    if (button == "Button_xiangtang")
        box = GuildTributeView::create();
    else if (button == "Button_guyong")
        box = GuildTaskView::create();
    if (!box) return false;
    CityWidgets::show(box, false);
    return true;
}

}  // namespace GuildPopups
