/*
 * Answers questions about the city's buildings from constant tables, keeping no state that
 * changes. A button name leads through indexOfButton to a row of kBuildings, while a guide step
 * leads through buildingViewOfStep to a view, whose button getViewButtonName then finds. A lookup
 * that fails returns a marker the caller has to test: an empty string, kNone, null or 0. The map's
 * armature entries are split into their parts here too.
 */
#include "Classes/city/CityBuildings.h"

#include <cstring>

#include "Classes/app/model/PlayerDatas.h"

namespace {
using P = PlayerDatas;
}  // namespace

// kPressOrder refers to these rows by position, so a row that is inserted or moved means
// renumbering that list. Guide steps need not be unique: the shop and both hidden shops report 42.
const CityBuildings::Building CityBuildings::kBuildings[kCount] = {
    {"Button_jiuba", P::ViewHeroBar, 1, kNone, OpensHeroBar},
    {"Button_fuben", P::ViewCampaign, 2, kNone, OpensCampaign},
    {"Button_gonghui", P::ViewGuild, 63, kNone, OpensJump},
    {"Button_xunlian", P::ViewTrialRoom, 57, kNone, OpensJump},
    {"Button_shop", P::ViewShop, 42, kNone, OpensJump},
    {"Button_jingjichan", P::ViewArena, 53, 67, OpensArena},
    {"Button_fumo", P::ViewSmithy, 61, kNone, OpensJump},
    {"Button_yuanzheng", P::ViewTour, 65, kNone, OpensJump},
    {"Button_mail", P::ViewMail, 68, kNone, OpensJump},
    {"Button_shilian", P::ViewTrialHero, 59, kNone, OpensJump},
    {"Button_xunhuisai", P::ViewWorldBoss, 66, kNone, OpensJump},
    {"Button_shenmi", P::ViewSmugglerShop, 42, kNone, OpensHiddenShop},
    {"Button_heishi", P::ViewDarkShop, 42, kNone, OpensHiddenShop},
    {"Button_field", P::ViewMagneticField, 70, kNone, OpensJump},
};

// Has to hold each index from 0 to 13 once; a building left out could not be found by its button
// name. The button names all differ, so the order decides how soon a match is found, not which
// one.
const int CityBuildings::kPressOrder[kCount] = {0, 1, 2, 13, 3, 11, 12, 4, 5, 6, 7, 8, 9, 10};

// The query holds a single %d for the int price, 500 here. The button text must stay equal to the
// one in kBuildings, since both tables are searched by the same name.
const CityBuildings::HiddenShop CityBuildings::kSmuggler = {"Button_shenmi", 2, P::ViewSmugglerShop, 500,
                                                            "是否花费%d钻石永久召唤走私贩？"};
const CityBuildings::HiddenShop CityBuildings::kDarkShop = {"Button_heishi", 3, P::ViewDarkShop, 1000,
                                                            "是否花费%d钻石永久召唤黑市？"};

std::string CityBuildings::getViewButtonName(unsigned view) {
    for (const Building& b : kBuildings)
        if (b.view == view) return b.button;
    return std::string();
}

int CityBuildings::indexOfButton(const std::string& name) {
    for (int index : kPressOrder)
        if (name == kBuildings[index].button) return index;
    return kNone;
}

const CityBuildings::HiddenShop* CityBuildings::hiddenShopOf(const std::string& button) {
    if (button == kSmuggler.button) return &kSmuggler;
    if (button == kDarkShop.button) return &kDarkShop;
    return nullptr;
}

bool CityBuildings::acceptsGuide(int type) {
    // Both ends of each range count: 21 and 200 are accepted, 22 and 206 are not.
    if (type >= 2 && type <= 21) return true;
    if (type >= 200 && type <= 205) return true;
    return type == 25 || type == 29 || type == 33 || type == 35 || type == 36;
}

unsigned CityBuildings::buildingViewOfStep(int stepType) {
    // Repeats the steps of kBuildings, so a new step there needs an entry here too. It is not a
    // plain inverse: 42 leads to the shop alone, and 53 and 67 both lead to the arena.
    static const struct {
        int step;
        unsigned view;
    } kSteps[] = {{1, P::ViewHeroBar},       {2, P::ViewCampaign},   {42, P::ViewShop},
                  {53, P::ViewArena},        {67, P::ViewArena},     {57, P::ViewTrialRoom},
                  {59, P::ViewTrialHero},    {61, P::ViewSmithy},    {63, P::ViewGuild},
                  {65, P::ViewTour},         {66, P::ViewWorldBoss}, {68, P::ViewMail},
                  {70, P::ViewMagneticField}};
    for (const auto& s : kSteps)
        if (s.step == stepType) return s.view;
    return 0;
}

const CityBuildings::MenuStep* CityBuildings::menuStepOf(int stepType) {
    // Static because the function returns a pointer into the table. Button types do not follow the
    // order of the steps: 43 has type 4 and 45 has type 3.
    static const MenuStep kSteps[] = {{21, 0, P::ViewHeroList}, {31, 1, P::ViewBag},
                                      {40, 2, P::ViewMission},  {43, 4, P::ViewMission2},
                                      {45, 3, P::ViewFriend},   {50, 7, P::ViewActivities}};
    for (const MenuStep& s : kSteps)
        if (s.stepType == stepType) return &s;
    return nullptr;
}

// Writes both outputs for each view, zero where no offset is needed, so neither pointer may be
// null.
void CityBuildings::guideTextOffset(unsigned view, float* x, float* y) {
    *x = 0;
    *y = view == P::ViewHeroBar ? 100.0f : view == P::ViewMagneticField ? 300.0f : 0.0f;
}

// Each entry needs the digit and underscore that parseArmatureEntry expects. The digit can be 0,
// as in the last entry, which is a valid count and differs from the -1 of a malformed one.
const char* const CityBuildings::kMapArmatures[kMapArmatureCount] = {
    "1_ui_map_1_icon_12",
    "1_ui_map_1_icon_09_shuibo",
    "1_ui_map_1_chuan",
    "1_ui_map_1_jingyu",
    "1_ui_map_bg01_shuibo_1",
    "1_ui_map_bg01_shuibo_2",
    "1_ui_map_1_fj",
    "1_ui_map_1_icon_04_light",
    "1_ui_map_icon_05_yan",
    "1_ui_map_1_icon_07_light2",
    "1_ui_map_1_icon_013_light1",
    "2_ui_map_1_icon_07_huo",
    "1_ui_map_1_bg05_shui",
    "1_ui_map_1_icon_07_light1",
    "1_ui_map_1_icon_10_yan",
    "1_ui_map_1_bg05_yan",
    "1_ui_map_1_yazi",
    "1_ui_map_1_icon_08_caiqiu",
    "1_ui_map_1_icon_10_yezi",
    "1_ui_map_1_icon_03_lights",
    "1_ui_map_1_icon_10_ren2",
    "1_ui_map_1_icon_10_ren1",
    "1_ui_map_cichang_ball",
    "0_ui_map_shijiezhimen",
};

CityBuildings::MapArmature CityBuildings::parseArmatureEntry(const char* entry) {
    MapArmature out{-1, std::string(), std::string()};
    // The null test must come before strlen. The length of at least 3 guarantees a name after the
    // prefix, so "1_" is refused, and so is "12_x", whose second character is not an underscore.
    if (!entry || std::strlen(entry) < 3 || entry[0] < '0' || entry[0] > '9' || entry[1] != '_') return out;
    out.count = entry[0] - '0';
    // Skips the digit and the underscore: "2_ui_map_1_icon_07_huo" gives count 2, name
    // "ui_map_1_icon_07_huo" and that name with ".csb" as the file.
    out.name = entry + 2;
    out.file = out.name + ".csb";
    return out;
}
