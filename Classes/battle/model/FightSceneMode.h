// How a battle is driven and which kind of local battle it is: the application shell opens the
// battle scene in a mode, the battle controller plays by it.
#pragma once

// How the battle is driven.
enum FightSceneMode {
    FightModeNormal = 0,      // a local battle reported to the server
    FightModeReplaySelf = 1,  // replay of the own action record
    FightModePvp = 2,         // live match against a remote player
    FightModeReplay = 3,      // replay of a server record
    FightModeStory = 4,       // the scripted opening story battle, without record
};

// The PVE sub-mode of a local battle.
enum FightPveMode {
    PveCampaign = 0,  // also world boss and guild chapter
    PveTour = 1,
    PveFriend = 2,
    PveArena = 3,
};
