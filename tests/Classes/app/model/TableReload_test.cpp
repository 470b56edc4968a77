// A fighter keeps the table rows it resolved; a table load replaces the rows without telling
// anyone, so what a fighter keeps must follow the load by itself, outside a battle and in one.
#include <gtest/gtest.h>

#include <string>

#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/CCharacterData.h"
#include "tests/Classes/app/model/RosterFixture.h"

namespace {

using rostertest::RosterTest;

// Every role's levels with `hp` hit points and nothing else.
std::string roleTable(int hp) {
    std::string levels;
    for (int k = 0; k < 41; ++k)
        levels += std::string(levels.empty() ? "" : ",") + R"({"attrs": [)" + std::to_string(hp) +
                  R"(,0,0,0,0,0,0,0,0,0,0,0,0], "exp": 100})";
    std::string roles;
    for (int job = 1; job <= 4; ++job)
        roles += std::string(roles.empty() ? "" : ",") + R"({"id": )" + std::to_string(job) +
                 R"(, "levels": [)" + levels + "]}";
    return R"({"table": "role", "rows": [)" + roles + "]}";
}

TEST_F(RosterTest, AFightersRowsFollowATableLoadInAndOutOfABattle) {
    tw::Ref<CCharacterData> f = CCharacterData::createRoleById(1);
    ASSERT_TRUE(f);
    f->m_star = -1;  // no growth term: the level and grade rows alone
    f->keysChanged();
    const int grade = f->getHp(CCharacterData::RGN_SELF) - 50;  // the fixture's level rows have 50
    const struct {
        const char* when;
        bool inBattle;
        int hp;
    } loads[] = {{"outside a battle", false, 700}, {"as a battle runs", true, 900}, {"after it", false, 300}};
    for (const auto& load : loads) {
        BattleTables::setBattleRunning(load.inBattle);
        f->getHp(CCharacterData::RGN_SELF);  // the rows as they stand are resolved and kept
        writeTable(roleTable(load.hp));
        ASSERT_TRUE(CRoleData::loadRoleData("dat/role.dat"));  // no announcement
        EXPECT_EQ(load.hp + grade, f->getHp(CCharacterData::RGN_SELF)) << load.when;
    }
    BattleTables::setBattleRunning(false);
}

}  // namespace
