// Movement numbers: the game's animation names by their place in its list, the battle's named
// numbers among them, other names numbered once for every thread, and no two names alike.
#include "Classes/battle/controller/FighterMovement.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "Classes/data/TextTables.h"

namespace {

TEST(FighterMovement, TheGamesNamesAreNumberedByTheirPlaceAndTheBattlesNamesAreThem) {
    for (int i = 0; i < kro::kAnimationNamesCount; ++i) {
        SCOPED_TRACE(g_strAnimationNames[i]);
        EXPECT_EQ(i, movementCode(g_strAnimationNames[i]));
        EXPECT_EQ(g_strAnimationNames[i], movementName(static_cast<FighterMovement>(i)));
    }
    const struct {
        FighterMovement code;
        const char* name;
    } named[] = {
        {MoveNormal, "normal"},
        {MoveDead, "dead"},
        {MoveWin, "win"},
        {MoveGoIn11, "goin-1-1"},
        {MoveGoIn12, "goin-1-2"},
        {MoveGoIn13, "goin-1-3"},
        {MoveGoIn2, "goin-2"},
        {MoveGoOut, "goout"},
        {MoveParry, "parry"},
        {MoveSelectOwn, "select-1"},
        {MoveSelectEnemy, "select-2"},
        {MoveRevival, "revival"},
        {MoveWalk, "move"},
        {MoveGangAll3, "attack-all-3"},
        {static_cast<FighterMovement>(MoveGangAll3 + 1), "attack-all-2"},
        {static_cast<FighterMovement>(MoveGangAll3 + 2), "attack-all-1"},
        {MoveInjury1, "injury-1"},
        {MoveInjury9, "injury-9"},
        {MoveStrengthen, "add"},
        {MoveUndead, "undead"},
    };
    for (const auto& n : named) EXPECT_EQ(n.name, movementName(n.code)) << n.code;
    EXPECT_EQ("", movementName(static_cast<FighterMovement>(-1)));
    EXPECT_EQ("", movementName(static_cast<FighterMovement>(1 << 30)));
}

// Names that share their length and first or last eight bytes (or both, differing in between), or
// are cut from one another: each its own number, asked for again (from this thread's answers) or
// from another thread.
TEST(FighterMovement, EachNameHasOneNumberOnEveryThreadAndNoOtherNameHasIt) {
    const char* names[] = {"",
                           "a",
                           "ab",
                           "abc",
                           "abcd",
                           "abcde",
                           "attack-1",
                           "attack-7x",
                           "attack-7y",
                           "attack-all-3",
                           "attack-all-9",
                           "attack-all-1x",
                           "attack-bll-1x",
                           "abcdefghXijklmnop",
                           "abcdefghYijklmnop",
                           "a-long-movement-name-one",
                           "a-long-movement-name-two",
                           "injury",
                           "injury-10"};
    std::set<int> seen;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const FighterMovement code = movementCode(name);
        EXPECT_TRUE(seen.insert(code).second) << "a number given twice";
        EXPECT_EQ(code, movementCode(std::string(name)));
        EXPECT_EQ(name, movementName(code));
        FighterMovement elsewhere = MoveNormal;
        std::thread([&elsewhere, name] { elsewhere = movementCode(name); }).join();
        EXPECT_EQ(code, elsewhere);
    }
    // A name first asked for on another thread has its number here too.
    FighterMovement first = MoveNormal;
    std::thread([&first] { first = movementCode("first-asked-elsewhere"); }).join();
    EXPECT_EQ(first, movementCode("first-asked-elsewhere"));
}

TEST(FighterMovement, InjuriesAreTheNamesThatBeginWithInjury) {
    const struct {
        const char* name;
        bool injury;
    } cases[] = {{"injury-1", true}, {"injury-9", true}, {"injury", true},  {"injury-12", true},
                 {"injur", false},   {"parry", false},   {"undead", false}, {"xinjury-1", false}};
    for (const auto& c : cases) EXPECT_EQ(c.injury, isInjuryMovement(movementCode(c.name))) << c.name;
}

}  // namespace
