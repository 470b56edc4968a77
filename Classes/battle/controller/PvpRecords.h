// What the live exchange carries besides card offsets: the battle's state in a snapshot action and
// in a resynchronisation, the record list of the end action, and the turn record both ends are
// checked against.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"

// The live state of a battle, as this end sees it (side 0 its own).
struct PvpSnapshot {
    struct Buff {
        int type = 0;
        int valueKind = 0;
        int value = 0;
        int rounds = 0;
    };
    struct Fighter {
        unsigned heroId = 0;
        int hp = 0;
        bool acted = false;
        bool assist = false;  // the side's assist fighter: the last entry of the side
        std::vector<Buff> buffs;
    };
    struct Side {
        int actionPower = 0;
        int cursor = 0;
        std::vector<Fighter> fighters;  // the line in order, then the assist fighter
    };
    int drawCount = 0;  // of the shared battle sequence since its seeding
    bool sideOneActing = false;
    Side sides[2];
};

// The data a live action carries by its flag.
struct PvpActionData {
    PvpSnapshot snapshot;          // flag 64
    std::vector<uint8_t> sides;    // flag 128: the acting side of every action of the first wave
    std::vector<uint8_t> offsets;  // flag 128: their card offsets
};

// The server's record at a next turn: what the battle should hold after the last exchanged action.
struct PvpTurnRecord {
    int actionNumber = 0;  // 0: nothing exchanged yet, nothing to compare
    int actionPower[2] = {0, 0};
    std::vector<int> hp[2];  // each line fighter's hit points, in line order
    int turnSeconds = 0;
};

// A resynchronisation: the state to rebuild, with the fighters the application built from it.
struct PvpResync {
    // Both sides in the state's order (the line, then the assist fighter with its flag set).
    CCharacterData::Team teams[2];
    PvpSnapshot state;
    std::vector<int> deck;  // the strip from the free card on
    int cardsLeft = 0;
    int openSide = 0;
    int64_t seed = 0;
    float secondsLeft = 0;
};
