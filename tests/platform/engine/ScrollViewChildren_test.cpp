/*
 * Checks that a scroll view answers children queries with the rows the game added, although in the
 * scene graph they hang under an inner container. The queries go through Node and ScrollView
 * pointers, so they also prove that the calls are virtual and reach overrides in a derived list.
 * getSceneGraphChildren() is the way to see the real tree, in which the container is the view's
 * one child. Touches follow that real tree.
 */
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

using ui::Button;
using ui::ScrollView;

class ScrollViewChildrenTest : public test::EngineTest {};

std::vector<std::string> namesOf(const Vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes) out.push_back(n->getName());
    return out;
}

// Three 200 x 100 buttons stacked in a 200 x 300 view, "row0" at the top.
ScrollView* viewWithThreeRows(std::vector<int>* clicks) {
    // The clicks vector is captured as a bare pointer by each row's callback, so it has to outlive
    // any tap on the view.
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(200, 300));
    for (int i = 0; i < 3; ++i) {
        Button* row = Button::create();
        row->ignoreContentAdaptWithSize(false);
        row->setContentSize(Size(200, 100));
        // With the anchor at zero a position is the lower left corner: row0 covers y 200 to 300,
        // row1 100 to 200, row2 0 to 100.
        row->setAnchorPoint(Vec2::ZERO);
        row->setPosition(Vec2(0, 200 - 100 * i));
        row->addClickEventListener([clicks, i](Ref*) { clicks->push_back(i); });
        view->addChild(row, 0, "row" + std::to_string(i));
    }
    return view;
}

TEST_F(ScrollViewChildrenTest, AScrollViewWithThreeRowsAnswersThreeChildren) {
    Scene* scene = engine->runScene();
    std::vector<int> clicks;
    ScrollView* view = viewWithThreeRows(&clicks);
    scene->addChild(view);

    // Asked through the base class, as any code holding a node asks.
    Node* asNode = view;
    const Node* asConst = view;
    EXPECT_EQ(asNode->getChildrenCount(), 3);
    EXPECT_EQ(namesOf(asNode->getChildren()), (std::vector<std::string>{"row0", "row1", "row2"}));
    EXPECT_EQ(namesOf(asConst->getChildren()), (std::vector<std::string>{"row0", "row1", "row2"}));
    // Comparing addresses shows that the query hands out the container's own vector, not a copy.
    EXPECT_EQ(&asNode->getChildren(), &view->getInnerContainer()->getChildren());
    // The scene graph still has the container between the view and its rows.
    ASSERT_EQ(view->getSceneGraphChildren().size(), 1u);
    EXPECT_EQ(view->getSceneGraphChildren().at(0), view->getInnerContainer());

    // Touches walk the drawn tree: the middle row takes a tap on it.
    engine->step();
    // The view sits at the origin, so y 150 falls in row1 and its callback logs 1.
    engine->tap(Vec2(100, 150));
    EXPECT_EQ(clicks, (std::vector<int>{1}));

    view->removeChild(view->getChildByName("row1"));
    EXPECT_EQ(asNode->getChildrenCount(), 2);
    // Removing the children empties the container but leaves the container itself, as the last
    // check shows.
    view->removeAllChildren();
    EXPECT_EQ(asNode->getChildrenCount(), 0);
    EXPECT_EQ(view->getSceneGraphChildren().size(), 1u);
}

TEST_F(ScrollViewChildrenTest, AListViewCountsItsItemsAsChildren) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(200, 300));
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(ui::Layout::create());
    Node* asNode = list;
    EXPECT_EQ(asNode->getChildrenCount(), 3);
    // Both sides count the same items, whether asked as a node or as a list.
    EXPECT_EQ(asNode->getChildren().size(), list->getItems().size());
}

// A grid list of the UI kit's kind: it overrides the children queries and the direction and passes
// them to the scroll view's own versions.
class GridList : public ScrollView {
  public:
    static GridList* create() {
        auto* g = new GridList();
        g->init();
        g->autorelease();
        return g;
    }
    Vector<Node*>& getChildren() override {
        calls.push_back("getChildren");
        // The qualified call is needed: an unqualified one would come back to this override and
        // never end.
        return ScrollView::getChildren();
    }
    const Vector<Node*>& getChildren() const override {
        calls.push_back("getChildren const");
        return ScrollView::getChildren();
    }
    ssize_t getChildrenCount() const override {
        calls.push_back("getChildrenCount");
        return ScrollView::getChildrenCount();
    }
    void setDirection(Direction direction) override {
        calls.push_back("setDirection");
        ScrollView::setDirection(direction);
    }

    // Mutable because the const overrides record their calls too.
    mutable std::vector<std::string> calls;
};

TEST_F(ScrollViewChildrenTest, OverridesAreReachedThroughABasePointer) {
    GridList* grid = GridList::create();
    for (int i = 0; i < 3; ++i) grid->addChild(ui::Layout::create());
    Node* asNode = grid;
    const Node* asConst = grid;
    ScrollView* asView = grid;

    EXPECT_EQ(asNode->getChildrenCount(), 3);
    EXPECT_EQ(asNode->getChildren().size(), 3u);
    EXPECT_EQ(asConst->getChildren().size(), 3u);
    asView->setDirection(ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(grid->getDirection(), ScrollView::Direction::HORIZONTAL);
    // The log is exact, so it also shows that building the grid, adding the three rows and
    // getDirection() call none of these overrides.
    EXPECT_EQ(grid->calls, (std::vector<std::string>{"getChildrenCount", "getChildren", "getChildren const",
                                                     "setDirection"}));
}

}  // namespace
}  // namespace eng
