// The equipment loading popup over hero 1 of the sample world: its first slot takes piece 101
// (no fragment form), its third piece 103; the bag's counts as each case sets them.
#include "Classes/equip/EquipLoadPopBox.h"

#include <gtest/gtest.h>

#include "Classes/equip/EquipTipBox.h"
#include "Classes/equip/ItemGetPopBox.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "tests/Classes/equip/EquipScreenTest.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;
constexpr uint32_t kHero = 1;

class EquipLoadPopBoxTest : public equiptest::EquipScreenTest {
  protected:
    // Opens the popup the way the game does, with hero and slot packed into one number: hero 1 and
    // slot 2 make 12. If the factory gives nothing or another popup, the cast passes null on.
    EquipLoadPopBox* open(unsigned slot) {
        PopBox* box =
            GameAppScreens::createPopup(GameApp::PopupEquipLoading, static_cast<int>(kHero) * 10 + slot);
        return show(dynamic_cast<EquipLoadPopBox*>(box));
    }
    // A path that is not found gives a default colour instead of a crash.
    eng::Color3B colourOf(const std::string& path) {
        eng::Node* n = find(path);
        return n ? n->getColor() : eng::Color3B();
    }
};

// Two separate rules are crossed here. The count is red whenever none is held, even if the slot is
// already filled. The image looks at the slot first and at the bag only when the slot is empty, so
// a worn piece shows Image_ok for 0 and for 3 held.
TEST_F(EquipLoadPopBoxTest, TheHeldCountAndStateImageFollowTheBagAndTheSlot) {
    struct Case {
        int worn;       // slots worn from the first
        uint32_t held;  // pieces 101 in the bag
        const char* image;
        bool red;
    };
    const Case cases[] = {
        {0, 0, "Image_get", true},
        {0, 2, "Image_equip", false},
        {1, 0, "Image_ok", true},
        {1, 3, "Image_ok", false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(own(kHero, 9, 0, 1, c.worn), nullptr);
        hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece, c.held);
        EquipLoadPopBox* box = open(0);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf("EquipLoadPopBox/BitmapLabel_9"), std::to_string(c.held)) << c.held;
        EXPECT_EQ(colourOf("EquipLoadPopBox/BitmapLabel_9") == eng::Color3B(255, 0, 0), c.red) << c.held;
        // All three images are checked each time, so exactly the expected one may be visible.
        for (const char* image : {"Image_equip", "Image_get", "Image_ok"})
            EXPECT_EQ(isShown(std::string("EquipLoadPopBox/") + image), std::string(image) == c.image)
                << image << " worn " << c.worn << " held " << c.held;
        // The popup must be gone before the next case, which looks its nodes up by the same paths.
        box->close(true);
        engine->step(2);
    }
}

TEST_F(EquipLoadPopBoxTest, TheBagChangingWhileOpenRefreshesCountColourAndImage) {
    ASSERT_NE(own(kHero, 9, 0, 1, 0), nullptr);
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece, 0);
    ASSERT_NE(open(0), nullptr);
    EXPECT_TRUE(isShown("EquipLoadPopBox/Image_get"));
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece, 1);
    // The popup stays open: count, colour and image must all follow from this notice, without
    // opening it again.
    tellBagChanged();
    EXPECT_EQ(textOf("EquipLoadPopBox/BitmapLabel_9"), "1");
    EXPECT_NE(colourOf("EquipLoadPopBox/BitmapLabel_9"), eng::Color3B(255, 0, 0));
    EXPECT_TRUE(isShown("EquipLoadPopBox/Image_equip"));
    EXPECT_FALSE(isShown("EquipLoadPopBox/Image_get"));
}

// The stored level is one below the shown one, so stored 9 is level 10: enough for a need of 10,
// too low for 11. Stored 0 is level 1. Comparing the stored number directly would turn the two
// equal cases red.
TEST_F(EquipLoadPopBoxTest, TheRequiredLevelIsComparedWithTheLevelAsShown) {
    struct Case {
        unsigned storedLevel;  // shown plus one
        uint32_t need;
        bool red;
    };
    const Case cases[] = {{9, 10, false}, {9, 11, true}, {0, 1, false}, {0, 2, true}};
    for (const Case& c : cases) {
        CharacterItem* hero = own(kHero, c.storedLevel, 0, 1, 0);
        ASSERT_NE(hero, nullptr);
        // The slot has an entry for its piece even though nothing is worn, which is where the
        // popup finds the needed level.
        auto* piece = dynamic_cast<EquipItem*>(hero->m_wornItems[0]->getItem());
        ASSERT_NE(piece, nullptr);
        // This has to be set before the popup opens below, because the texts and colours are
        // checked straight after.
        piece->m_levelNeed = c.need;
        EquipLoadPopBox* box = open(0);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf("EquipLoadPopBox/Label_need_lv"), std::to_string(c.need));
        for (const char* name : {"Label_11_0", "Label_11", "Label_need_lv"})
            EXPECT_EQ(colourOf(std::string("EquipLoadPopBox/") + name) == eng::Color3B(255, 0, 0), c.red)
                << name << " level " << c.storedLevel + 1 << " needs " << c.need;
        box->close(true);
        engine->step(2);
    }
}

TEST_F(EquipLoadPopBoxTest, HeldPutsItOnAndTheAnswerClosesAndTellsTheSlot) {
    ASSERT_NE(own(kHero, 9, 0, 1, 0), nullptr);
    // The third slot takes the third piece, 103, so slot 0 cannot pass for the right answer by
    // accident.
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece + 2, 1);
    EquipLoadPopBox* box = open(2);
    ASSERT_NE(box, nullptr);
    // Starts at -1 because 0 is a real slot number.
    int told = -1;
    box->onEquipped = [&told](unsigned slot) { told = static_cast<int>(slot); };
    EXPECT_TRUE(tap("EquipLoadPopBox/Button_equip"));
    // The tap only sends the request. The popup closes and calls back when the matching answer
    // arrives, not before.
    EXPECT_EQ(sent(tw::Kro::EQUIP_CHAR_REQ), 1);
    answer(tw::Kro::KroNetworkServiceEvent::EventTypeForgeEquip);
    engine->step(2);
    EXPECT_EQ(told, -1) << "another answer leaves it open";
    answer(tw::Kro::KroNetworkServiceEvent::EventTypeEquipChar);
    // The callback may come some time after the answer, so the test runs on until it has, within
    // the limit.
    runUntil([&told] { return told >= 0; }, 120);
    EXPECT_EQ(told, 2);
}

// The same button does different things by state: on a worn piece it closes the popup, and with
// nothing worn or held it leads to the sources. Neither sends an equip request.
TEST_F(EquipLoadPopBoxTest, WornOnlyClosesAndNothingHeldLeadsToWhereToGetIt) {
    ASSERT_NE(own(kHero, 9, 0, 1, 1), nullptr);
    EquipLoadPopBox* box = open(0);
    ASSERT_NE(box, nullptr);
    bool told = false;
    box->onEquipped = [&told](unsigned) { told = true; };
    EXPECT_TRUE(tap("EquipLoadPopBox/Button_equip"));
    runUntil([this] { return shown<EquipLoadPopBox>() == nullptr; }, 120);
    EXPECT_EQ(shown<EquipLoadPopBox>(), nullptr);
    EXPECT_EQ(sent(tw::Kro::EQUIP_CHAR_REQ), 0);
    EXPECT_FALSE(told) << "closing a worn piece is no equip";

    // Piece 101 comes whole: its sources. Hero 1's third-grade first piece (113) has fragments.
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece, 0);
    // The hero is set up again with no slot worn; otherwise the tap would just close the popup as
    // above.
    ASSERT_NE(own(kHero, 9, 0, 1, 0), nullptr);
    ASSERT_NE(open(0), nullptr);
    EXPECT_TRUE(tap("EquipLoadPopBox/Button_equip"));
    engine->step(2);
    ItemGetPopBox* sources = shown<ItemGetPopBox>();
    ASSERT_NE(sources, nullptr);
    // The sources must be those of the missing piece itself, since 101 has no fragment form to
    // lead to instead.
    EXPECT_EQ(sources->getEntry()->getItemId(), kFirstPiece);
    EXPECT_EQ(sent(tw::Kro::EQUIP_CHAR_REQ), 0);
}

TEST_F(EquipLoadPopBoxTest, EquipmentWithAFragmentFormOpensTheMergeTip) {
    CharacterItem* hero = own(kHero, 9, 0, 1, 0);
    ASSERT_NE(hero, nullptr);
    // Piece 113 is put into the first slot by hand. The count of 0 leaves the slot unfilled, as a
    // worn piece would only close the popup.
    tw::Ref<ItemValue> piece = ItemValue::createByType(Kind::KroPlayerItemTypeEquipment, 113);
    ASSERT_TRUE(piece);
    piece->m_count = 0;
    hero->m_wornItems[0] = piece;
    hold(Kind::KroPlayerItemTypeEquipment, 113, 0);
    // Equipment and fragment share the id 113 and differ by kind alone. With no whole piece and
    // one fragment in the bag, the tap leads to the merge tip and not to the sources.
    hold(Kind::KroPlayerItemTypeEquipmentFragment, 113, 1);
    ASSERT_NE(open(0), nullptr);
    EXPECT_TRUE(tap("EquipLoadPopBox/Button_equip"));
    engine->step(2);
    EquipTipBox* tip = shown<EquipTipBox>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getEquipment()->getItemId(), 113u);
}

TEST_F(EquipLoadPopBoxTest, AnEmptySlotBuildsNothingButStands) {
    CharacterItem* hero = own(kHero, 9, 0, 1, 0);
    ASSERT_NE(hero, nullptr);
    // A slot without an entry still gives a popup, so callers get a valid pointer, but the window
    // inside it is not built.
    hero->m_wornItems[4] = nullptr;
    EquipLoadPopBox* box = EquipLoadPopBox::create(hero, 4);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChildByName("equipwindows"), nullptr);
    // The packed number is 17, hero 1 and slot 7. Slots run from 0 to 5, and the factory answers
    // null beyond them.
    EXPECT_EQ(GameAppScreens::createPopup(GameApp::PopupEquipLoading, static_cast<int>(kHero) * 10 + 7),
              nullptr)
        << "a slot past the sixth";
}

}  // namespace
