// The main menu bar's buttons as tables: the thirteen slots (button type, widget, the feature it
// opens), the presses (guide step, view, what is recorded), the experience bar's share and the
// featured activities' icons. No engine types.
#pragma once

#include <string>

class MainMenuSlots {
  public:
    // Button types; a menu button's node tag is its type. 0 to 4 fold out, 5 to 12 stand aside.
    enum MenuBtnType {
        BtnHeroes = 0,
        BtnBag = 1,
        BtnMissions = 2,
        BtnFriends = 3,
        BtnDaily = 4,
        BtnRecharge = 5,
        BtnSign = 6,
        BtnActivity = 7,
        BtnActChange = 8,
        BtnChat = 9,
        BtnFeatured0 = 10,
        BtnFeatured1 = 11,
        BtnFeatured2 = 12,
    };
    static constexpr int kSlotCount = 13;
    static constexpr int kMainCount = 5;
    static constexpr int kSideCount = 8;
    struct Slot {
        int type;
        const char* button;
        unsigned view;
    };
    static const Slot kSlots[kSlotCount];

    static bool isMainType(int type) { return type >= 0 && type < kMainCount; }
    // The view flag paired with the type, 0 for a type outside the table.
    static unsigned getViewFlagByBtnType(int type);
    // The widget of a type, "" outside the table.
    static const char* buttonOfType(int type);

    // A press: the guide step reported first (0 none, with its flag), the view jumped to with or
    // without animation (0 none), and the view recorded as visited when the jump answers 1 (0 none).
    enum PressKind {
        PressJump,
        PressExpand,
        PressBuyGold,
        PressBuyEnergy,
        PressProfile,
        PressActivity,
        PressTip
    };
    struct Press {
        const char* widget;
        PressKind kind;
        int guideStep;
        int guideFlag;
        unsigned view;
        bool animate;
        unsigned recorded;
    };
    // Null for a widget the bar does not handle.
    static const Press* pressOf(const std::string& widget);

    // The experience bar's percent: never above 100, and a need of 0 or 1 divides by 1.
    static float expPercent(unsigned exp, unsigned expNeeded);

    // The picture of a featured activity's button; "" for a type outside 1 to 14 (the server
    // sends the type: the button keeps its own picture then).
    static std::string activityIconPath(unsigned activityType);
    static constexpr unsigned kActivityTypes = 14;
};
