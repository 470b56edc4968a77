// The bag scene through the shell: its tabs, the detail panel by kind of entry, the selection
// across tabs and sales, the fragments' order, and the actions of the detail buttons.
#include "Classes/bag/BagListView.h"

#include <gtest/gtest.h>

#include "Classes/bag/BagPopups.h"
#include "Classes/bag/CharacterListForUseExpPopBox.h"
#include "Classes/bag/ItemSellPopbox.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "tests/Classes/bag/BagScreenTest.h"

namespace bagtest {
namespace {

using eng::ui::Helper;
using Kind = tw::Kro::KroPlayerItemType;
using Use = tw::Kro::KroGameServerUseItemCommand;

class BagListViewTest : public BagScreenTest {
  protected:
    // Items 201 (experience), 209 (use only), 205 (sell only); a hero fragment; equipment
    // fragments of qualities 1, 2, 1, 3 in that bag order.
    void fill() {
        // These calls set the bag's order, which the tests rely on: the items tab lists 201, 209,
        // 205, as added and not by id, so its cells 0, 1 and 2 are these three. Fill the bag
        // before openBag(), so that the scene finds the entries when it opens.
        put(201, Kind::KroPlayerItemTypeItem, 3);
        put(209, Kind::KroPlayerItemTypeItem, 1);
        put(205, Kind::KroPlayerItemTypeItem, 5);
        put(1, Kind::KroPlayerItemTypeHeroFragment, 4);  // the first hero's, by its id
        // Added as 113, 119, 114, 125 with qualities 1, 2, 1, 3, so neither bag order nor id order
        // matches the sorted tab, and the two of quality 1 show how a tie is settled.
        for (uint32_t id : {113u, 119u, 114u, 125u}) put(id, Kind::KroPlayerItemTypeEquipmentFragment, 2);
    }
    // Reads the view's list, not the grid, so that a wrong order can be told apart from wrongly
    // built cells.
    std::vector<uint32_t> ids(BagListView* view) {
        std::vector<uint32_t> out;
        for (const auto& e : view->getList()) out.push_back(e->getItemId());
        return out;
    }
    eng::Node* panel(BagListView* view) { return Helper::seekNodeByName(view, "Image_4"); }
    // The search starts at the detail panel, so a node of the same name elsewhere in the scene
    // cannot answer for it. A name that is not found counts as hidden.
    bool shown(BagListView* view, const std::string& name) {
        eng::Node* n = Helper::seekNodeByName(panel(view), name);
        return n && n->isVisible();
    }
    // The touch goes to the cell's first child, not to the cell itself. A failed ASSERT here
    // leaves only this helper and the calling test runs on, so callers check the selection or the
    // panel afterwards.
    void pick(BagListView* view, long index) {
        eng::ui::Widget* c = cell(view, index);
        ASSERT_TRUE(c && !c->getChildren().empty());
        ASSERT_TRUE(tapNode(c->getChildren().front())) << "the icon takes the touch";
        engine->step(1);
    }
};

TEST_F(BagListViewTest, AnEmptyBagShowsAnEmptyGridAndNoPanel) {
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getRechargeSystemName(), "背包系统");
    EXPECT_EQ(view->getTab(), BagRules::TabItems);
    EXPECT_TRUE(view->getGrid()->getItems().empty());
    EXPECT_EQ(view->getSelected(), nullptr);
    EXPECT_FALSE(panel(view)->isVisible());
}

// The list follows the open tab while the selection is kept apart from it: entry 201 stays in the
// panel even when the open tab does not list it.
TEST_F(BagListViewTest, TabsListTheirEntriesAndTheSelectionSurvivesASwitch) {
    fill();
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ids(view), (std::vector<uint32_t>{201, 209, 205}));
    EXPECT_EQ(view->getGrid()->getItems().size(), 3u);
    ASSERT_NE(view->getSelected(), nullptr);
    EXPECT_EQ(view->getSelected()->getItemId(), 201u) << "the first entry is selected";
    EXPECT_EQ(text(panel(view), "Label_name"), "小经验丹");
    // This label carries the held count, 3 as put by fill().
    EXPECT_EQ(text(panel(view), "BitmapLabel_23"), "3");
    EXPECT_EQ(text(panel(view), "BitmapLabel_5"), "10");

    ASSERT_TRUE(tap("Button_9_1"));
    EXPECT_EQ(view->getTab(), BagRules::TabHeroFragments);
    EXPECT_EQ(ids(view), (std::vector<uint32_t>{1}));
    EXPECT_TRUE(panel(view)->isVisible());
    EXPECT_EQ(text(panel(view), "Label_name"), "小经验丹") << "the selection stays while the bag holds it";

    ASSERT_TRUE(tap("Button_9_2"));
    EXPECT_TRUE(view->getList().empty()) << "no equipment held";
    EXPECT_TRUE(view->getGrid()->getItems().empty());

    // The open tab's button takes no touch.
    EXPECT_FALSE(tap("Button_9_2"));
    EXPECT_EQ(view->getTab(), BagRules::TabEquipment);
}

// The tab lists qualities 3, 2, 1, 1. Entries 113 and 114 tie, and 113 stays first because it was
// added first.
TEST_F(BagListViewTest, EquipmentFragmentsOfHigherQualityComeFirst) {
    fill();
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tap("Button_9_3"));
    engine->step(3);
    EXPECT_EQ(ids(view), (std::vector<uint32_t>{125, 119, 113, 114}));
    ASSERT_EQ(view->getGrid()->getItems().size(), 4u);
    // Picking through the cell shows that cell indexes and list indexes still agree after the
    // sort.
    pick(view, 0);
    ASSERT_NE(view->getSelected(), nullptr);
    EXPECT_EQ(view->getSelected()->getItemId(), 125u) << "cell 0 is the first entry";
}

TEST_F(BagListViewTest, TheDetailButtonsFollowTheEntry) {
    fill();
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    // The cell is an index into the tab's list, so the rows depend on the order in fill(): on tab
    // 0, cell 1 is 209 and cell 2 is 205.
    struct Case {
        int tab;
        long cell;
        bool left, center, right;
        const char* caption;  // shown on the right button
    } cases[] = {
        {0, 0, true, false, true, "Image_use"},      // experience
        {0, 1, false, true, false, nullptr},         // use only
        {0, 2, false, true, false, nullptr},         // sell only
        {1, 0, true, false, true, "Image_detail"},   // hero fragment
        {3, 0, true, false, true, "Image_hecheng"},  // equipment fragment
    };
    for (const Case& c : cases) {
        // The open tab's button takes no touch, so tapping it again would fail the assertion. The
        // three rows of tab 0 therefore run without a tap.
        if (view->getTab() != c.tab) {
            ASSERT_TRUE(tap(BagRules::kTabNames[c.tab]));
        }
        engine->step(2);
        pick(view, c.cell);
        // Names the failing row in the messages, for example "3/0" for tab 3, cell 0.
        const std::string at = std::to_string(c.tab) + "/" + std::to_string(c.cell);
        EXPECT_EQ(shown(view, "Button_left"), c.left) << at;
        EXPECT_EQ(shown(view, "Button_center"), c.center) << at;
        EXPECT_EQ(shown(view, "Button_right"), c.right) << at;
        // Exactly the expected caption may show, so the other two are checked as hidden. Rows
        // without a right button have a null caption, and the test on c.right keeps that null from
        // being compared with a string.
        for (const char* caption : {"Image_use", "Image_detail", "Image_hecheng"})
            if (c.right) {
                EXPECT_EQ(shown(view, caption), c.caption == std::string(caption)) << at << " " << caption;
            }
    }
}

TEST_F(BagListViewTest, AUseOnlyItemIsUsedAtOnceAndASellableOneOpensTheSale) {
    fill();
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    auto* caption = Helper::seekByName<eng::ui::ImageView*>(panel(view), "Image_26");
    ASSERT_NE(caption, nullptr);
    // Taken before the use-only entry is picked, because that pick swaps the texture and the later
    // comparison needs the one from the layout.
    const std::string layoutCaption = caption->getTextureFile();
    pick(view, 1);
    EXPECT_EQ(caption->getTextureFile(), "common/use.png");
    ASSERT_TRUE(tap("Image_4/Button_center"));
    // sent() returns what has been recorded since the test began, so the count of 1 checked again
    // at the end means that opening the sale added no use command.
    const std::vector<Use*> uses = sent<Use>();
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]->usage, Use::UsageUse);
    EXPECT_EQ(uses[0]->itemId, 209u);
    EXPECT_EQ(uses[0]->count, 1u);
    EXPECT_EQ(popup<ItemSellPopbox>(), nullptr);
    // The test supplies no answer to the use request, so the waiting state is ended by hand before
    // the next taps.
    app->showWaiting(false, 1.0f);

    // Cell 2 is entry 205, held 5 times, which is where the sale's maximum of 5 comes from.
    pick(view, 2);
    EXPECT_EQ(caption->getTextureFile(), layoutCaption) << "the layout's sell caption is back";
    ASSERT_TRUE(tap("Image_4/Button_center"));
    ItemSellPopbox* sale = standing<ItemSellPopbox>();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->getCount().maximum(), 5u);
    EXPECT_EQ(sent<Use>().size(), 1u) << "opening the sale sends nothing";
}

TEST_F(BagListViewTest, TheRightButtonOpensTheEntrysPopup) {
    fill();
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    // No pick is needed: the first entry, experience item 201, is selected when the scene opens.
    ASSERT_TRUE(tap("Image_4/Button_right"));
    CharacterListForUseExpPopBox* feed = standing<CharacterListForUseExpPopBox>();
    ASSERT_NE(feed, nullptr) << "experience items feed heroes";
    ASSERT_TRUE(tapNode(Helper::seekNodeByName(feed, "Button_back")));
    runUntil([&] { return popup<CharacterListForUseExpPopBox>() == nullptr; }, 120);

    struct Case {
        int tab;
        uint32_t main, id;
        GameApp::PopupKind kind;
    } cases[] = {
        {1, Kind::KroPlayerItemTypeHeroFragment, 1, GameApp::PopupItemDetail},
        {3, Kind::KroPlayerItemTypeEquipmentFragment, 125, GameApp::PopupEquipMerge},
    };
    for (const Case& c : cases) {
        // Removes the previous row's probe popup and forgets it, so that the count of 1 below
        // stands for this row's tap alone.
        for (const auto& probe : probes) probe->removeFromParent();
        probes.clear();
        // Switches the tab by a direct call, not by a tap on its button.
        view->selectType(c.tab);
        engine->step(2);
        pick(view, 0);
        ASSERT_TRUE(view->getSelected());
        ASSERT_TRUE(tap("Image_4/Button_right"));
        ASSERT_EQ(probes.size(), 1u) << c.tab;
        EXPECT_EQ(probes[0]->m_kind, c.kind);
        // One int argument carries both the main type and the id, and each is unpacked on its own.
        // In the second row the id is 125 because quality 3 sorts to cell 0.
        EXPECT_EQ(BagPopups::mainTypeOf(probes[0]->m_arg), c.main);
        EXPECT_EQ(BagPopups::idOf(probes[0]->m_arg), c.id);
    }
}

TEST_F(BagListViewTest, ASaleKeepsTheScrollAndThePanelFollowsTheCount) {
    // Enough entries to scroll: every item row of the table.
    for (uint32_t id = 201; id <= 220; ++id) put(id, Kind::KroPlayerItemTypeItem, 5);
    BagListView* view = openBag();
    ASSERT_NE(view, nullptr);
    engine->step(5);
    // Ids 201 to 220 make 20 entries, and their cells must be built before the grid is scrolled.
    ASSERT_EQ(view->getBuiltCells(), 20);
    FTableView* grid = view->getGrid();
    const eng::Vec2 top = grid->getInnerContainerPosition();
    grid->jumpToPercentVertical(50);
    const eng::Vec2 scrolled = grid->getInnerContainerPosition();
    // Without real scrolling both positions would be equal and the check after the rebuild would
    // pass without proving anything.
    ASSERT_NE(scrolled.y, top.y) << "the grid must scroll for this test";
    ItemValue* selected = view->getSelected();
    ASSERT_NE(selected, nullptr);

    // The count is changed on the entry itself, and the view learns of it through the change code
    // that bagChanged() sends.
    selected->m_count = 2;
    bagChanged();
    engine->step(5);
    EXPECT_EQ(grid->getInnerContainerPosition().y, scrolled.y) << "the grid is rebuilt where it stood";
    EXPECT_TRUE(panel(view)->isVisible());
    EXPECT_EQ(text(panel(view), "BitmapLabel_23"), "2");

    selected->m_count = 0;
    // The entry leaves the held list before the change is announced, so the view finds the bag
    // without it.
    bag->removeItem(selected);
    bagChanged();
    EXPECT_FALSE(panel(view)->isVisible()) << "a stack sold whole hides the panel";
    EXPECT_EQ(view->getSelected(), selected) << "the selection is kept for when the entry comes back";
    // put() looks the entry up by id and type, which still works after its removal from the held
    // list, and adds it again with a count of 1.
    put(selected->getItemId(), Kind::KroPlayerItemTypeItem, 1);
    bagChanged();
    EXPECT_TRUE(panel(view)->isVisible());
    EXPECT_EQ(text(panel(view), "BitmapLabel_23"), "1");
}

}  // namespace
}  // namespace bagtest
