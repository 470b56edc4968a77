// The VIP screens' rules: the header figures from the VIP table (rows checked before use), the
// progress bar's sweeps after levels gained, the ware row a press names, the gate of the daily
// purchases. No engine types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroRechargeReplies.h"
#include "framework/core/Ref.h"

class VipRules {
  public:
    VipRules() = delete;

    static constexpr unsigned kTopLevel = 15;

    // The recharge total that reaches a level; false when the table has no row for it.
    using NeedLookup = std::function<bool(unsigned level, unsigned* need)>;
    // The VIP table's rows (VipPrivilege).
    static NeedLookup tableLookup();

    struct Figures {
        unsigned level = 0;
        unsigned exp = 0;
        unsigned need = 0;      // to reach the next level (the top level's at the top); 0 without a row
        float percent = 0;      // exp * 100 / need, in whole numbers
        bool showNext = false;  // below the top level and the next level's row is there
        unsigned nextLevel = 0;
        unsigned toNext = 0;  // how much more must be recharged; 0 once reached
    };
    static Figures figures(unsigned level, unsigned exp, const NeedLookup& need);
    // "%d/%d" of the experience and the amount needed.
    static std::string expText(const Figures& f);

    // How the bar runs after `levelsGained` levels since the last refresh: one sweep each, from
    // and to a percent, in order. Nothing when the level fell.
    struct Sweep {
        float from;  // < 0: from where the bar stands
        float to;
    };
    static std::vector<Sweep> barSweeps(int levelsGained, float percent);

    // The ware at a row's index; null outside the list.
    using Wares = std::vector<tw::Ref<tw::Kro::KroWareInfo>>;
    static tw::Kro::KroWareInfo* wareAt(const Wares& wares, long index);
    // The ware's picture under "icon/mission/"; "" for a name that is no plain file name.
    static std::string wareIconPath(const tw::String& icon);
    // The price in whole currency units.
    static std::string priceText(uint32_t hundredths);

    // The daily purchases (gold and energy): buy while any are left; with none left ask to raise
    // the VIP level below the top level, else say the limit is reached.
    enum class Purchase { Buy, AskVip, LimitReached };
    static Purchase purchase(unsigned left, unsigned vipLevel);
};
