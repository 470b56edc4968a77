/*
 * Draws a stored defence team into numbered seat widgets, with seats() choosing the numbers and
 * place() building the icons.
 */
#include "Classes/arena/ArenaLineUpIcons.h"

#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/ui/Helper.h"

namespace ArenaLineUpIcons {

std::vector<int> seats(const tw::Kro::KroPvpDefCharacterList& team) {
    std::vector<int> out;
    // A team of three whose last defender has side 1 gives 0, 1, 3. A null entry keeps its own
    // index, so the result is as long as the team and place() can index both alike.
    for (size_t i = 0; i < team.size(); ++i)
        out.push_back(team[i] && team[i]->side == 1 ? 3 : static_cast<int>(i));
    return out;
}

int place(eng::ui::Widget* root, const std::string& prefix, const tw::Kro::KroPvpDefCharacterList& team) {
    if (!root) return 0;
    const std::vector<int> at = seats(team);
    int placed = 0;
    for (size_t i = 0; i < team.size(); ++i) {
        eng::ui::Widget* seat = eng::ui::Helper::seekWidgetByName(root, prefix + std::to_string(at[i]));
        tw::Ref<CharacterItem> hero = KroNetworkUitls::createByDefCharacter(team[i].Get());
        if (!seat || !hero) continue;
        if (RoleIconLayer* icon = RoleIconLayer::create(hero.Get())) {
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            // With the anchor at the icon's middle, half the seat's size centres it whatever the
            // icon's own size.
            icon->setPosition(eng::Vec2(seat->getContentSize().width / 2, seat->getContentSize().height / 2));
            seat->addChild(icon);
            ++placed;
        }
    }
    return placed;
}

}  // namespace ArenaLineUpIcons
