// The god weapon's ids and levels, and the classification of item sources.
#include <gtest/gtest.h>

#include <cstdint>

#include "Classes/equip/GodWeaponRules.h"
#include "Classes/equip/ItemSources.h"

namespace {

// Each hero owns a block of 20 ids starting at hero * 20 + 4981, which is 5121 for hero 7 and 5001
// for hero 1. The level is the distance plus one, so 5124 is level 4. A weapon id of 0 means not
// activated and reports the base id at level 1.
TEST(GodWeaponRulesTest, TheLevelIsTheIdsDistanceFromTheHerosBase) {
    struct Case {
        uint32_t hero, weapon;
        uint32_t current, level;
        bool active;
    };
    const Case cases[] = {
        {7, 0, 5121, 1, false},    // not activated: the base id at level 1
        {7, 5121, 5121, 1, true},  // activated
        {7, 5124, 5124, 4, true},
        {7, 5001, 5001, 1, true},  // below the base (damaged or another hero's): no wrap-around
        {1, 5001, 5001, 1, true},
    };
    for (const Case& c : cases) {
        const GodWeaponState s = GodWeaponRules::of(c.hero, c.weapon);
        EXPECT_EQ(s.baseId, c.hero * 20 + 4981) << c.hero << "/" << c.weapon;
        EXPECT_EQ(s.currentId, c.current) << c.hero << "/" << c.weapon;
        EXPECT_EQ(s.level, c.level) << c.hero << "/" << c.weapon;
        EXPECT_EQ(s.active, c.active) << c.hero << "/" << c.weapon;
        // The activation item depends on the hero alone, for example 1007 for hero 7, whatever the
        // weapon's state.
        EXPECT_EQ(s.activationItemId, c.hero + 1000);
    }
    // A notice matters only when both ids are the same.
    EXPECT_TRUE(GodWeaponRules::notifyConcerns(7, 7));
    EXPECT_FALSE(GodWeaponRules::notifyConcerns(7, 8));
}

// The rows sit on the edges of the ranges: 1 to 9999 are stages, 10001 to 10005 features, and 0,
// 10000 and anything from 10006 up are nothing.
TEST(ItemSourcesTest, StagesFeaturesAndNothing) {
    struct Case {
        uint32_t id;
        ItemSourceKind kind;
        const char* name;
    };
    const Case cases[] = {
        {0, ItemSourceKind::None, nullptr},           {1, ItemSourceKind::Stage, nullptr},
        {9999, ItemSourceKind::Stage, nullptr},       {10000, ItemSourceKind::None, nullptr},
        {10001, ItemSourceKind::Feature, "酒吧招募"}, {10002, ItemSourceKind::Feature, "排位赛商店"},
        {10004, ItemSourceKind::Feature, "公会商店"}, {10005, ItemSourceKind::Feature, "世界联赛商店"},
        {10006, ItemSourceKind::None, nullptr},       {0xffffffffu, ItemSourceKind::None, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemSources::classify(c.id), c.kind) << c.id;
        const ItemFeatureSource* f = ItemSources::feature(c.id);
        // Only features have a record to look up. For stages as for unknown ids the lookup gives
        // null, so callers need to check the result.
        if (c.name) {
            ASSERT_NE(f, nullptr) << c.id;
            EXPECT_STREQ(f->name, c.name);
        } else {
            EXPECT_EQ(f, nullptr) << c.id;
        }
    }
    const ItemFeatureSource* guild = ItemSources::feature(10004);
    EXPECT_EQ(guild->viewFlag, 18);
    EXPECT_EQ(guild->action, ItemFeatureSource::GuildShop);
    // 10003 is missing from the rows above and is covered here through its icon.
    EXPECT_STREQ(ItemSources::feature(10003)->icon, "main_menu_02.png");
}

}  // namespace
