// The magnetic field against the in-repo game server on 127.0.0.1 over the sample world: the
// program's script fragment fills a slot and activates an attribute from a main city with the
// field building and back, and the server's next player record carries the hero in that slot (the fragment
// needs a player who has reached the field's level).
#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/field/FieldScreens.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "tests/Classes/shell/ServerScreenFixture.h"
#include "tools/gameserver/GsFieldCodes.h"

namespace {

using FieldServerTest = shelltest::ServerScreenTest;

TEST_F(FieldServerTest, TheScriptFragmentFillsTheFirstSlotAndEndsOnTheMainCity) {
    ASSERT_TRUE(logIn({viewButton("Button_field", PlayerDatas::ViewMagneticField)}, registerFieldScreens));
    // The field opens at level 15; the sample player is below it until it has played on.
    PlayerDatas::getInstance()->m_level = 15;
    ASSERT_TRUE(play(KRO_FIELD_SCRIPT));
    EXPECT_EQ(server_->Count(gs::code::kFieldFillReq), 1);
    EXPECT_EQ(server_->Count(gs::code::kFieldUpgradeAttributeReq), 1);
    EXPECT_EQ(server_->world().field.values[0], 3u) << "one more than the world's 2";
    // The answer said one point was gained; the record pushed with it carries the new level.
    EXPECT_EQ(server_->world().field.attributes[0], 1u);
    EXPECT_EQ(service_->GetPlayerInfo()->fieldAttributeLevels[0], 1u);
    EXPECT_NE(service_->GetPlayerInfo()->fieldSlots[0], 0u) << transcript;
    EXPECT_EQ(GameApp::getTopScene()->getName(), "GameMainCityView");
}

TEST_F(FieldServerTest, TheServerPlacesMovesAndTakesOutOnlyWhatItsPlacementAllows) {
    ASSERT_TRUE(logIn({}, registerFieldScreens));
    using Ev = tw::Kro::KroNetworkServiceEvent;
    std::vector<int> results;
    SystemUpdateDispatcher::getInstance()->addListener(
        this, Ev::EventTypeFieldFillChar,
        [&results](void*, UpdateListenerEvent& e) { results.push_back(static_cast<Ev*>(e.data)->result); });
    struct Case {
        uint8_t mode, slot;
        uint32_t hero;
        uint8_t other;
        bool done;
        uint32_t slot0, slot1;  // the record's slots 0 and 1 afterwards
    } cases[] = {
        {0, 0, 9999, 0, false, 0, 0},                             // a hero the player does not own
        {0, 0, 1, 0, true, 1, 0},     {0, 1, 1, 0, false, 1, 0},  // already in the field
        {0, 0, 2, 0, false, 1, 0},                                // the slot is taken
        {2, 0, 2, 1, false, 1, 0},                                // moving a hero who does not stand there
        {2, 0, 1, 1, true, 0, 1},     {0, 0, 2, 0, true, 2, 1},   {2, 1, 1, 0, true, 1, 2},  // a swap
        {1, 1, 0, 0, true, 1, 0},     {0, 40, 3, 0, false, 1, 0},                            // no such slot
        {7, 0, 3, 0, false, 1, 0},                                                           // no such mode
    };
    for (const Case& c : cases) {
        tw::Ref<tw::Kro::KroGameServerFieldFillCharCommand> fill(
            new tw::Kro::KroGameServerFieldFillCharCommand(c.slot, c.hero));
        fill->operation = c.mode;
        fill->secondSlot = c.other;
        results.clear();
        KroNetworkHandler::getInstance()->SendCommand(fill, false, 0);
        ASSERT_TRUE(settle());
        ASSERT_EQ(results.size(), 1u) << int(c.mode) << " " << int(c.slot) << " " << c.hero;
        EXPECT_EQ(results[0] == 0, c.done) << int(c.mode) << " " << int(c.slot) << " " << c.hero;
        EXPECT_EQ(service_->GetPlayerInfo()->fieldSlots[0], c.slot0) << int(c.mode) << " " << c.hero;
        EXPECT_EQ(service_->GetPlayerInfo()->fieldSlots[1], c.slot1) << int(c.mode) << " " << c.hero;
    }
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

}  // namespace
