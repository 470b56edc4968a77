// What a battle put on the screen, counted by kind, and told in a line or two: the headless
// player's transcript says from it what the player saw of each battle.
#pragma once

#include <cstdio>
#include <string>

struct BattleSightings {
    enum Kind {
        SkillBanners,
        HitEffects,
        Injuries,
        CriticalMarks,
        BlockMarks,
        Flashes,
        Shakes,
        Rotations,
        Sounds,
        BuffIcons,
        Dialogs,
        RoundBanners,
        ActionBursts,
        CutIns,
        KnockOuts,
        StoryPictures,
        Kinds
    };
    int counts[Kinds] = {};
    std::string resultLayout;  // the layout of the result popup, once it shows

    void saw(Kind k) { ++counts[k]; }
    int count(Kind k) const { return counts[k]; }

    // "skill banners 4, hit effects 7, ..." with the kinds seen at least once.
    std::string summary() const {
        static const char* const names[Kinds] = {"skill banners",
                                                 "hit effects",
                                                 "injuries",
                                                 "critical marks",
                                                 "block marks",
                                                 "flashes",
                                                 "shakes",
                                                 "rotations",
                                                 "sounds",
                                                 "buff icons",
                                                 "dialogs",
                                                 "round banners",
                                                 "action-point bursts",
                                                 "super-skill cut-ins",
                                                 "KO",
                                                 "story pictures"};
        std::string out;
        for (int k = 0; k < Kinds; ++k) {
            if (counts[k] == 0) continue;
            char part[64];
            std::snprintf(part, sizeof part, "%s%s %d", out.empty() ? "" : ", ", names[k], counts[k]);
            out += part;
        }
        return out.empty() ? "nothing" : out;
    }
};
