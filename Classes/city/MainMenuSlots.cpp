/*
 * Answers the menu bar's lookups from constant tables searched from the top: a button type leads
 * to a widget name or a view flag, and a widget name leads to the description of its press. Two
 * small calculations stand beside them, for the experience bar and for an activity's picture.
 * Widget names link the two tables: each slot's button also has a press row. No state changes
 * between calls, so their order is free.
 */
#include "Classes/city/MainMenuSlots.h"

#include <algorithm>

#include "Classes/app/model/PlayerDatas.h"

namespace {
using P = PlayerDatas;
}  // namespace

// Rows are found by their type field, not by position: Button_day, type 4, stands first. Several
// types share ViewActivities, so a view flag cannot be turned back into a single button.
const MainMenuSlots::Slot MainMenuSlots::kSlots[kSlotCount] = {
    {BtnDaily, "Button_day", P::ViewMission2},
    {BtnChat, "Button_chat", P::ViewChat},
    {BtnSign, "Button_sign", P::ViewSign},
    {BtnRecharge, "Button_recharge", P::ViewVip2},
    {BtnHeroes, "Button_28", P::ViewHeroList},
    {BtnBag, "Button_27", P::ViewBag},
    {BtnMissions, "Button_26", P::ViewMission},
    {BtnFriends, "Button_25", P::ViewFriend},
    {BtnActivity, "Button_activity", P::ViewActivities},
    {BtnActChange, "Button_act_change", P::ViewActivities},
    {BtnFeatured0, "Button_huodong0", P::ViewActivities},
    {BtnFeatured1, "Button_huodong1", P::ViewActivities},
    {BtnFeatured2, "Button_huodong2", P::ViewActivities},
};

unsigned MainMenuSlots::getViewFlagByBtnType(int type) {
    for (const Slot& s : kSlots)
        if (s.type == type) return s.view;
    return 0;
}

const char* MainMenuSlots::buttonOfType(int type) {
    for (const Slot& s : kSlots)
        if (s.type == type) return s.button;
    return "";
}

// The table is static, so the returned pointer stays valid after the call and must not be freed.
// Names must match exactly, case included. "Button_day" gives a jump to ViewMission2 with guide
// step 43 and flag 1; "Image_6" gives step 20 and no view.
const MainMenuSlots::Press* MainMenuSlots::pressOf(const std::string& widget) {
    static const Press kPresses[] = {
        {"Button_chat", PressJump, 0, 0, P::ViewChat, true, P::ViewChat},
        {"Button_sign", PressJump, 0, 0, P::ViewSign, true, P::ViewSign},
        // The recharge button opens the VIP view but records the recharge feature.
        {"Button_recharge", PressJump, 0, 0, P::ViewVip, true, P::ViewVip2},
        {"Button_day", PressJump, 43, 1, P::ViewMission2, true, P::ViewMission2},
        {"Image_6", PressExpand, 20, 1, 0, true, 0},
        {"Button_28", PressJump, 21, 1, P::ViewHeroList, false, P::ViewHeroList},
        {"Button_27", PressJump, 31, 1, P::ViewBag, false, P::ViewBag},
        {"Button_26", PressJump, 40, 1, P::ViewMission, true, P::ViewMission},
        {"Button_25", PressJump, 45, 1, P::ViewFriend, true, P::ViewFriend},
        {"Button_activity", PressJump, 50, 3, P::ViewActivities, true, P::ViewActivities},
        {"Button_jinqian", PressBuyGold, 0, 0, 0, true, 0},
        {"Button_zuanshi", PressJump, 0, 0, P::ViewVip, true, 0},
        {"Button_vip", PressJump, 0, 0, P::ViewVip, true, 0},
        {"Button_tili", PressBuyEnergy, 0, 0, 0, true, 0},
        {"Image_player_icon", PressProfile, 0, 0, 0, true, 0},
        {"Button_act_change", PressActivity, 0, 0, P::ViewActivities, true, 0},
        {"Button_huodong0", PressActivity, 0, 0, P::ViewActivities, true, 0},
        {"Button_huodong1", PressActivity, 0, 0, P::ViewActivities, true, 0},
        {"Button_huodong2", PressActivity, 0, 0, P::ViewActivities, true, 0},
        {"Button_tip", PressTip, 0, 0, P::ViewCampaign, false, 0},
        {"Button_tip2", PressTip, 0, 0, P::ViewEliteCampaign, false, 0},
    };
    for (const Press& p : kPresses)
        if (widget == p.widget) return &p;
    return nullptr;
}

float MainMenuSlots::expPercent(unsigned exp, unsigned expNeeded) {
    const float divisor = expNeeded > 1 ? static_cast<float>(expNeeded) : 1.0f;
    // The product is taken in floating point, so a large exp cannot wrap as unsigned arithmetic
    // would. 50 of 200 gives 25, 300 of 200 gives 150 and is cut to 100, and 0 of 0 gives 0.
    return std::min(100.0f, static_cast<float>(exp) * 100.0f / divisor);
}

std::string MainMenuSlots::activityIconPath(unsigned type) {
    // Position is the mapping here: a picture inserted in the middle would shift the types after
    // it.
    static const char* const kIcons[kActivityTypes] = {"map/map-tili.png",
                                                       "map/map-kaifu.png",
                                                       "map/map-dengji.png",
                                                       "map/map-leihao.png",
                                                       "map/map-leichong.png",
                                                       "map/map-duihuan.png",
                                                       "map/map-shouchong.png",
                                                       "map/map-tequan.png",
                                                       "map/map-denglu.png",
                                                       "map/map-danchong.png",
                                                       "map/map-chengzhang.png",
                                                       "map/map-zhaomu.png",
                                                       "map/map-mainbutton-zuanshi.png",
                                                       "map/map-mainbutton-choujiang.png"};
    // Must come before the subtraction: type is unsigned, so 0 - 1 would wrap to a huge index.
    // Type 1 reads entry 0 and type 14 entry 13.
    if (type < 1 || type > kActivityTypes) return std::string();
    return kIcons[type - 1];
}
