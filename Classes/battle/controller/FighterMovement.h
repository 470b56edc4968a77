// A fighter's movement by number. The game's animation names (g_strAnimationNames) are numbered by
// their place in that list; any other name (a card's own movement from the tables, a test
// armature's) gets the next free number the first time it is asked for, and keeps it for the
// process's life. Two names have the same number only when they are the same text, so the battle
// tells plays and movement ends apart by number, without building or comparing a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The numbers the battle plays by name; the rest of the list has numbers too, unnamed here.
enum FighterMovement : int32_t {
    MoveNormal = 0,        // "normal": standing
    MoveDead = 1,          // "dead"
    MoveWin = 2,           // "win"
    MoveGoIn11 = 7,        // "goin-1-1": a line walks in
    MoveGoIn12 = 8,        // "goin-1-2": a helper walks in
    MoveGoIn13 = 9,        // "goin-1-3"
    MoveGoIn2 = 10,        // "goin-2": coming back from a call
    MoveGoOut = 11,        // "goout"
    MoveParry = 12,        // "parry"
    MoveSelectOwn = 13,    // "select-1"
    MoveSelectEnemy = 14,  // "select-2"
    MoveRevival = 16,      // "revival"
    MoveWalk = 17,         // "move": walking up to a target and back
    MoveGangAll3 = 26,     // "attack-all-3", "attack-all-2", "attack-all-1": a gang member by slot
    MoveInjury1 = 29,      // "injury-1" .. "injury-9"
    MoveInjury9 = 37,
    MoveStrengthen = 38,  // "add"
    MoveUndead = 39,      // "undead"
};

// The movement's number; the same name gives the same number on any thread.
FighterMovement movementCode(std::string_view name);
// The name of a number movementCode gave (or of the list's); empty for any other.
const std::string& movementName(FighterMovement movement);
// A hit reaction: a name that begins with "injury".
bool isInjuryMovement(FighterMovement movement);
// Entering the line: "goin-1-1", "goin-1-2", "goin-1-3" or "goin-2".
inline bool isEntryMovement(FighterMovement movement) {
    return movement >= MoveGoIn11 && movement <= MoveGoIn2;
}
