/*
 * Works out the numbers and choices of the VIP screens as static functions that keep no state.
 * figures reads table rows through the lookup it is given, so its arithmetic does not depend on
 * VipPrivilege, and its result feeds expText and, through the percent, barSweeps.
 */
#include "Classes/shop/VipRules.h"

#include <algorithm>
#include <cstdio>

#include "Classes/data/VipPrivilege.h"
#include "framework/io/PlatformFiles.h"

VipRules::NeedLookup VipRules::tableLookup() {
    return [](unsigned level, unsigned* need) {
        const VipPrivilege* row = VipPrivilege::getData(level);
        if (!row) return false;
        *need = row->m_recharge;
        return true;
    };
}

// Level 3 with 250 recharged and 400 needed gives 62 percent, the fraction dropped, and 150 to go.
// At level 15 the need is that level's own and no next level is shown.
VipRules::Figures VipRules::figures(unsigned level, unsigned exp, const NeedLookup& need) {
    Figures f;
    f.level = level;
    f.exp = exp;
    const unsigned top = std::min(level + 1, kTopLevel);
    unsigned topNeed = 0;
    if (need && need(top, &topNeed)) f.need = topNeed;
    // A need below 2 (or no row) divides by one.
    const unsigned divisor = f.need < 2 ? 1 : f.need;
    // Multiplied in 64 bits, as exp * 100 overflows 32 bits from 42949673 upwards.
    f.percent = static_cast<float>(static_cast<unsigned>(static_cast<uint64_t>(exp) * 100 / divisor));
    unsigned nextNeed = 0;
    if (level < kTopLevel && need && need(level + 1, &nextNeed)) {
        f.showNext = true;
        f.nextLevel = level + 1;
        f.toNext = nextNeed > exp ? nextNeed - exp : 0;
    }
    return f;
}

std::string VipRules::expText(const Figures& f) {
    char text[32];
    std::snprintf(text, sizeof text, "%u/%u", f.exp, f.need);
    return text;
}

std::vector<VipRules::Sweep> VipRules::barSweeps(int levelsGained, float percent) {
    std::vector<Sweep> sweeps;
    if (levelsGained < 0) return sweeps;
    if (levelsGained == 0) {
        sweeps.push_back({-1, percent});
        return sweeps;
    }
    // Each gained level fills the bar once, and a last sweep goes to the new percent, so 3 levels
    // make 4 sweeps.
    sweeps.push_back({-1, 100});
    for (int i = 1; i < levelsGained; ++i) sweeps.push_back({0, 100});
    sweeps.push_back({0, percent});
    return sweeps;
}

tw::Kro::KroWareInfo* VipRules::wareAt(const Wares& wares, long index) {
    if (index < 0 || static_cast<size_t>(index) >= wares.size()) return nullptr;
    return wares[static_cast<size_t>(index)].Get();
}

std::string VipRules::wareIconPath(const tw::String& icon) {
    if (!tw::IsPlainBaseName(icon.c_str(), icon.Length())) return std::string();
    return std::string("icon/mission/") + icon.c_str();
}

// The remainder is dropped: 1250 gives "12".
std::string VipRules::priceText(uint32_t hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", hundredths / 100);
    return text;
}

VipRules::Purchase VipRules::purchase(unsigned left, unsigned vipLevel) {
    if (left != 0) return Purchase::Buy;
    return vipLevel < kTopLevel ? Purchase::AskVip : Purchase::LimitReached;
}
