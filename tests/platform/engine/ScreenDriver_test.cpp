#include <gtest/gtest-spi.h>

#include <string>

#include "platform/engine/eng.h"
#include "platform/engine/test/ScreenTest.h"
#include "tests/support/TempDir.h"

namespace eng {
namespace {

// A shop popup over the screen: a list of four goods (taller than its window) and a small grid.
class ScreenDriverTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        FileUtils::getInstance()->addSearchPath(ENG_TEST_LAYOUTS);
        root = loadScreen("shop_cases.csb");
        ASSERT_NE(root, nullptr);
    }
    Node* root = nullptr;
};

TEST_F(ScreenDriverTest, PathsReachRowsAndSayWhereTheyStopped) {
    struct Case {
        const char* path;
        const char* found;  // the text or name at the end, or the error
    };
    const Case cases[] = {
        {"popup_shop/list/1/txt_name", "蓝药水"},
        {"list/3/txt_name", "金币袋"},
        {"list/0/btn_buy", "购买"},
        {"btn_close", "关闭"},
        // Reading order of a grid: top row left to right, then the next row.
        {"grid/0", "cell_a"},
        {"grid/1", "cell_c"},
        {"grid/2", "cell_d"},
        // Past a node that is no list, a row of the first list below it (one made in code has no name).
        {"popup_shop/1/txt_name", "蓝药水"},
        {"popup_shop/4", "no row 4 in \"list\" (4 rows)"},
        {"popup_shop/list/4/btn_buy", "no row 4 in \"list\" (4 rows)"},
        {"popup_shop/txt_gold", "no node named \"txt_gold\" in \"popup_shop\""},
        {"txt_gold/0", "\"txt_gold\" is a Text, not a list"},
        {"list/2/btn_sell", "no node named \"btn_sell\" in \"list/2\""},
        {"popup_shop//list", "the path \"popup_shop//list\" has an empty step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::Found f = screen->resolve(c.path);
        std::string got = f.error;
        if (f && (!test::ScreenDriver::textOf(f.node, &got) || got.empty())) got = f.node->getName();
        EXPECT_EQ(got, c.found);
    }
}

TEST_F(ScreenDriverTest, ANameTakesTheNodeThatShowsBeforeAHiddenOneAndAHiddenOneWhenNoneShows) {
    // Two maps from one layout, the first kept hidden behind the second; inside the hidden one
    // two slots, the first of them hidden too.
    Node* maps = Node::create();
    maps->setName("maps");
    root->addChild(maps);
    auto add = [](Node* parent, const char* name, int tag, bool visible) {
        Node* n = Node::create();
        n->setName(name);
        n->setTag(tag);
        n->setVisible(visible);
        parent->addChild(n);
        return n;
    };
    Node* normal = add(maps, "normal", 10, false);
    add(normal, "level_01", 1, true);
    add(normal, "only_normal", 3, true);
    add(normal, "slot", 4, false);
    add(normal, "slot", 5, true);
    Node* elite = add(maps, "elite", 20, true);
    add(elite, "level_01", 2, true);
    struct Case {
        const char* path;
        int tag;
    };
    const Case cases[] = {
        {"level_01", 2},
        {"maps/level_01", 2},
        {"elite/level_01", 2},
        // Below a hidden node what shows there counts.
        {"normal/level_01", 1},
        {"normal/slot", 5},
        // Hidden, but the only one of its name.
        {"only_normal", 3},
        {"slot", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Node* n = find(c.path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getTag(), c.tag);
    }
    EXPECT_TRUE(screen->isShown("level_01"));
    EXPECT_FALSE(screen->isShown("only_normal"));
}

TEST_F(ScreenDriverTest, ACountAfterANamePicksAmongTheNodesOfThatNameInTheOrderANameIsLookedUp) {
    // A grid of hero cells with one name, the first hidden, and a node whose name holds a "#".
    Node* grid = Node::create();
    grid->setName("heroes");
    root->addChild(grid);
    for (int tag = 1; tag <= 3; ++tag) {
        Node* cell = Node::create();
        cell->setName("cell");
        cell->setTag(tag);
        cell->setVisible(tag != 1);
        grid->addChild(cell);
    }
    Node* odd = Node::create();
    odd->setName("tag#a");
    odd->setTag(9);
    grid->addChild(odd);
    struct Case {
        const char* path;
        int tag;  // 0: no node, with this error
        const char* error;
    };
    const Case cases[] = {
        {"cell#0", 2, ""},
        {"heroes/cell#1", 3, ""},
        // A hidden one comes after every one that shows.
        {"heroes/cell#2", 1, ""},
        {"heroes/cell#3", 0, "no node \"cell#3\" in \"heroes\" (3 nodes named \"cell\")"},
        {"heroes/nobody#0", 0, "no node \"nobody#0\" in \"heroes\" (0 nodes named \"nobody\")"},
        // No count after the "#": a plain name.
        {"heroes/tag#a", 9, ""},
        {"heroes/cell#", 0, "no node named \"cell#\" in \"heroes\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::Found f = screen->resolve(c.path);
        if (c.tag == 0) {
            EXPECT_FALSE(f);
            EXPECT_EQ(f.error, c.error);
            continue;
        }
        ASSERT_TRUE(f) << f.error;
        EXPECT_EQ(f.node->getTag(), c.tag);
    }
}

TEST_F(ScreenDriverTest, TypedLookUpFailsOnAnotherTypeOrAMiss) {
    EXPECT_NE(find<ui::Text*>("txt_gold"), nullptr);
    ui::Button* wrong = nullptr;
    EXPECT_NONFATAL_FAILURE(wrong = find<ui::Button*>("txt_gold"), "\"txt_gold\" is a Text, not a Button");
    EXPECT_EQ(wrong, nullptr);
    EXPECT_NONFATAL_FAILURE(find<ui::Button*>("list/9"), "no row 9 in \"list\" (4 rows)");
    // The untyped look-up only answers.
    EXPECT_EQ(find("btn_nowhere"), nullptr);
}

TEST_F(ScreenDriverTest, ARowTapScrollsTheRowIntoViewFirst) {
    std::string bought;
    auto* list = find<ui::ListView*>("list");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 4; ++i) {
        auto* buy = ui::Helper::seekByName<ui::Button*>(list->getItem(i), "btn_buy");
        ASSERT_NE(buy, nullptr);
        buy->addClickEventListener([&bought, i](Ref*) { bought += std::to_string(i); });
    }
    // The last row lies below the list's window: a touch at its button hits the popup behind.
    Node* lastBuy = ui::Helper::seekNodeByName(list->getItem(3), "btn_buy");
    test::TapResult hidden = engine->tapNode(lastBuy);
    EXPECT_EQ(hidden.taker(), find("popup_shop"));
    EXPECT_EQ(bought, "");

    EXPECT_TRUE(tap("popup_shop/list/3/btn_buy"));
    EXPECT_EQ(bought, "3");
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 100.0f);
    // Back to the first row: the list scrolls up again.
    EXPECT_TRUE(tap("list/0/btn_buy"));
    EXPECT_EQ(bought, "30");
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 0.0f);

    // A grid cell below the window, by its row number.
    test::TapResult cell = tapResult("grid/2");
    EXPECT_EQ(cell.taker(), find("cell_d")) << cell.report;
    // Out of range: nothing is tapped and the failure says why.
    ::testing::AssertionResult none = tap("list/7/btn_buy");
    EXPECT_FALSE(none);
    EXPECT_STREQ(none.message(), "no row 7 in \"list\" (4 rows)");
}

TEST_F(ScreenDriverTest, TheTreeMatchesItsGoldenAndAMismatchWritesTheNewTextBeside) {
    test::DumpOptions options;
    options.hidden = true;
    options.internals = false;
    const std::string dump = engine->dumpTree(find("popup_shop"), options);
    EXPECT_TRUE(matchesGolden(std::string(ENG_TEST_GOLDEN) + "/shop_cases.txt", dump));

    tw::test::TempDir dir;
    const std::string golden = dir / "shop.txt";
    tw::test::TempDir::WriteFile(golden, dump);
    find<ui::Button*>("list/2/btn_buy")->setTitleText("售罄");
    const std::string changed = engine->dumpTree(find("popup_shop"), options);
    ::testing::AssertionResult r = matchesGolden(golden, changed);
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("differs at line 11:\n  expected: "), std::string::npos)
        << r.message();
    EXPECT_NE(std::string(r.message()).find("\"售罄\""), std::string::npos) << r.message();
    EXPECT_EQ(tw::test::TempDir::ReadFile(golden), dump);  // the old text stays
    EXPECT_EQ(tw::test::TempDir::ReadFile(golden + ".new"), changed);
    // Once it matches again the leftover goes.
    EXPECT_TRUE(matchesGolden(golden, dump));
    EXPECT_FALSE(tw::test::TempDir::Exists(golden + ".new"));
    EXPECT_FALSE(matchesGolden(dir / "missing.txt", dump));
    EXPECT_EQ(tw::test::TempDir::ReadFile(dir / "missing.txt.new"), dump);
}

TEST_F(ScreenDriverTest, TheDumpHidesHiddenNodesAndWidgetPartsOnRequest) {
    const std::string plain = engine->dumpTree(find("popup_shop"));
    EXPECT_EQ(plain.find("btn_close"), std::string::npos);
    // A button's renderers and its title label are there.
    EXPECT_NE(plain.find("Sprite pos=(50,30) size=(0,0) z=-2\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Text pos=(50,30) size=(40,20) z=-1 \"购买\"\n"), std::string::npos) << plain;
    test::DumpOptions options;
    options.hidden = true;
    options.internals = false;
    const std::string full = engine->dumpTree(find("popup_shop"), options);
    EXPECT_NE(full.find("\"btn_close\""), std::string::npos);
    EXPECT_NE(full.find(" hidden\n"), std::string::npos);
    EXPECT_EQ(full.find("Sprite"), std::string::npos) << full;
    EXPECT_EQ(full.find("Text pos="), std::string::npos) << full;
}

}  // namespace
}  // namespace eng
