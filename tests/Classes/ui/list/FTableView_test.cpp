/*
 * Exercises FTableView, a scroll view that arranges its items in wrapping rows or columns. Adding
 * items or changing margin or size only marks the layout as dirty; the next engine frame, or a
 * direct refreshView, then places everything at once. Several tests therefore step the engine
 * before they read positions, and one counts layouts through the log. Vertical lists hang from the
 * top while y grows upwards, so the first item has the highest y and the last row sits at 0 once
 * the list fills the view. The remaining tests cover indexes, touch events, cloning and scrolling
 * to a cell.
 */
#include "Classes/ui/list/FTableView.h"

#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Layout;
using eng::ui::ScrollView;
using eng::ui::Widget;

// The zero anchor makes getPosition the item's lower left corner, which is what the expected
// positions mean.
Layout* item(float w, float h, bool touch = false) {
    Layout* l = Layout::create();
    l->setContentSize(Size(w, h));
    l->setAnchorPoint(Vec2::ZERO);
    l->setTouchEnabled(touch);
    return l;
}

// The table is not added to a scene, so no frame lays it out until a test does that or calls
// refreshView.
FTableView* table(float w, float h, ScrollView::Direction direction = ScrollView::Direction::VERTICAL) {
    FTableView* t = FTableView::create();
    t->setContentSize(Size(w, h));
    t->setDirection(direction);
    return t;
}

// Reads positions in item order, so they can be compared with the order of insertion.
std::vector<Vec2> positions(const FTableView* t) {
    std::vector<Vec2> out;
    for (Widget* w : t->getItems()) out.push_back(w->getPosition());
    return out;
}

// Counts the layouts through the debug line each one writes.
class FTableViewTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The count depends on the exact start of the table's debug line; if that text changes,
        // layouts stays at 0 and the frame test fails.
        eng::setLogSink([this](const std::string& line) {
            if (line.rfind("FTableView::updateInnerContainerSize = ", 0) == 0) ++layouts;
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed.
        eng::setLogSink(nullptr);
        EngineTest::TearDown();
    }
    int layouts = 0;
};

// One layout to check. Margin x is the gap between columns and y the gap between rows; expected
// lists the items in the order they were added, and inner is the size of the scrolled container.
struct LayoutCase {
    const char* name;
    ScrollView::Direction direction;
    Size view;
    Vec2 margin;
    std::vector<Size> items;
    std::vector<Vec2> expected;
    Size inner;
};

TEST_F(FTableViewTest, LaysItemsOutInRowsOrColumnsThatWrap) {
    const auto V = ScrollView::Direction::VERTICAL;
    const auto H = ScrollView::Direction::HORIZONTAL;
    const Size cell(100, 100);
    // An item wraps when it would pass the view: 200 + 10 + 200 + 10 + 200 = 620 is more than 600,
    // so the third starts a new row. With mixed heights the container counts the tallest of each
    // row, 60 + 30 = 90, and the upper row starts at 30, on top of the last. In the tall column
    // case x starts at 7 and the next column is at 7 + 50 + 7 = 64. The container never gets
    // smaller than the view in these cases.
    const std::vector<LayoutCase> cases = {
        // 200 + 200 + 200 = 600 does not pass the width: one row, hung from the top of the view.
        {"exact fill",
         V,
         Size(600, 100),
         Vec2(0, 0),
         {Size(200, 100), Size(200, 100), Size(200, 100)},
         {Vec2(0, 0), Vec2(200, 0), Vec2(400, 0)},
         Size(600, 100)},
        {"gap wraps the third",
         V,
         Size(600, 210),
         Vec2(10, 10),
         {Size(200, 100), Size(200, 100), Size(200, 100)},
         {Vec2(0, 110), Vec2(210, 110), Vec2(0, 0)},
         Size(600, 210)},
        // Rows of 3, 3 and 1, reversed so that the first row is on top.
        {"seven cells",
         V,
         Size(320, 320),
         Vec2(10, 10),
         std::vector<Size>(7, cell),
         {Vec2(0, 220), Vec2(110, 220), Vec2(220, 220), Vec2(0, 110), Vec2(110, 110), Vec2(220, 110),
          Vec2(0, 0)},
         Size(320, 320)},
        // The same in a taller view: pushed up by 180 so that the first row's top is at 500.
        {"seven cells, tall view",
         V,
         Size(320, 500),
         Vec2(10, 10),
         std::vector<Size>(7, cell),
         {Vec2(0, 400), Vec2(110, 400), Vec2(220, 400), Vec2(0, 290), Vec2(110, 290), Vec2(220, 290),
          Vec2(0, 180)},
         Size(320, 500)},
        // A view shorter than the list: the top row stands above the view until scrolled.
        {"scrolling list",
         V,
         Size(210, 100),
         Vec2(10, 10),
         std::vector<Size>(5, cell),
         {Vec2(0, 220), Vec2(110, 220), Vec2(0, 110), Vec2(110, 110), Vec2(0, 0)},
         Size(210, 320)},
        // A row's height is its first item's in the reversal.
        {"mixed heights",
         V,
         Size(200, 50),
         Vec2(0, 0),
         {Size(100, 40), Size(100, 60), Size(100, 30)},
         {Vec2(0, 30), Vec2(100, 30), Vec2(0, 0)},
         Size(200, 90)},
        {"columns",
         H,
         Size(100, 210),
         Vec2(10, 10),
         std::vector<Size>(5, cell),
         {Vec2(0, 0), Vec2(0, 110), Vec2(110, 0), Vec2(110, 110), Vec2(220, 0)},
         Size(320, 210)},
        // Taller than the view: a new column even for the first item, at x = gx; it fills it.
        {"tall first item",
         H,
         Size(300, 100),
         Vec2(7, 5),
         {Size(50, 150), Size(50, 40)},
         {Vec2(7, 0), Vec2(64, 0)},
         Size(300, 100)},
        {"no direction",
         ScrollView::Direction::NONE,
         Size(100, 100),
         Vec2(0, 0),
         {Size(50, 50), Size(50, 50)},
         {Vec2(1, 1), Vec2(1, 1)},
         Size(100, 100)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        FTableView* t = table(c.view.width, c.view.height, c.direction);
        t->setItemsMargin(c.margin);
        for (const Size& s : c.items) {
            Layout* l = item(s.width, s.height);
            // A starting point no layout would produce: in the case without a direction it shows
            // that the items were left where they were.
            l->setPosition(Vec2(1, 1));
            t->pushBackCustomItem(l);
        }
        // No frame runs here, so the layout has to be asked for directly.
        t->refreshView();
        EXPECT_EQ(positions(t), c.expected);
        EXPECT_EQ(t->getInnerContainerSize(), c.inner);
        for (size_t i = 0; i < t->getItems().size(); ++i)
            EXPECT_EQ(t->getItems().at(i)->getLocalZOrder(), int(i));
    }
}

// Shows that the cost of a layout does not grow with the number of insertions: a thousand pushes
// lead to one pass in the next frame.
TEST_F(FTableViewTest, LaysOutOnceAFrameHoweverManyItemsArrive) {
    eng::Scene* scene = engine->runScene();
    FTableView* t = table(320, 500);
    t->setItemsMargin(10);
    scene->addChild(t);
    // Lets the first layout happen, so that the count taken below starts from a settled table.
    engine->step();
    const int before = layouts;
    for (int i = 0; i < 1000; ++i) t->pushBackCustomItem(item(100, 100));
    EXPECT_EQ(layouts, before);
    EXPECT_TRUE(t->isLayoutDirty());
    engine->step();
    EXPECT_EQ(layouts, before + 1);
    EXPECT_FALSE(t->isLayoutDirty());
    // 334 rows of 100 with 333 gaps of 10.
    EXPECT_EQ(t->getInnerContainerSize(), Size(320, 334 * 100 + 333 * 10));
    // Three cells and two gaps fill the width exactly: 3 * 100 + 2 * 10 = 320. So 1000 items need
    // 334 rows, the last holding one item, and the first row is 333 steps of 110 above it.
    EXPECT_EQ(t->getItem(0)->getPosition(), Vec2(0, 333 * 110));
    EXPECT_EQ(t->getItem(999)->getPosition(), Vec2(0, 0));
    // Frames without a change must not lay out again.
    engine->step(3);
    EXPECT_EQ(layouts, before + 1);

    // The list grows when items come, and lays out anew after removeAllItems once pushed to.
    t->pushBackCustomItem(item(100, 100));
    t->pushBackCustomItem(item(100, 100));
    engine->step();
    EXPECT_EQ(layouts, before + 2);
    // Items 1001 and 1002 fill the last row, so the height stays the same although a layout ran.
    // The next item opens row 335.
    EXPECT_EQ(t->getInnerContainerSize().height, 334 * 100 + 333 * 10);
    t->pushBackCustomItem(item(100, 100));
    engine->step();
    EXPECT_EQ(t->getInnerContainerSize().height, 335 * 100 + 334 * 10);
    t->removeAllItems();
    EXPECT_EQ(t->getChildrenCount(), 0);
    t->pushBackCustomItem(item(100, 100));
    engine->step();
    // One layout came from the item that opened row 335 and one from this frame; removing the
    // items and pushing a new one share a single pass.
    EXPECT_EQ(layouts, before + 4);
    // A lone item hangs from the top of the 500 high view: 500 - 100 = 400.
    EXPECT_EQ(t->getItem(0)->getPosition(), Vec2(0, 400));

    // The same margin again changes nothing; a new size does.
    t->setItemsMargin(Vec2(10, 10));
    EXPECT_FALSE(t->isLayoutDirty());
    t->setItemsMargin(12);
    EXPECT_TRUE(t->isLayoutDirty());
    // Clears the flag left by the new margin, so that the check below answers for the new size
    // alone.
    engine->step();
    t->setContentSize(Size(400, 500));
    EXPECT_TRUE(t->isLayoutDirty());
}

// Indexes out of range are treated by kind of call: an insertion is moved to the nearest end,
// while a lookup gives null and a removal does nothing.
TEST_F(FTableViewTest, KeepsItsItemsInTheInnerContainerAndChecksIndexes) {
    FTableView* t = table(300, 300);
    Layout* a = item(10, 10);
    Layout* b = item(10, 10);
    Layout* c = item(10, 10);
    t->pushBackCustomItem(a);
    t->insertCustomItem(b, 99);  // past the end: appended
    t->insertCustomItem(c, -5);  // before the start: first
    EXPECT_EQ(t->getIndex(c), 0);
    EXPECT_EQ(t->getIndex(a), 1);
    EXPECT_EQ(t->getIndex(b), 2);
    EXPECT_EQ(t->getIndex(nullptr), -1);
    // An item that was never added is answered like a null one.
    EXPECT_EQ(t->getIndex(item(1, 1)), -1);
    t->insertCustomItem(nullptr, 0);
    EXPECT_EQ(t->getItems().size(), 3u);

    // Asked through the base class, the table answers for the inner container.
    eng::Node* asNode = t;
    EXPECT_EQ(asNode->getChildrenCount(), 3);
    // The addresses are compared, so the table must hand out the container's own child list and
    // not a copy.
    EXPECT_EQ(&asNode->getChildren(), &t->getInnerContainer()->getChildren());
    EXPECT_EQ(a->getParent(), t->getInnerContainer());
    // Set through the base class and read through the table, so both have to work on the same
    // direction.
    static_cast<ScrollView*>(t)->setDirection(ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(t->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(t->getDescription(), "FTableView");

    EXPECT_EQ(t->getItem(3), nullptr);
    EXPECT_EQ(t->getItem(-1), nullptr);
    t->removeItem(3);
    t->removeItem(-1);
    EXPECT_EQ(t->getItems().size(), 3u);
    // Removing an item has to take it out of the item list and out of the container; the two
    // counts below check both.
    t->removeItem(1);
    EXPECT_EQ(t->getItems().size(), 2u);
    EXPECT_EQ(asNode->getChildrenCount(), 2);
    t->removeLastItem();
    t->removeLastItem();
    t->removeLastItem();  // empty: nothing
    EXPECT_EQ(asNode->getChildrenCount(), 0);

    // Default items: nothing without a model, clones of it with one.
    t->pushBackDefaultItem();
    t->insertDefaultItem(0);
    EXPECT_TRUE(t->getItems().empty());
    Layout* model = item(40, 30);
    model->setName("cell");
    t->setItemModel(model);
    t->setItemModel(nullptr);  // ignored
    t->pushBackDefaultItem();
    // Index 7 is past the end of a list of one, so the clone is appended, as with
    // insertCustomItem.
    t->insertDefaultItem(7);
    ASSERT_EQ(t->getItems().size(), 2u);
    // The model itself stays out of the list and serves as a pattern; name and size are copied
    // from it.
    EXPECT_NE(t->getItem(0), model);
    EXPECT_EQ(t->getItem(1)->getName(), "cell");
    EXPECT_EQ(t->getItem(1)->getContentSize(), Size(40, 30));
}

// A touch may land on a child of an item, so the table has to find the item that contains the
// touched widget and select that one.
TEST_F(FTableViewTest, ATouchSelectsTheItemItLandedIn) {
    eng::Scene* scene = engine->runScene();
    FTableView* t = table(320, 320);
    t->setItemsMargin(10);
    std::vector<std::pair<int, FTableViewEventType>> events;
    // The index is read while the event is being delivered, which proves that the selection is
    // updated before the listener runs.
    t->addEventListener([&events, t](eng::Ref* sender, FTableViewEventType type) {
        EXPECT_EQ(sender, t);
        events.emplace_back(t->getCurSelectedIndex(), type);
    });
    for (int i = 0; i < 4; ++i) {
        Layout* cell = item(100, 100, true);
        eng::ui::Text* label = eng::ui::Text::create("hero", "hk.TTF", 20);
        // Without this the label would size itself to its text and the 60 by 20 touch area set
        // next would not hold.
        label->ignoreContentAdaptWithSize(false);
        label->setContentSize(Size(60, 20));
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(20, 40));
        label->setTouchEnabled(true);
        label->setName("label");
        cell->addChild(label);
        t->pushBackCustomItem(cell);
    }
    // A decoration straight in the container, not an item.
    Layout* deco = item(100, 100, true);
    deco->setPosition(Vec2(220, 0));
    t->addChild(deco);
    scene->addChild(t);
    engine->step();
    // Rows: items 0-2 at y 220, item 3 at (0, 110).
    EXPECT_EQ(t->getItem(3)->getPosition(), Vec2(0, 110));

    // Item 1 stands at (110, 220), so its label covers x 130 to 190 and y 260 to 280, and the tap
    // touches its lower edge.
    engine->tap(Vec2(150, 260));  // item 1, on the label
    engine->tap(Vec2(5, 115));    // item 3, on the cell itself
    EXPECT_EQ(events, (std::vector<std::pair<int, FTableViewEventType>>{
                          {1, FTableViewEventType::ITEM_TOUCH_BEGAN},
                          {1, FTableViewEventType::ITEM_TOUCH_ENDED},
                          {3, FTableViewEventType::ITEM_TOUCH_BEGAN},
                          {3, FTableViewEventType::ITEM_TOUCH_ENDED},
                      }));
    events.clear();
    engine->tap(Vec2(250, 50));
    ASSERT_EQ(events.size(), 2u);
    // A touch on a widget that belongs to no item still raises both events, but with index -1, so
    // a listener must check the index before using it.
    EXPECT_EQ(events[0].first, -1);

    // A drag that the list takes over ends the item's touch without a selection event.
    events.clear();
    engine->touchDown(Vec2(150, 260));
    // The finger moves 20 down and is still within item 1, which spans y 220 to 320, so leaving
    // the cell is not what drops the end event.
    engine->touchMove(Vec2(150, 240));
    engine->touchUp(Vec2(150, 240));
    EXPECT_EQ(events,
              (std::vector<std::pair<int, FTableViewEventType>>{{1, FTableViewEventType::ITEM_TOUCH_BEGAN}}));
}

// Items are copied one by one, while the model is shared by both tables.
TEST_F(FTableViewTest, AClonedTableHasTheModelMarginAndClonedItems) {
    FTableView* t = table(300, 200);
    Layout* model = item(50, 50);
    t->setItemModel(model);
    t->setItemsMargin(Vec2(4, 6));
    for (int i = 0; i < 3; ++i) {
        Layout* l = item(60, 40);
        l->setName("item" + std::to_string(i));
        t->pushBackCustomItem(l);
    }
    auto* copy = dynamic_cast<FTableView*>(t->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getItemModel(), model);
    EXPECT_EQ(copy->getItemsMargin(), Vec2(4, 6));
    ASSERT_EQ(copy->getItems().size(), 3u);
    EXPECT_EQ(copy->getChildrenCount(), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(copy->getItems().at(i), t->getItems().at(i));
        EXPECT_EQ(copy->getItems().at(i)->getName(), "item" + std::to_string(i));
    }
    // The copy has not been laid out yet; its items get their places in its own first layout.
    EXPECT_TRUE(copy->isLayoutDirty());
}

// The container's y is the view height minus the top of the wanted cell. Item 4 has its top at
// 600, giving 200 - 600 = -400; item 0 has its top at 1000, giving -800.
TEST_F(FTableViewTest, ScrollsAndJumpsSoThatTheCellStandsAtTheTop) {
    eng::Scene* scene = engine->runScene();
    FTableView* t = table(100, 200);
    for (int i = 0; i < 10; ++i) t->pushBackCustomItem(item(100, 100));
    scene->addChild(t);
    // Runs the layout, so that the cells have their places before a jump refers to them.
    engine->step();
    // Ten rows: item 0 at y 900, the container's top at the view's top.
    EXPECT_EQ(t->getInnerContainerPosition(), Vec2(0, -800));
    t->jumpToTableCell(4);  // item 4 at y 500: its top at 200
    EXPECT_EQ(t->getInnerContainerPosition(), Vec2(0, -400));
    // An index past either end leaves the list where it is.
    t->jumpToTableCell(10);
    t->jumpToTableCell(-1);
    EXPECT_EQ(t->getInnerContainerPosition(), Vec2(0, -400));
    t->scrollToTableCell(0);
    EXPECT_TRUE(t->isAutoScrolling());
    // The scroll is animated, unlike the jump, and is over within 0.35 seconds.
    engine->advance(0.35f);
    EXPECT_FALSE(t->isAutoScrolling());
    EXPECT_EQ(t->getInnerContainerPosition(), Vec2(0, -800));
}

}  // namespace
