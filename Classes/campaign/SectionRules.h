// What the stage popup's sweep and go buttons do, decided from the numbers alone: how many sweeps
// to ask for, or which purchase or notice stands in the way.
#pragma once

#include <cstdint>
#include <functional>

namespace SectionRules {

enum class Sweep {
    NoTicket,       // the toast naming the ticket
    BuyEnergy,      // the energy purchase
    Refill,         // the query to buy tries
    FeatureClosed,  // the multi-sweep feature explained itself
    Send,           // the sweep request with `count`
};

struct SweepAsk {
    unsigned wanted = 1;  // 1 or 10
    uint32_t tries = 0;
    uint32_t tickets = 0;  // the ticket entry's count, 0 without one
    uint32_t energyCost = 0;
    uint32_t energy = 0;
    // Asked only when more than one sweep is wanted (it may show the feature's notice).
    std::function<bool()> multiSweepOpen;
};

struct SweepDecision {
    Sweep what = Sweep::NoTicket;
    uint32_t count = 0;
};

SweepDecision decideSweep(const SweepAsk& ask);

enum class Go { BuyEnergy, BuyGuildFight, Refill, SelectTeam };

struct GoAsk {
    uint32_t energyCost = 0;
    uint32_t energy = 0;
    int instanceType = 0;
    uint32_t tries = 0;
    uint32_t guildFightsLeft = 0;
};

Go decideGo(const GoAsk& ask);

}  // namespace SectionRules
