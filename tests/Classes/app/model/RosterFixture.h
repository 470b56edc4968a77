// Small tables for the roster tests: six playable heroes of four jobs (and one that is not
// playable), their fragments with the hero's id, the star, level, skill and equipment tables,
// with the bag, the player model and the roster made over them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/SkillUpdateData.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/data/DataFixture.h"

namespace rostertest {

// Experience to pass level k of every job.
inline unsigned levelExp(int k) { return 100u * static_cast<unsigned>(k + 1); }

// Base for the roster tests. SetUp writes the tables as JSON, loads them, then makes the player,
// the bag and the roster in that order, since the roster is built over the other two. Tests then
// set counts and progress directly through the helpers instead of playing their way there.
class RosterTest : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        std::string heroes;
        // id, job, initial star, job class, playable
        const int rows[][5] = {{1, 1, 0, 4, 1}, {2, 2, 1, 3, 1}, {3, 3, 2, 2, 1}, {4, 4, 0, 1, 1},
                               {5, 1, 1, 4, 1}, {6, 2, 2, 3, 1}, {7, 3, 0, 2, 0}};
        for (const auto& r : rows) {
            // The comma goes before each row except the first, which the empty string marks. Every
            // hero gets the same growth and the same three grades, so results differ between
            // heroes by star, job and class alone. From grade to grade one piece changes: 101
            // becomes 103, then 102 becomes 104; a 0 is an empty slot.
            heroes += std::string(heroes.empty() ? "" : ",") + R"({"id": )" + std::to_string(r[0]) +
                      R"(, "name": "h)" + std::to_string(r[0]) + R"(", "role": )" + std::to_string(r[1]) +
                      R"(, "startStar": )" + std::to_string(r[2]) + R"(, "jobClass": )" +
                      std::to_string(r[3]) + R"(, "defByte": )" + std::to_string(r[4]) +
                      R"(, "growAttrs": [10,5,5,2,2,0,0,0,0,0,0,0,0],
                         "grades": [{"attrs": [100,0,0,0,0,0,0,0,0,0,0,0,0], "equips": [101,102,0,0,0,0]},
                                    {"attrs": [200,0,0,0,0,0,0,0,0,0,0,0,0], "equips": [103,102,0,0,0,0]},
                                    {"attrs": [300,0,0,0,0,0,0,0,0,0,0,0,0], "equips": [103,104,0,0,0,0]}]})";
        }
        writeTable(R"({"table": "char", "rows": [)" + heroes + "]}");
        std::string frags;
        // The fragment has the id of its hero, so one number finds either of them, as setFragments
        // does. Hero 7 gets a fragment too, although it is not playable.
        for (const auto& r : rows)
            frags += std::string(frags.empty() ? "" : ",") + R"({"id": )" + std::to_string(r[0]) +
                     R"(, "name": "f", "heroId": )" + std::to_string(r[0]) + R"(, "pieceCount": 10})";
        writeTable(R"({"table": "charfrag", "rows": [)" + frags + "]}");
        writeTable(R"({"table": "star", "rows": [
            {"star": 0, "growth": 100, "fragments": 8, "cost": 5000},
            {"star": 1, "growth": 120, "fragments": 18, "cost": 10000},
            {"star": 2, "growth": 140, "fragments": 36, "cost": 30000},
            {"star": 3, "growth": 160, "fragments": 60, "cost": 80000}]})");
        // There are rows for levels 1 and 20 alone. A test that changes the player's level should
        // use one of these to have a hero level cap, 12 or 30.
        writeTable(R"({"table": "plevel", "rows": [
            {"level": 1, "exp": 100, "heroLevelCap": 12},
            {"level": 20, "exp": 100, "heroLevelCap": 30}]})");
        std::string levels;
        // Entries 0 to 40 need 100 to 4100 experience, so the list reaches beyond the highest hero
        // cap of 30. The four jobs share it, which is why levelExp takes no job.
        for (int k = 0; k < 41; ++k)
            levels += std::string(levels.empty() ? "" : ",") +
                      R"({"attrs": [50,1,1,1,1,0,0,0,0,0,0,0,0], "exp": )" + std::to_string(levelExp(k)) +
                      "}";
        std::string roles;
        for (int job = 1; job <= 4; ++job)
            roles += std::string(roles.empty() ? "" : ",") + R"({"id": )" + std::to_string(job) +
                     R"(, "levels": [)" + levels + "]}";
        writeTable(R"({"table": "role", "rows": [)" + roles + "]}");
        writeTable(R"({"table": "skill_update", "rows": [
            {"level": 1, "cost0": 100, "cost1": 150, "cost2": 200, "cost3": 250},
            {"level": 2, "cost0": 200, "cost1": 300, "cost2": 400, "cost3": 500}]})");
        // Piece 101, worn at the first grade, is the one with a real level need; the others can be
        // worn from level 1.
        writeTable(R"({"table": "equip", "rows": [
            {"id": 101, "name": "剑", "needLevel": 12}, {"id": 102, "name": "盾", "needLevel": 1},
            {"id": 103, "name": "靴", "needLevel": 1}, {"id": 104, "name": "冠", "needLevel": 1}]})");
        // Just 103 can be made from fragments, five for one piece.
        writeTable(
            R"({"table": "equipfrag", "rows": [{"id": 103, "name": "靴片", "equipId": 103, "needCount": 5}]})");
        writeTable(R"({"table": "item", "rows": []})");
        // An ASSERT that fails here leaves SetUp with player still null. TearDown runs all the
        // same, and deleting null does nothing.
        ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
        ASSERT_TRUE(CCharacterFragmentData::load("dat/charfrag.dat"));
        ASSERT_TRUE(CharacterStarData::load("dat/star.dat"));
        ASSERT_TRUE(PlayerLevelData::load("dat/plevel.dat"));
        ASSERT_TRUE(CRoleData::loadRoleData("dat/role.dat"));
        ASSERT_TRUE(SkillUpdateData::load("dat/skill_update.dat"));
        ASSERT_TRUE(CEquipItemData::load("dat/equip.dat"));
        ASSERT_TRUE(CEquipFragmentData::load("dat/equipfrag.dat"));
        ASSERT_TRUE(ItemData::load("dat/item.dat"));
        // Comes after the last load and before the roster is made, so that nothing is built on the
        // tables of an earlier test.
        BattleTables::tablesChanged();
        player = new PlayerDatas();
        player->m_level = 20;  // hero level cap 30
        bag = BagItems::getInstance();
        roster = Characters::create();
    }
    void TearDown() override {
        // The reverse of SetUp: the roster goes before the bag and the player it was made over.
        Characters::destroy();
        BagItems::destroy();
        delete player;
        DataTest::TearDown();
    }

    // Changes the count of an entry the bag already has and adds none. A missing entry fails the
    // test but leaves just this helper, so the test body goes on.
    void setFragments(uint32_t heroId, uint32_t count) {
        ItemValue* f = bag->getCharFragmentFromBag(heroId);
        ASSERT_NE(f, nullptr) << heroId;
        f->m_count = count;
    }
    void setHeld(uint32_t kind, uint32_t id, uint32_t count) {
        // The bag takes the id first and the kind second, the other way round from this helper.
        ItemValue* v = bag->getItemById(id, kind);
        ASSERT_NE(v, nullptr) << id;
        v->m_count = count;
    }
    CharacterItem* hero(uint32_t id) { return roster->getCharacter(id); }
    // Owned at the given progress.
    CharacterItem* owned(uint32_t id, unsigned level, unsigned grade, int star) {
        // The result is used unchecked, so the id must be one the roster holds. The fields are
        // written directly, without the costs or checks of real progress.
        CharacterItem* h = hero(id);
        h->m_level = level;
        h->m_grade = grade;
        h->m_star = star;
        return h;
    }

    apptest::RecordingShell shell;
    SystemUpdateDispatcher bus;
    PlayerDatas* player = nullptr;
    BagItems* bag = nullptr;
    Characters* roster = nullptr;
};

}  // namespace rostertest
