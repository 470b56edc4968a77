// The equipment, skill and god-weapon requests against the in-repo game server over loopback:
// each is answered, and what cannot be done is refused with a text.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// The requests are sent to a live server over loopback, and the tests read what comes back in two
// places: the recorder's events for each answer's result, and the player record for the state left
// behind. Sending does not wait, so a test queues its commands, pumps until the expected answers
// are counted, and then looks at results in the order sent. This helper builds the smith's
// request: a piece count of 0 leaves the material list empty, and another count feeds that many of
// equipment 103. Wrapping the raw pointer in a second Ref relies on the count living in the
// command itself.
tw::Ref<KroGameServerCommand> Upgrade(uint32_t hero, uint8_t slot, uint32_t pieces) {
    tw::Ref<KroGameServerUpgradeEquipCommand> c(new KroGameServerUpgradeEquipCommand());
    c->heroId = hero;
    c->slot = slot;
    if (pieces) c->materials.emplace_back(KroPlayerItemTypeEquipment, 103, pieces, 0);
    return tw::Ref<KroGameServerCommand>(c.Get());
}

// Four requests go out back to back and are told apart by position alone, so the test depends on
// the server answering in the order sent: index 0 is the valid upgrade, 1 to 3 are the refusals.
TEST_F(ServiceTest, TheSmithysUpgradeRaisesTheWornPieceAndRefusesAnEmptySlot) {
    LogIn();
    service_.SendCommand(Upgrade(1, 0, 1));
    service_.SendCommand(Upgrade(1, 3, 1));  // nothing worn there
    service_.SendCommand(Upgrade(9, 0, 1));  // no such hero
    service_.SendCommand(Upgrade(1, 0, 0));  // nothing fed
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUpgradeEquip) == 4; }));
    std::vector<int> results;
    for (const Seen& s : recorder_.events)
        if (s.type == E::EventTypeUpgradeEquip) results.push_back(s.result);
    // Checked with ASSERT because the fixed index below would read past the end of a shorter list.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], 0);
    for (size_t i = 1; i < results.size(); ++i) EXPECT_NE(results[i], 0) << i;
    tw::Ref<KroPlayerCharacter> hero = service_.GetPlayerInfo()->GetCharacter(1);
    ASSERT_TRUE(hero);
    // One fed piece lifts slot 0 from grade 0 to 1 with no experience left over. The refused
    // request for the same slot, sent last, must not disturb that.
    EXPECT_EQ(hero->equipment[0].enchantGrade, 1u);
    EXPECT_EQ(hero->equipment[0].enchantExp, 0u);
}

// Five kinds of request share one login. Nothing here depends on the server's full state
// afterwards, just on whether each result is zero or not.
TEST_F(ServiceTest, SkillsGodWeaponsEquipAndMergeAreAnswered) {
    LogIn();
    service_.SendCommand(
        tw::Ref<KroGameServerCommand>(new KroGameServerCharacterUpgradeSkillCommand(1, 0, 1)));
    service_.SendCommand(
        tw::Ref<KroGameServerCommand>(new KroGameServerCharacterUpgradeSkillCommand(2, 3, 1)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerGodWeaponUpgradeCommand(1)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerEquipCharCommand(1, 1, 102)));
    // Slots count from 0 to 5, so 6 is the first index out of range.
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerEquipCharCommand(1, 6, 102)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerForgeEquipCommand(101)));
    // Waiting for the forge answer alone is enough because it was sent last and answers keep the
    // sending order. A command added after it would need the wait moved.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeForgeEquip) == 1; }));
    std::vector<int> skills;
    for (const Seen& s : recorder_.events)
        if (s.type == E::EventTypeCharacterUpgradeSkill) skills.push_back(s.result);
    ASSERT_EQ(skills.size(), 2u);
    EXPECT_EQ(skills[0], 0);
    EXPECT_NE(skills[1], 0) << "hero 2 has one skill";
    ASSERT_NE(recorder_.Last(E::EventTypeGodWeaponUpgrade), nullptr);
    EXPECT_EQ(recorder_.Last(E::EventTypeGodWeaponUpgrade)->result, 0);
    std::vector<int> equips;
    for (const Seen& s : recorder_.events)
        if (s.type == E::EventTypeEquipChar) equips.push_back(s.result);
    ASSERT_EQ(equips.size(), 2u);
    EXPECT_EQ(equips[0], 0) << "a slot the description leaves out is still a slot";
    EXPECT_NE(equips[1], 0) << "there is no seventh slot";
    EXPECT_NE(recorder_.Last(E::EventTypeForgeEquip)->result, 0) << "this world has no fragment rules";
}

TEST_F(ServiceTest, PuttingOnAPieceAndRaisingTheGodWeaponReachTheRosterBeforeTheirAnswers) {
    LogIn();
    KroPlayerInfo* info = service_.GetPlayerInfo();
    // Pins the starting count, so that the 0 found at the end proves the piece was spent.
    ASSERT_EQ(info->GetItemCount(KroPlayerItemTypeEquipment, 103), 1u) << "the world's bag holds one";
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerEquipCharCommand(1, 2, 103)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerGodWeaponUpgradeCommand(1)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerGodWeaponUpgradeCommand(1)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeGodWeaponUpgrade) == 2; }));
    std::vector<int> order;
    for (const Seen& s : recorder_.events)
        if (s.type == E::EventTypeCharacterChanged || s.type == E::EventTypeEquipChar ||
            s.type == E::EventTypeGodWeaponUpgrade)
            order.push_back(s.type);
    // Three successful requests give three pairs, the record change first. Code that handles an
    // answer can therefore read the new hero state at once.
    EXPECT_EQ(order, (std::vector<int>{E::EventTypeCharacterChanged, E::EventTypeEquipChar,
                                       E::EventTypeCharacterChanged, E::EventTypeGodWeaponUpgrade,
                                       E::EventTypeCharacterChanged, E::EventTypeGodWeaponUpgrade}));
    EXPECT_EQ(info->GetItemCount(KroPlayerItemTypeEquipment, 103), 0u);
    tw::Ref<KroPlayerCharacter> hero = info->GetCharacter(1);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->equipment[2].equipId, 103u);
    // A slot can name a piece without wearing it; a non-zero equipParam is what marks it as worn.
    EXPECT_NE(hero->equipment[2].equipParam, 0u);
    EXPECT_EQ(hero->godWeaponLevel, 5002u) << "activated at its base, then one level up";
}

}  // namespace
}  // namespace kro_test
