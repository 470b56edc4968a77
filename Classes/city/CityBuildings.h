// The main city's fourteen buildings and what the city does with them: the feature each opens, the
// guide step a press reports, the order presses are matched in, the guide steps shown on them,
// and the map's armature list. Plain tables: no engine types.
#pragma once

#include <string>

class CityBuildings {
  public:
    static constexpr int kCount = 14;
    static constexpr int kNone = -1;

    // How a press opens the building's feature.
    enum Opens {
        OpensJump,        // report the step, jump to the view, record it when the jump answers 1
        OpensHeroBar,     // the recruitment bar, with its enter animation
        OpensCampaign,    // the campaign map; nothing recorded
        OpensArena,       // the arena mode chooser (not through the view jump)
        OpensHiddenShop,  // the smuggler or the black market, or the summon query
    };
    struct Building {
        const char* button;
        unsigned view;
        int guideStep;
        int secondStep;  // reported after the first, kNone for none
        Opens opens;
    };
    static const Building kBuildings[kCount];
    // The order in which a press compares the sender's name with the buttons.
    static const int kPressOrder[kCount];

    // The button of the first building with the view, "" when none has it.
    static std::string getViewButtonName(unsigned view);
    // The building of a button name, kNone when no building has it.
    static int indexOfButton(const std::string& name);

    // The two hidden shops: shop type on the wire, view, summon price and query text.
    struct HiddenShop {
        const char* button;
        unsigned shopType;
        unsigned view;
        int price;
        const char* query;  // filled with the price
    };
    static const HiddenShop kSmuggler;
    static const HiddenShop kDarkShop;
    static const HiddenShop* hiddenShopOf(const std::string& button);

    // The guide types the city's listener takes.
    static bool acceptsGuide(int guideType);
    // The view whose building shows a guide step of this type, 0 when none does.
    static unsigned buildingViewOfStep(int stepType);
    // Guide steps shown on a menu-bar button: the button's type and the feature it opens.
    struct MenuStep {
        int stepType;
        int buttonType;
        unsigned view;
    };
    static const MenuStep* menuStepOf(int stepType);
    static constexpr int kStepExpand = 20;
    // The text offset of a guide step shown on a building.
    static void guideTextOffset(unsigned view, float* x, float* y);

    // One entry of the map's armature list: "<count>_<name>" where count is one digit.
    struct MapArmature {
        int count;
        std::string name;
        std::string file;  // name + ".csb"
    };
    static constexpr int kMapArmatureCount = 24;
    static const char* const kMapArmatures[kMapArmatureCount];
    // Count -1 and empty names for an entry not of that form.
    static MapArmature parseArmatureEntry(const char* entry);
};
