// The equipment tip over the sample world: piece 113 merges from ten fragments 113 that drop in
// stages 13 and 1013; piece 101 has no fragment form.
#include "Classes/equip/EquipTipBox.h"

#include <gtest/gtest.h>

#include "Classes/bag/BagPopups.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "platform/engine/armature/Armature.h"
#include "tests/Classes/equip/EquipScreenTest.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;
// The popup is driven as a player would: set the bag counts, open it on an entry, tap nodes by
// path, then check labels, toasts and the requests sent. No server runs here, so a test plays that
// part itself, first dispatching the forge answer, then changing the counts and announcing the bag
// change. The fragment and the piece it merges into share this id, so the item kind alone tells
// them apart.
constexpr uint32_t kMerged = 113;

class EquipTipBoxTest : public equiptest::EquipScreenTest {
  protected:
    // A null from create is reported as a failure by show, which is why the null-entry case calls
    // create directly.
    EquipTipBox* openFor(ItemValue* entry) { return show(EquipTipBox::create(entry)); }
    // Takes the kind first while getItemById takes the id first. Both are plain integers, so a
    // swapped call would still compile.
    ItemValue* entry(uint32_t kind, uint32_t id) { return bag->getItemById(id, kind); }
};

TEST_F(EquipTipBoxTest, MissingFragmentsToastAndSendNothing) {
    // The count is set before opening because the popup takes its own copy of the fragment.
    hold(Kind::KroPlayerItemTypeEquipmentFragment, kMerged, 0);
    EquipTipBox* box = openFor(entry(Kind::KroPlayerItemTypeEquipment, kMerged));
    ASSERT_NE(box, nullptr);
    // Having a fragment form is what selects the merge view; holding none of the fragments does
    // not change it.
    EXPECT_EQ(box->getDisplay(), EquipTipBox::FlagMerge);
    EXPECT_TRUE(isShown("EquipTipBox/frame_hecheng"));
    EXPECT_FALSE(isShown("EquipTipBox/frame_sphd"));
    EXPECT_EQ(textOf("EquipTipBox/frame_hecheng/BitmapLabel_chipnum"), "0/10");
    EXPECT_TRUE(tap("EquipTipBox/frame_hecheng/Button_hecheng"));
    EXPECT_EQ(latestToast(), "[玄钢拳套碎片]碎片不足");
    // The popup checks the count itself, so a short merge ends at the toast.
    EXPECT_EQ(sent(tw::Kro::FORGE_EQUIP_REQ), 0);
}

TEST_F(EquipTipBoxTest, ExactlyEnoughMergesAndTheAnswerNamesTheOpenedEntry) {
    // Ten held against ten needed is the lower edge of what may merge.
    hold(Kind::KroPlayerItemTypeEquipmentFragment, kMerged, 10);
    // Opened from the fragment: the toast names the fragment, the effect plays under the piece.
    ItemValue* fragment = entry(Kind::KroPlayerItemTypeEquipmentFragment, kMerged);
    EquipTipBox* box = openFor(fragment);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf("EquipTipBox/frame_hecheng/BitmapLabel_chipnum"), "10/10");
    EXPECT_TRUE(tap("EquipTipBox/frame_hecheng/Button_hecheng"));
    EXPECT_EQ(sent(tw::Kro::FORGE_EQUIP_REQ), 1);
    answer(tw::Kro::KroNetworkServiceEvent::EventTypeForgeEquip);
    EXPECT_EQ(latestToast(), "恭喜您，玄钢拳套碎片合成成功!");
    // The effect hangs on the piece's icon under tag 100. The cast gives null both for a missing
    // child and for a node of another type.
    auto* effect =
        dynamic_cast<eng::Armature*>(find("EquipTipBox/frame_hecheng/img_eqiupicon_03")->getChildByTag(100));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(textOf("EquipTipBox/frame_hecheng/BitmapLabel_chipnum"), "10/10") << "counts wait for the bag";

    // Plays the server's side of the merge: ten fragments go, one piece comes. hold writes the
    // counts silently, so the labels move when tellBagChanged dispatches its event.
    hold(Kind::KroPlayerItemTypeEquipmentFragment, kMerged, 0);
    hold(Kind::KroPlayerItemTypeEquipment, kMerged, 1);
    tellBagChanged();
    EXPECT_EQ(textOf("EquipTipBox/frame_hecheng/BitmapLabel_chipnum"), "0/10");
    EXPECT_EQ(textOf("EquipTipBox/BitmapLabel_eqnum"), "1");
    EXPECT_NE(box->getFragment(), fragment) << "the popup counts on its own copy";
}

TEST_F(EquipTipBoxTest, TheFragmentIconShowsTheDropStagesAndBackReturns) {
    hold(Kind::KroPlayerItemTypeEquipmentFragment, kMerged, 3);
    EquipTipBox* box = openFor(entry(Kind::KroPlayerItemTypeEquipment, kMerged));
    ASSERT_NE(box, nullptr);
    // Tapping the fragment's icon swaps the merge frame for the source frame inside the same
    // popup, and the back button reverses it.
    EXPECT_TRUE(tap("EquipTipBox/frame_hecheng/img_eqiupicon_02"));
    EXPECT_EQ(box->getDisplay(), EquipTipBox::FlagSources);
    EXPECT_TRUE(isShown("EquipTipBox/frame_sphd"));
    EXPECT_EQ(textOf("EquipTipBox/frame_sphd/BitmapLabel_num"), "3/10");
    EXPECT_EQ(textOf("EquipTipBox/frame_sphd/Label_chipname"), "玄钢拳套碎片");
    // Stage 13 and elite stage 1013 of the second chapter; the third source is empty.
    EXPECT_TRUE(isShown("EquipTipBox/frame_sphd/Button_tz_0"));
    EXPECT_EQ(textOf("EquipTipBox/frame_sphd/Button_tz_0/Label_name"), "第2章 第二章 风云再起");
    EXPECT_TRUE(isShown("EquipTipBox/frame_sphd/Button_tz_1"));
    EXPECT_TRUE(isShown("EquipTipBox/frame_sphd/Button_tz_1/Label_35")) << "the elite mark";
    EXPECT_FALSE(isShown("EquipTipBox/frame_sphd/Button_tz_0/Label_35"));
    EXPECT_FALSE(isShown("EquipTipBox/frame_sphd/Button_tz_2"));
    EXPECT_TRUE(tap("EquipTipBox/frame_sphd/Button_back"));
    EXPECT_EQ(box->getDisplay(), EquipTipBox::FlagMerge);
}

TEST_F(EquipTipBoxTest, EquipmentWithoutAFragmentFormOnlyShowsItself) {
    EquipTipBox* box = openFor(entry(Kind::KroPlayerItemTypeEquipment, kFirstPiece));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getFragment(), nullptr);
    // With nothing to merge, the popup starts in the source view, and the back button is hidden
    // because there is no merge view to return to.
    EXPECT_EQ(box->getDisplay(), EquipTipBox::FlagSources);
    EXPECT_FALSE(isShown("EquipTipBox/frame_sphd/Button_back"));
    for (const char* b : {"Button_tz_0", "Button_tz_1", "Button_tz_2"})
        EXPECT_FALSE(isShown(std::string("EquipTipBox/frame_sphd/") + b)) << b;
    // Called without show, which would count the expected null as a failure.
    EXPECT_EQ(EquipTipBox::create(nullptr), nullptr);
}

TEST_F(EquipTipBoxTest, TheMergeToastIsCutOnACharacterBoundary) {
    // "恭喜您，" and "合成成功!" take 25 bytes; the toast keeps at most 49.
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string han = "玄";  // three bytes
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += han;
    // The fixed text is 12 bytes before the name and 13 after. Nine Han characters make 12 + 27 +
    // 13 = 52 bytes; a cut at 49 would leave one byte of the last Han character, so the text stops
    // at 48. With 25 letters the total is 50, and dropping the one-byte "!" gives exactly 49.
    const Case cases[] = {
        {"短", "恭喜您，短合成成功!"},
        {std::string(24, 'a'), "恭喜您，" + std::string(24, 'a') + "合成成功!"},  // 49 bytes: whole
        {std::string(25, 'a'), "恭喜您，" + std::string(25, 'a') + "合成成功"},   // the "!" falls off
        {nine, "恭喜您，" + nine + "合成成"},  // 48 bytes, not a piece of the next character
    };
    for (const Case& c : cases) {
        // Each case sets its name before opening, so none depends on the name left by the case
        // before. The Ref keeps the clone alive for the whole case.
        tw::Ref<ItemValue> named = entry(Kind::KroPlayerItemTypeEquipmentFragment, kMerged)->clone();
        named->m_item->m_name = c.name;
        EquipTipBox* box = openFor(named.Get());
        ASSERT_NE(box, nullptr);
        // No tap is needed: the toast comes from the answer event, whether or not this popup sent
        // a request.
        answer(tw::Kro::KroNetworkServiceEvent::EventTypeForgeEquip);
        EXPECT_EQ(latestToast(), c.shown) << c.name;
        // Closed before the next round so that an old popup does not also react to the next answer
        // with its own toast.
        box->close(true);
        engine->advance(2.0f);  // the toast's time runs out
    }
}

TEST_F(EquipTipBoxTest, TheBagOpensItForAFragmentThroughItsPopupKind) {
    hold(Kind::KroPlayerItemTypeEquipmentFragment, kMerged, 4);
    ItemValue* fragment = entry(Kind::KroPlayerItemTypeEquipmentFragment, kMerged);
    // The bag passes its entry as an integer argument, and the registered screen turns it back
    // into an entry. An argument that matches none, such as -1 below, yields no popup.
    PopBox* box = GameAppScreens::createPopup(GameApp::PopupEquipMerge, BagPopups::argOf(fragment));
    auto* tip = dynamic_cast<EquipTipBox*>(box);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getFragment()->m_count, 4u);
    // Opened from a fragment, the popup still finds the piece it merges into.
    EXPECT_EQ(tip->getEquipment()->getItemId(), kMerged);
    EXPECT_EQ(GameAppScreens::createPopup(GameApp::PopupEquipMerge, -1), nullptr);
}

}  // namespace
