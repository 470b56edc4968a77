#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroRouletteData.h"

// The map recruitment's rules without a screen: its maps, the one chosen at the start, the time
// left as the bar and the popup show it, and the polling of the recruitment count.
namespace recruit {

constexpr size_t kMapButtons = 6;

// The map roulettes of a roulette list, in list order.
std::vector<tw::Kro::KroRouletteData> mapsOf(const std::vector<tw::Kro::KroRouletteData>& list);
// The first map with a button that is not locked; -1 when none.
int firstOpenMap(const std::vector<tw::Kro::KroRouletteData>& maps);
// "" below one whole second (or none left), else the countdown text of the whole seconds.
std::string mapTimeText(int64_t millisLeft);

// One count request at a time. A request whose answer never came (a refused reply is not passed
// on) holds back one poll and is given up at the next, so that polling does not stop for good.
class CountPoll {
  public:
    // A poll (at once and then every period): true when a request is to be sent now.
    bool poll();
    void answered() { m_inFlight = false; }
    bool inFlight() const { return m_inFlight; }

  private:
    bool m_inFlight = false;
    bool m_overdue = false;
};

}  // namespace recruit
