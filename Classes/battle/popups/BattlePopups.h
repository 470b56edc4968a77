#pragma once
// The popups of a running battle as the battle scene opens them. The popups library installs them
// (registerBattlePopups()); the scene only calls what is installed, so each side links and tests
// without the other. An empty member means that popup is not available: the scene goes on
// without it (and logs).
#include <functional>
#include <string>

class PopBox;
class FightController;
namespace eng {
class Node;
}

struct BattlePopups {
    // The pause menu (continue, leave; the stage's star conditions).
    std::function<PopBox*(FightController&)> pauseMenu;
    // The action card collected at the end of the battle.
    std::function<PopBox*(FightController&, int cardId)> cardReward;
    // The result popups, made once the end report was answered.
    std::function<PopBox*(FightController&)> victory;
    std::function<PopBox*(FightController&)> defeat;
    // Both sides' damage, opened from the result popups' "Button_data".
    std::function<PopBox*(FightController&)> statistics;
    // The conversation over the battle (dialog id of the wave or the story); its end tells the bus.
    std::function<eng::Node*(int dialogId)> dialogBox;
    // The same box from a dialog text (an object whose "dd" lists the lines); a text that is not
    // one still gives a box, which ends at once and tells the bus.
    std::function<eng::Node*(const std::string& json)> dialogText;
    // Whether a text is a dialog the box accepts (a wave whose text is none shows no box).
    std::function<bool(const std::string& json)> isDialogText;
    // The result of a world-boss battle, whatever its end; without it the victory popup shows.
    std::function<PopBox*(FightController&)> worldBoss;

    // The one installed set (header-only so the scene and the popups share it without a link).
    static BattlePopups& installed() {
        static BattlePopups popups;
        return popups;
    }
};
