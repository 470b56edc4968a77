// What a local battle reports at its end, as the battle knows it: the network side adds what it
// holds itself (instance type, stage, battle ids, the time) and writes the request. Built once per
// battle, so that a retried report sends the same content.
#pragma once

#include <cstdint>
#include <vector>

struct PveEndReport {
    struct Fighter {
        unsigned heroId = 0;
        int hp = 0;
        bool operator==(const Fighter& o) const { return heroId == o.heroId && hp == o.hp; }
    };
    int pveMode = 0;
    int winner = -1;
    int stars = 0;
    bool starFlags[3] = {false, false, false};
    // Story battles (campaign, elite, guild chapter, world boss).
    std::vector<std::vector<uint8_t>> waveOffsets;  // per wave, the card offset of each action
    int totalDamage = 0;                            // dealt by the side-0 team
    std::vector<Fighter> enemyLine;                 // the final side-1 line
    // The other battles (tour, friend fight, arena challenge).
    int actionPower[2] = {0, 0};
    std::vector<Fighter> winnerSide;  // the winner's line, then its assist fighter
    std::vector<uint8_t> sides;       // of the first wave's actions
    std::vector<uint8_t> offsets;
    std::vector<int> deck;
};
