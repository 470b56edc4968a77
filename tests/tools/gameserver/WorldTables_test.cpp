// The world loader against the game tables' JSON: every sample world names only rows of them, and
// an item that is no row is refused, named.
#include "tools/gameserver/WorldTables.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

TEST(WorldTablesTest, EverySampleWorldNamesOnlyRowsOfTheSampleTables) {
    for (const char* name : {"world.json", "new-player.json", "live.json"}) {
        gs::World world;
        std::string error;
        EXPECT_TRUE(
            world.LoadFile(std::string(KRO_SAMPLE_SERVER_DIR) + "/" + name, &error, KRO_SAMPLE_SOURCE_DIR))
            << name << ": " << error;
        EXPECT_FALSE(world.items.empty()) << name;
    }
}

// A hero fragment with an equipment fragment's id (the client's "getItemById[...] is null" toast),
// an equipment that is no row, and a gift code's reward: each refused, naming the item and the
// table; items of kinds that are no table rows (gold) pass.
TEST(WorldTablesTest, AnItemThatIsNoRowOfItsTableIsRefusedNamingIt) {
    struct Case {
        const char* items;
        const char* gifts;
        const char* said;  // nullptr: loads
    } const cases[] = {
        {R"([{"kind": 2, "id": 10001, "count": 25}])", "[]",
         "the player's items: hero fragment 10001 (kind 2) is no row of charfrag.json"},
        {R"([{"kind": 0, "id": 201, "count": 1}, {"kind": 1, "id": 99999, "count": 1}])", "[]",
         "the player's items: equipment 99999 (kind 1) is no row of equip.json"},
        {"[]", R"([{"code": "GIFT", "rewards": [{"kind": 3, "id": 7, "count": 1}]}])",
         "the gift code GIFT: equipment fragment 7 (kind 3) is no row of equipfrag.json"},
        {R"([{"kind": 2, "id": 13, "count": 18}, {"kind": 3, "id": 113, "count": 2}])",
         R"([{"code": "GOLD", "rewards": [{"kind": 5, "id": 0, "count": 100}]}])", nullptr},
    };
    tw::test::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir / "world.json";
        tw::test::TempDir::WriteFile(path, std::string(R"({"player": {"id": 1}, "items": )") + c.items +
                                               R"(, "giftCodes": )" + c.gifts + "}");
        gs::World world;
        std::string error;
        // Without the tables, no check.
        EXPECT_TRUE(world.LoadFile(path, &error)) << error;
        const bool loaded = world.LoadFile(path, &error, KRO_SAMPLE_SOURCE_DIR);
        if (!c.said) {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded) << c.said;
        EXPECT_EQ(path + ": " + c.said, error);
    }
    // Tables that are not there are an error, not a pass.
    gs::World world;
    std::string error;
    EXPECT_FALSE(world.LoadFile(dir / "world.json", &error, dir / "no-tables"));
    EXPECT_NE(error.find("cannot open the table " + (dir / "no-tables") + "/item.json"), std::string::npos)
        << error;
}

}  // namespace
