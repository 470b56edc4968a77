/*
 * Checks the decisions behind sweeping a stage and going into battle, each a function from a
 * filled-in request to an outcome. The rows also fix the order in which obstacles are reported
 * when several could apply, so changing that order in the rules breaks them.
 */
#include "Classes/campaign/SectionRules.h"

#include <gtest/gtest.h>

namespace {

using SectionRules::Sweep;

TEST(SectionRules, SweepsAsManyAsTheTriesAllowOrNamesWhatStandsInTheWay) {
    // Tickets are checked before the multi-sweep feature, and the feature before energy: three
    // sweeps at 6 need 18, so 17 fails only after the feature was asked. In the last row a 32-bit
    // product would wrap to 4294967286, just below the energy held, and wrongly pass.
    struct Case {
        unsigned wanted;
        uint32_t tries, tickets, cost, energy;
        bool multiOpen;
        Sweep what;
        uint32_t count;
        bool multiAsked;
    } cases[] = {
        {10, 3, 3, 6, 18, true, Sweep::Send, 3, true},  // ten wanted, three tries: one request of three
        {1, 3, 1, 6, 6, true, Sweep::Send, 1, false},
        {10, 3, 2, 6, 18, true, Sweep::NoTicket, 3, false},  // fewer tickets than sweeps
        {1, 3, 0, 6, 18, true, Sweep::NoTicket, 1, false},
        {1, 0, 1, 6, 6, true, Sweep::Refill, 0, false},  // no tries, energy for one fight
        {1, 0, 1, 6, 5, true, Sweep::BuyEnergy, 0, false},
        {10, 3, 3, 6, 18, false, Sweep::FeatureClosed, 3, true},
        {10, 3, 3, 6, 17, true, Sweep::BuyEnergy, 3, true},
        {10, 10, 10, 0xFFFFFFFFu, 0xFFFFFFFFu, true, Sweep::BuyEnergy, 10, true},  // no 32-bit wrap
    };
    for (const Case& c : cases) {
        bool asked = false;
        SectionRules::SweepAsk ask;
        ask.wanted = c.wanted;
        ask.tries = c.tries;
        ask.tickets = c.tickets;
        ask.energyCost = c.cost;
        ask.energy = c.energy;
        // A callback lets the test see whether the feature was consulted at all; rows for a single
        // sweep must leave asked false.
        ask.multiSweepOpen = [&asked, &c]() {
            asked = true;
            return c.multiOpen;
        };
        SectionRules::SweepDecision d = SectionRules::decideSweep(ask);
        EXPECT_EQ(d.what, c.what) << c.wanted << " " << c.tries << " " << c.tickets << " " << c.energy;
        // The count is also set on refusals: ten wanted with three tries reports 3 even when
        // tickets are short.
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(asked, c.multiAsked);
    }
}

TEST(SectionRules, GoingNeedsEnergyAndForEliteAndGuildStagesATry) {
    using SectionRules::Go;
    // Energy comes first for each type. Type 0 then ignores tries, type 1 needs one, and type 2
    // looks at guildLeft instead of tries.
    struct Case {
        uint32_t cost, energy;
        int type;
        uint32_t tries, guildLeft;
        Go expected;
    } cases[] = {
        {6, 5, 0, 3, 1, Go::BuyEnergy},  {6, 6, 0, 0, 0, Go::SelectTeam},    {6, 6, 1, 0, 0, Go::Refill},
        {6, 6, 1, 1, 0, Go::SelectTeam}, {6, 6, 2, 0, 0, Go::BuyGuildFight}, {6, 6, 2, 0, 1, Go::SelectTeam},
    };
    for (const Case& c : cases) {
        // Filled by position, so this list must follow the field order of GoAsk.
        SectionRules::GoAsk ask{c.cost, c.energy, c.type, c.tries, c.guildLeft};
        EXPECT_EQ(SectionRules::decideGo(ask), c.expected) << c.type << " " << c.tries;
    }
}

}  // namespace
