// The smithy scene on GameApp's test stand with the sample world: a hero wearing a sword of
// grade 0 (steps of 20, 40, 60 ... experience at 100, 200, 300 ... gold per point), spare
// gloves (10 experience a piece) in the bag.
#include "Classes/equip/SmithyView.h"

#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/equip/EquipScreens.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/icons/CharacterItemIcon.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace {

constexpr uint32_t kHero = 1;
// The same id serves for the worn piece in wear() and for the spare pieces in hold(), so the
// material fed is of the same kind as the piece it raises.
constexpr uint32_t kGloves = 101;  // the hero's first slot takes them
constexpr uint32_t kEquipKind = 1;

// Tests set up the bag and the hero with hold() and wear(), call open() to reach the scene, and
// then drive the view by taps or direct calls. Calling wear() and hold() again later plays the
// part of the server changing the player's data.
class SmithyViewTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        // The icon templates, as the entering of the game world loads them.
        if (CommonUIS* common = CommonUIS::getInstance())
            if (!common->isLoaded()) common->loadRes();
        registerEquipScreens();
        // Commands sent through the handler are collected here, so a test can check both that a
        // request went out and that none did.
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        record = handler->getKroPlayerInfo();
        player->m_gold = 1000;
        // wear() goes through the Characters instance, so it has to exist before a test body runs.
        Characters::create();
    }
    void TearDown() override {
        // The held commands and the characters are let go before the base class takes its stand
        // down, the reverse of the order in SetUp.
        commands.clear();
        Characters::destroy();
        ShellScreenTest::TearDown();
    }
    // The hero owned, wearing its first piece at `level` with `exp` into it.
    CharacterItem* wear(uint32_t level, uint32_t exp) {
        // A new record is built on each call, so a second wear() hands over a complete new state
        // with the level and experience given, rather than editing the earlier one.
        tw::Ref<tw::Kro::KroPlayerCharacter> r(new tw::Kro::KroPlayerCharacter());
        r->characterId = kHero;
        r->level = 10;
        r->star = 3;
        r->equipment[0].equipId = kGloves;
        r->equipment[0].equipParam = 1;
        r->equipment[0].enchantGrade = level;
        r->equipment[0].enchantExp = exp;
        Characters::getInstance()->updateCharacter(r);
        return Characters::getInstance()->getCharacter(kHero);
    }
    void hold(uint32_t id, uint32_t count) {
        // The count is absolute, not added: hold(kGloves, 1) after hold(kGloves, 3) leaves one.
        // The bag is then rebuilt from the player record, since the record is the only thing
        // changed here.
        record->SetItemCount(tw::Kro::KroPlayerItemTypeEquipment, id, count, 0);
        BagItems::getInstance()->rebuildFromPlayerInfo();
    }
    SmithyView* open() {
        enterMainCity();
        app->gotoScene(SCENE_SMITHY, false, false);
        waitForGuard();
        engine->step(2);
        // The cast gives null when another scene is on top. EXPECT only records that failure, so
        // each caller asserts the pointer before using it.
        auto* view = dynamic_cast<SmithyView*>(GameApp::getTopScene());
        EXPECT_NE(view, nullptr) << runningName();
        return view;
    }
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
    tw::Kro::KroPlayerInfo* record = nullptr;
};

TEST_F(SmithyViewTest, BeforeAHeroEverythingIsEmptyAndTheUpgradeSendsNothing) {
    SmithyView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(textOf("SmithyView/BitmapLabel_33"), "0");
    EXPECT_FALSE(isShown("SmithyView/Image_dingji"));
    // The tap itself has to land; it is the empty command list on the next line that shows nothing
    // was requested.
    EXPECT_TRUE(tap("SmithyView/Button_34"));
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(view->selectedSlot(), -1);
}

TEST_F(SmithyViewTest, PiecesFedRaiseThePreviewAndTheRequestCarriesThem) {
    hold(kGloves, 3);
    // The first step is 20 wide, so 15 experience leaves 5 missing. One piece of 10 therefore
    // crosses the border and is paid at two prices.
    CharacterItem* hero = wear(0, 15);
    SmithyView* view = open();
    ASSERT_NE(view, nullptr);
    view->onSelectedChar(hero);
    // The count is of kinds of material, not of pieces: three gloves make one entry, and index 0
    // below refers to it.
    ASSERT_EQ(view->materialCount(), 1u);
    EXPECT_TRUE(tap("SmithyView/Image_empty_1"));
    EXPECT_EQ(view->selectedSlot(), 0);
    EXPECT_EQ(textOf("SmithyView/Label_flute"), "粗布拳套");

    // 5 missing to level 1 at 100 a point, then 5 into level 1 at 200.
    view->onAddEnchatItem(0, true);
    EXPECT_EQ(view->calculator().preview().level, 1u);
    EXPECT_EQ(textOf("SmithyView/BitmapLabel_33"), std::to_string(5 * 100 + 5 * 200));
    // The experience label rolls towards its new value over time, so it is read only after enough
    // frames for the roll to end: 5 into level 1, whose step is 40.
    engine->step(120);
    EXPECT_EQ(textOf("SmithyView/BitmapLabel_22"), "5/40");

    // 1500 gold is more than the player has: shown in red, sent all the same.
    auto* cost = find<eng::ui::Widget*>("SmithyView/BitmapLabel_33");
    ASSERT_NE(cost, nullptr);
    // The cost of 1500 is compared with the 1000 gold given in SetUp.
    EXPECT_EQ(cost->getColor(), eng::Color3B(255, 0, 0));
    player->m_gold = 1500;
    // Taking the piece out and putting it back makes the view work out the cost and its colour
    // again, now against 1500 gold.
    view->onAddEnchatItem(0, false);
    view->onAddEnchatItem(0, true);
    EXPECT_EQ(cost->getColor(), eng::Color3B(255, 255, 255)) << "a cost equal to the gold is affordable";
    EXPECT_TRUE(tap("SmithyView/Button_34"));
    ASSERT_EQ(commands.size(), 1u);
    auto* up = dynamic_cast<tw::Kro::KroGameServerUpgradeEquipCommand*>(commands[0].Get());
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->heroId, kHero);
    EXPECT_EQ(up->slot, 0);
    // The request carries one entry per chosen material with its kind, id and count, beside the
    // hero and the slot.
    ASSERT_EQ(up->materials.size(), 1u);
    EXPECT_EQ(up->materials[0].kind, kEquipKind);
    EXPECT_EQ(up->materials[0].id, kGloves);
    EXPECT_EQ(up->materials[0].count, 1u);

    // Taking the piece back drops it from the next request.
    view->onAddEnchatItem(0, false);
    EXPECT_TRUE(view->calculator().choices().empty());
    EXPECT_EQ(textOf("SmithyView/BitmapLabel_33"), "0");
}

TEST_F(SmithyViewTest, AutomaticChoiceTakesWhatIsOwnedAndTheSameSlotAgainChangesNothing) {
    // Two gloves give 20 experience, exactly the first step, so the automatic choice uses both and
    // the preview reaches level 1.
    hold(kGloves, 2);
    CharacterItem* hero = wear(0, 0);
    SmithyView* view = open();
    ASSERT_NE(view, nullptr);
    view->onSelectedChar(hero);
    view->onSelectedEquip(0);
    EXPECT_TRUE(tap("SmithyView/Button_autochoose"));
    ASSERT_EQ(view->calculator().choices().size(), 1u);
    EXPECT_EQ(view->calculator().choices()[0].count, 2u);
    EXPECT_EQ(view->calculator().preview().level, 1u);
    // Selecting a slot normally starts a fresh calculation, so choosing the current one again must
    // be ignored or the player's chosen pieces would be lost.
    view->onSelectedEquip(0);
    EXPECT_EQ(view->calculator().choices().size(), 1u) << "the selected slot again keeps the choice";
}

TEST_F(SmithyViewTest, APieceAtTheTopShowsItAndTakesNothing) {
    hold(kGloves, 2);
    // Level 5 is the top for this piece, so the top mark replaces the experience label and an add
    // leaves the choice empty although two gloves are held.
    CharacterItem* hero = wear(5, 0);
    SmithyView* view = open();
    ASSERT_NE(view, nullptr);
    view->onSelectedChar(hero);
    view->onSelectedEquip(0);
    EXPECT_TRUE(isShown("SmithyView/Image_dingji"));
    EXPECT_FALSE(isShown("SmithyView/BitmapLabel_22"));
    view->onAddEnchatItem(0, true);
    EXPECT_TRUE(view->calculator().choices().empty());
}

TEST_F(SmithyViewTest, TheServersAnswerReloadsThePieceAndTheMaterials) {
    hold(kGloves, 3);
    CharacterItem* hero = wear(0, 0);
    SmithyView* view = open();
    ASSERT_NE(view, nullptr);
    view->onSelectedChar(hero);
    view->onSelectedEquip(0);
    view->onAddEnchatItem(0, true);
    view->onAddEnchatItem(0, true);
    // The server raised the piece to level 1 and took the two pieces.
    wear(1, 0);
    hold(kGloves, 1);
    tw::Kro::KroNetworkServiceEvent answer;
    answer.type = tw::Kro::KroNetworkServiceEvent::EventTypeUpgradeEquip;
    // The value carries a pointer to the local answer, so the answer has to live until the
    // dispatch returns. The checks follow at once because the listeners run inside that call.
    UpdateTypeNetworkEventHandValue value(answer.type, &answer);
    SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    EXPECT_EQ(view->selectedSlot(), 0);
    EXPECT_EQ(view->calculator().startLevel(), 1u);
    // The chosen pieces were spent on the server, so keeping the choice would offer them a second
    // time. The slot stays selected and the start level comes from the new record.
    EXPECT_TRUE(view->calculator().choices().empty());
    ASSERT_EQ(view->materialCount(), 1u);
}

TEST_F(SmithyViewTest, APieceTappedFliesToTheEquipmentWithItsExperienceAndNewMarksLightAfterTheAnswer) {
    hold(kGloves, 3);
    CharacterItem* hero = wear(0, 0);
    SmithyView* view = open();
    ASSERT_NE(view, nullptr);
    view->onSelectedChar(hero);
    EXPECT_TRUE(tap("SmithyView/Image_empty_1"));
    eng::Node* root = find("SmithyView/factory");
    ASSERT_NE(root, nullptr);
    engine->step(2);
    EXPECT_TRUE(tap("SmithyView/Panel_48/0/icon"));
    EXPECT_EQ(view->calculator().choices().size(), 1u);
    // The references keep both nodes alive after the scene drops them, which lets the later
    // getParent() checks read them. With raw pointers those checks would touch freed nodes.
    eng::RefPtr<eng::Node> piece(find("SmithyView/factory/FlyingPiece"));
    eng::RefPtr<eng::Node> gain(find("SmithyView/factory/PieceExp"));
    ASSERT_NE(piece.get(), nullptr);
    ASSERT_NE(gain.get(), nullptr);
    EXPECT_EQ(piece->getLocalZOrder(), SmithyView::kFlyZ);
    EXPECT_EQ(textOf("SmithyView/factory/PieceExp"), "+10");
    auto* text = dynamic_cast<eng::ui::Text*>(gain.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getColor(), eng::Color3B(90, 221, 1));
    EXPECT_TRUE(text->isOutlineEnabled());
    EXPECT_FLOAT_EQ(text->getScale(), 2.0f);
    EXPECT_FALSE(text->isVisible()) << "the experience waits for the piece to arrive";
    auto* mark = find<eng::ui::Widget*>("SmithyView/Image_18");
    const eng::Vec2 target = mark->getWorldPosition();
    // The label's position is relative to the factory node and the target is in world space, so it
    // is converted before comparing. The label waits 20 above the centre of the mark.
    EXPECT_EQ(root->convertToWorldSpace(gain->getPosition()), target + eng::Vec2(0, 20));
    // At 0.45 seconds the piece is almost there and almost faded out; by 0.55 it must be gone and
    // its label shown, and by 1.05 the label has gone as well.
    engine->advance(0.45f);
    EXPECT_LT(root->convertToWorldSpace(piece->getPosition()).distance(target), 40.0f);
    EXPECT_LT(piece->getOpacity(), 40);
    engine->advance(0.1f);
    EXPECT_EQ(piece->getParent(), nullptr) << "gone on arrival";
    EXPECT_TRUE(text->isVisible());
    engine->advance(0.5f);
    EXPECT_EQ(gain->getParent(), nullptr);
    // The automatic choice adds its pieces without flights.
    view->autoSelectItems();
    EXPECT_EQ(find("SmithyView/factory/FlyingPiece"), nullptr);

    // The server raised the piece two levels: its two new marks light one after the other.
    wear(2, 0);
    tw::Kro::KroNetworkServiceEvent answer;
    answer.type = tw::Kro::KroNetworkServiceEvent::EventTypeUpgradeEquip;
    UpdateTypeNetworkEventHandValue value(answer.type, &answer);
    SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    auto* slotIcon = dynamic_cast<CharacterItemIcon*>(find("SmithyView/Image_empty_1")->getChildByTag(100));
    ASSERT_NE(slotIcon, nullptr);
    eng::ui::Widget* first = slotIcon->getStar(0);
    eng::ui::Widget* second = slotIcon->getStar(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both marks start hidden, enlarged and partly transparent, and each plays its own entrance
    // down to normal size and full opacity.
    for (eng::ui::Widget* m : {first, second}) {
        EXPECT_FALSE(m->isVisible());
        EXPECT_FLOAT_EQ(m->getScale(), 1.4f);
        EXPECT_EQ(m->getOpacity(), 155);
    }
    EXPECT_EQ(slotIcon->getStar(2)->getNumberOfRunningActions(), 0) << "no third level";
    // After 0.55 seconds only the first mark has appeared; at 1.15 the second is there too and the
    // first has settled at scale 1.
    engine->advance(0.55f);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    engine->advance(0.6f);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f);
    EXPECT_EQ(second->getOpacity(), 255);
}

}  // namespace
