// The mission list's rules: completed missions first (each group in the server's order), the
// progress text, and where a daily mission's go button leads. No engine types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroMissionReplies.h"
#include "framework/core/Ref.h"

class MissionRules {
  public:
    MissionRules() = delete;

    using Missions = std::vector<tw::Ref<tw::Kro::KroMissionDetail>>;
    // Completed missions first, then unfinished ones, each group in the given order; null records
    // are left out.
    static Missions completedFirst(const Missions& missions);
    // "%d/%d" of progress and target, both one higher for condition types 0 and 1.
    static std::string progressText(const tw::Kro::KroMissionDetail& mission);

    // What the go button of a mission of a condition type does.
    enum class GoKind { Nothing, JumpView, BuyGold, CloseThenJumpView };
    struct GoTo {
        GoKind kind;
        unsigned view;  // PlayerDatas::ViewFlag for the jumps
        bool animate;
    };
    static GoTo goTo(unsigned conditionType);
};
