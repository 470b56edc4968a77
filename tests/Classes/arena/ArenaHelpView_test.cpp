// The arena's static help page: its own layout with the rules, closed by its button or by a tap
// outside the page, never by one on it.
#include "Classes/arena/ArenaHelpView.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/Helper.h"
#include "tests/Classes/arena/ArenaScreenTest.h"

namespace arenatest {
namespace {

class ArenaHelpViewTest : public ArenaScreenTest {
  protected:
    ArenaHelpView* open() {
        ArenaHelpView* view = ArenaHelpView::create();
        show(view, true);
        return standing<ArenaHelpView>();
    }
};

TEST_F(ArenaHelpViewTest, ShowsItsRulesAndClosesByItsButtonOrOutsideThePage) {
    ArenaHelpView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(text(view->getRoot(), "Label_title"), "竞技场规则");
    EXPECT_NE(text(view->getRoot(), "Label_rule").find("交换名次"), std::string::npos);

    // A tap on the page keeps it.
    ASSERT_TRUE(tapAt(eng::Vec2(320, 568)));
    engine->step(30);
    EXPECT_FALSE(closed(view));
    ASSERT_TRUE(tapNode(eng::ui::Helper::seekWidgetByName(view->getRoot(), "Button_3")));
    engine->step(30);
    EXPECT_TRUE(closed(view));

    view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapAt(eng::Vec2(320, 60)));
    engine->step(30);
    EXPECT_TRUE(closed(view));
}

}  // namespace
}  // namespace arenatest
