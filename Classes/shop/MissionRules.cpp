/*
 * Puts mission records into display order, formats their progress and looks up go actions in a
 * constant table; the functions change no shared state, so they can be called in any order.
 */
#include "Classes/shop/MissionRules.h"

#include <cstdio>

#include "Classes/app/model/PlayerDatas.h"

namespace {

struct GoRow {
    unsigned conditionType;
    MissionRules::GoTo go;
};

using Go = MissionRules::GoKind;
// Searched from the top by condition type, and a type without a row gets Nothing. BuyGold is not a
// jump, so the 0 in its view field is only a filler.
const GoRow kGoRows[] = {
    {100, {Go::JumpView, PlayerDatas::ViewEliteCampaign, false}},
    {101, {Go::JumpView, PlayerDatas::ViewCampaign, false}},
    {102, {Go::JumpView, PlayerDatas::ViewArena, true}},
    {103, {Go::JumpView, PlayerDatas::ViewTour, true}},
    {104, {Go::BuyGold, 0, false}},
    {105, {Go::CloseThenJumpView, PlayerDatas::ViewHeroList, false}},
    {106, {Go::JumpView, PlayerDatas::ViewSmithy, false}},
    {107, {Go::JumpView, PlayerDatas::ViewTrialHero, false}},
    {108, {Go::JumpView, PlayerDatas::ViewTrialRoom, false}},
    {109, {Go::JumpView, PlayerDatas::ViewHeroBar, false}},
    {110, {Go::JumpView, PlayerDatas::ViewPvp, false}},
    {111, {Go::JumpView, PlayerDatas::ViewVip, false}},
    {112, {Go::JumpView, PlayerDatas::ViewVip, false}},
    {113, {Go::JumpView, PlayerDatas::ViewVip, false}},
    {114, {Go::JumpView, PlayerDatas::ViewMagneticField, false}},
    {115, {Go::JumpView, PlayerDatas::ViewGuild, false}},
};

}  // namespace

MissionRules::Missions MissionRules::completedFirst(const Missions& missions) {
    Missions out;
    out.reserve(missions.size());
    // One pass per group keeps the given order inside it: open A, done B, open C, done D come out
    // as B, D, A, C.
    for (bool completed : {true, false})
        for (const tw::Ref<tw::Kro::KroMissionDetail>& m : missions)
            if (m && m->done == completed) out.push_back(m);
    return out;
}

std::string MissionRules::progressText(const tw::Kro::KroMissionDetail& mission) {
    // Conditions 0 and 1 count from zero on the server.
    const unsigned k = mission.showMode <= 1 ? 1 : 0;
    char text[32];
    // With showMode 1, progress 2 of 5 is shown as 3/6; with showMode 2 it stays 2/5.
    std::snprintf(text, sizeof text, "%u/%u", mission.progress + k, mission.target + k);
    return text;
}

MissionRules::GoTo MissionRules::goTo(unsigned conditionType) {
    for (const GoRow& row : kGoRows)
        if (row.conditionType == conditionType) return row.go;
    return {GoKind::Nothing, 0, false};
}
