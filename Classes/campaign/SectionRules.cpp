/*
 * Decides sweeps and battle starts from plain numbers, testing the obstacles in a fixed order so
 * that the first one found is the one reported.
 */
#include "Classes/campaign/SectionRules.h"

#include <algorithm>

#include "Classes/protocol/KroPlayerInfo.h"

namespace SectionRules {

// With 10 wanted, 3 tries, 5 tickets, cost 6 and energy 20, n is 3 and 18 energy suffices: Send
// with count 3.
SweepDecision decideSweep(const SweepAsk& ask) {
    const uint32_t n = std::min<uint32_t>(ask.wanted, ask.tries);
    SweepDecision d;
    d.count = n;
    if (ask.tickets == 0 || ask.tickets < n) {
        d.what = Sweep::NoTicket;
    } else if (n == 0) {
        d.what = ask.energyCost > ask.energy ? Sweep::BuyEnergy : Sweep::Refill;
    } else if (n >= 2 && !(ask.multiSweepOpen && ask.multiSweepOpen())) {
        // Checked before energy, so a closed feature never leads to a purchase.
        d.what = Sweep::FeatureClosed;
    } else if (static_cast<uint64_t>(n) * ask.energyCost > ask.energy) {
        d.what = Sweep::BuyEnergy;
    } else {
        d.what = Sweep::Send;
    }
    return d;
}

Go decideGo(const GoAsk& ask) {
    if (ask.energyCost > ask.energy) return Go::BuyEnergy;
    if (ask.instanceType == tw::Kro::KroPlayerInfo::InstanceThird && ask.guildFightsLeft == 0)
        return Go::BuyGuildFight;
    if (ask.instanceType == tw::Kro::KroPlayerInfo::InstanceElite && ask.tries == 0) return Go::Refill;
    return Go::SelectTeam;
}

}  // namespace SectionRules
