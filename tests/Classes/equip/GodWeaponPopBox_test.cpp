// The god weapon popup over hero 1 of the sample world: its weapon is 5001 (activated by piece
// 1001), 5002 and 5003; 5001 refines with two materials, 5002 with one, 5003 is the top.
#include "Classes/equip/GodWeaponPopBox.h"

#include <gtest/gtest.h>

#include "Classes/equip/GodWeaponRules.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "tests/Classes/equip/EquipScreenTest.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;
// The popup is opened through the screen registry on an owned hero whose weapon id the test
// chooses, and is then read through its labels and material icons. Updates arrive as two events in
// the server's order: a character change that carries the new weapon id, then an upgrade answer
// that carries none. The id rules are also checked on their own, without a popup.
constexpr uint32_t kHero = 1;

class GodWeaponPopBoxTest : public equiptest::EquipScreenTest {
  protected:
    GodWeaponPopBox* open(int weaponId) {
        // The weapon id is set after own, because own refreshes the hero from a record in which
        // that id was never filled in.
        CharacterItem* hero = own(kHero, 9, 0, 1, 6);
        if (!hero) return nullptr;
        hero->m_godWeaponId = weaponId;
        return show(
            dynamic_cast<GodWeaponPopBox*>(GameAppScreens::createPopup(GameApp::PopupGodWeapon, kHero)));
    }
    // The count label of the material icon in a slot, "" for an empty slot.
    std::string material(int slot) {
        // "?" stands for a missing holder or an icon without a count label, so a broken layout
        // cannot pass for an empty slot, which gives "".
        eng::Node* holder = find("GodWeaponPopBox/Image_daoju" + std::to_string(slot));
        if (!holder) return "?";
        for (eng::Node* child : holder->getChildren())
            if (auto* icon = dynamic_cast<BagItemIconWidget*>(child))
                return icon->getCountLabel() ? icon->getCountLabel()->getString() : "?";
        return "";
    }
    // Acts as the server's notice of a changed hero. The event lives on the stack, so listeners
    // can use it during the dispatch but must not keep the pointer.
    void notify(uint32_t heroId, uint32_t weaponId) {
        tw::Kro::KroCharacterChangedNotify changed;
        changed.character = new tw::Kro::KroPlayerCharacter();
        changed.character->characterId = heroId;
        changed.character->godWeaponLevel = weaponId;
        UpdateTypeNetworkEventHandValue value(changed.type, &changed);
        SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    }
};

TEST_F(GodWeaponPopBoxTest, TheIdsFollowTheHero) {
    struct Case {
        uint32_t hero, weapon, base, current, level;
        bool active;
    };
    // The level is the distance from the hero's base id plus one: 5124 - 5121 + 1 = 4. The bases
    // here lie 20 apart per hero, 5001 for hero 1 and 5121 for hero 7. An id of 0 means not
    // activated and shows the base weapon at level 1; a non-zero id counts as active even when it
    // belongs to another hero.
    const Case cases[] = {
        {7, 0, 5121, 5121, 1, false},
        {7, 5124, 5121, 5124, 4, true},
        {1, 5001, 5001, 5001, 1, true},
        {7, 5001, 5121, 5001, 1, true},  // another hero's id reads as the first level
    };
    for (const Case& c : cases) {
        const GodWeaponState s = GodWeaponRules::of(c.hero, c.weapon);
        EXPECT_EQ(s.baseId, c.base) << c.hero << "/" << c.weapon;
        EXPECT_EQ(s.currentId, c.current) << c.hero << "/" << c.weapon;
        EXPECT_EQ(s.level, c.level) << c.hero << "/" << c.weapon;
        EXPECT_EQ(s.active, c.active) << c.hero << "/" << c.weapon;
        // The activation piece also follows from the hero: hero 7 needs item 1007.
        EXPECT_EQ(s.activationItemId, c.hero + 1000);
    }
}

TEST_F(GodWeaponPopBoxTest, NotActivatedShowsTheActivationPieceAndTheLockNote) {
    // Set before opening, so that the first slot reads "0/1".
    hold(Kind::KroPlayerItemTypeEquipment, 1001, 0);
    GodWeaponPopBox* box = open(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBaseId(), 5001u);
    // A weapon that is not activated already shows its first level, so the level label alone does
    // not tell the two states apart; the lock note does.
    EXPECT_EQ(textOf("GodWeaponPopBox/Label_lv"), "1");
    EXPECT_EQ(textOf("GodWeaponPopBox/Label_name"), "青锋剑");
    EXPECT_EQ(material(0), "0/1");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(material(i), "") << i;
    EXPECT_TRUE(isShown("GodWeaponPopBox/Label_unlock"));
    EXPECT_FALSE(isShown("GodWeaponPopBox/Image_upgrade"));
    EXPECT_TRUE(isShown("GodWeaponPopBox/Button_jinglian"));
    // Unlike the fragment merge, this button sends its request with none of the needed pieces
    // held.
    EXPECT_TRUE(tap("GodWeaponPopBox/Button_jinglian"));
    EXPECT_EQ(sent(tw::Kro::CODE_GOD_WEAPON_UPGRADE_REQ), 1) << "the server checks the materials";
}

TEST_F(GodWeaponPopBoxTest, EachLevelShowsItsMaterialsAndTheTopHidesTheButton) {
    // These counts stay the same through all cases, so the labels differ by what each level needs.
    // The held number is not capped at the need: six against five reads "6/5".
    hold(Kind::KroPlayerItemTypeEquipmentFragment, 113, 6);
    hold(Kind::KroPlayerItemTypeItem, 201, 1);
    struct Case {
        int weapon;
        const char* level;
        const char* slots[4];
        bool top;
    };
    const Case cases[] = {
        {5001, "1", {"6/5", "1/3", "", ""}, false},
        {5002, "2", {"6/8", "", "", ""}, false},
        {5003, "3", {"", "", "", ""}, true},
    };
    for (const Case& c : cases) {
        GodWeaponPopBox* box = open(c.weapon);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf("GodWeaponPopBox/Label_lv"), c.level) << c.weapon;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(material(i), c.slots[i]) << c.weapon << " slot " << i;
        EXPECT_EQ(isShown("GodWeaponPopBox/Button_jinglian"), !c.top) << c.weapon;
        // One label serves as both the lock note and the top-level note. All three weapons are
        // activated, so here it appears at the top level alone.
        EXPECT_EQ(isShown("GodWeaponPopBox/Label_unlock"), c.top) << c.weapon;
        if (c.top) {
            EXPECT_EQ(textOf("GodWeaponPopBox/Label_unlock"), "已升到最高级");
        } else {
            // The upgrade picture shows the step as a pair, such as Lv1 and Lv2 for weapon 5001.
            EXPECT_EQ(textOf("GodWeaponPopBox/Image_upgrade/BitmapLabel_13"), std::string("Lv") + c.level);
            EXPECT_EQ(textOf("GodWeaponPopBox/Image_upgrade/BitmapLabel_13_0"),
                      "Lv" + std::to_string(std::stoi(c.level) + 1));
        }
        // Nodes are looked up by path, so the closed popup needs these frames to leave before the
        // next one opens, or its labels could be read instead.
        box->close(true);
        engine->step(2);
    }
}

TEST_F(GodWeaponPopBoxTest, OnlyTheShownHerosUpdateMovesTheWeapon) {
    GodWeaponPopBox* box = open(0);
    ASSERT_NE(box, nullptr);
    notify(2, 5022);  // another hero's weapon
    // The answer names no hero, so it must not make the popup take over hero 2's weapon from the
    // notice before it.
    answer(tw::Kro::KroNetworkServiceEvent::EventTypeGodWeaponUpgrade);
    EXPECT_EQ(box->getCurrentId(), 5001u);
    EXPECT_EQ(textOf("GodWeaponPopBox/Label_lv"), "1");
    EXPECT_TRUE(isShown("GodWeaponPopBox/Label_unlock"));
    // The same pair of events for the shown hero moves it from not activated straight to its
    // second level, which also clears the lock note.
    notify(kHero, 5002);
    answer(tw::Kro::KroNetworkServiceEvent::EventTypeGodWeaponUpgrade);
    EXPECT_EQ(box->getCurrentId(), 5002u);
    EXPECT_EQ(textOf("GodWeaponPopBox/Label_lv"), "2");
    EXPECT_FALSE(isShown("GodWeaponPopBox/Label_unlock"));
}

}  // namespace
