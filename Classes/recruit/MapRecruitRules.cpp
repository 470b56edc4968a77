/*
 * Filters and picks maps, words the time left and paces the count requests; CountPoll alone keeps
 * state between calls.
 */
#include "Classes/recruit/MapRecruitRules.h"

#include "Classes/data/Tools.h"
#include "Classes/recruit/RouletteRules.h"

namespace recruit {

std::vector<tw::Kro::KroRouletteData> mapsOf(const std::vector<tw::Kro::KroRouletteData>& list) {
    std::vector<tw::Kro::KroRouletteData> maps;
    for (const tw::Kro::KroRouletteData& r : list)
        if (isMap(r.rouletteType)) maps.push_back(r);
    return maps;
}

int firstOpenMap(const std::vector<tw::Kro::KroRouletteData>& maps) {
    // An unlocked map at index 6 or beyond is passed over, as no button could show it.
    for (size_t i = 0; i < maps.size() && i < kMapButtons; ++i)
        if (!isLocked(maps[i])) return static_cast<int>(i);
    return -1;
}

std::string mapTimeText(int64_t millisLeft) {
    const int64_t seconds = millisLeft / 1000;
    if (seconds < 1) return "";
    return Tools::getTimeDownString(static_cast<uint64_t>(seconds));
}

// With no answers at all, successive polls give true, false, true, false. After an answer the next
// poll is true whatever m_overdue holds.
bool CountPoll::poll() {
    if (m_inFlight && !m_overdue) {
        m_overdue = true;  // a whole period without an answer: the next poll gives it up
        return false;
    }
    m_inFlight = true;
    m_overdue = false;
    return true;
}

}  // namespace recruit
