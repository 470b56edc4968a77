/*
 * Feeds server lists to the view and checks its rows, its header, the selected server and the
 * select callback. onServerList rebuilds the rows and selects the last used server, or the first
 * one if the list lacks it; this selection runs the callback just as a tap does. Tests that count
 * callbacks therefore clear the recorded names after feeding the list and before tapping. The
 * header name is a case of its own: it selects from the network handler's stored list, not from
 * the rows on screen.
 */
#include "Classes/login/ServerListView.h"

#include <memory>

#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/login/LoginScreenTest.h"

namespace {

using tw::Kro::KroServerInfo;

// The index counts from 0 and the view shows it plus one; the status picks the icon; the id is
// what m_lastServerId is compared with.
KroServerInfo server(uint32_t index, uint32_t status, const char* name, uint32_t id) {
    KroServerInfo s;
    s.index = index;
    s.status = status;
    s.name = name;
    s.id = id;
    return s;
}

// As the protocol client numbers them: count - 1 down to 0.
std::vector<KroServerInfo> threeServers() {
    // The indexes run against the list order and the ids are unrelated to both, so a mix-up of
    // position, index and id shows in the checks.
    return {server(2, 1, "A", 11), server(1, 0, "B", 12), server(0, 3, "C", 13)};
}

// Each test gets a new view on the running scene and an empty record of the names the callback
// saw.
class ServerListViewTest : public logintest::LoginScreenTest {
  protected:
    void SetUp() override {
        LoginScreenTest::SetUp();
        view = ServerListView::create();
        ASSERT_NE(view, nullptr);
        // Set before any list arrives, because onServerList itself already selects a server and
        // runs the callback. It reads getSelected, so the selection must be in place before the
        // view calls it.
        view->m_onSelectServer = [this] { selections.push_back(view->getSelected().name.c_str()); };
        scene->addChild(view);
        engine->step(1);
    }
    void open() {
        view->onShowServerList(true);
        engine->step(1);
    }
    eng::Node* list() { return find("ListView_servers", view); }
    // Rows are found by their position as node name: row 2 is the third one from the top, whatever
    // number its label shows.
    std::string rowText(int i, const char* label) {
        return textOf(std::string("ListView_servers/") + std::to_string(i) + "/" + label, view);
    }

    ServerListView* view = nullptr;
    std::vector<std::string> selections;
};

TEST(ServerStatusIconTest, OnlyTheThreeKnownStatusesHaveAnIcon) {
    const struct {
        uint32_t status;
        const char* image;
    } cases[] = {{0, ""}, {1, "denglu/weihu.png"}, {2, "denglu/huore.png"}, {3, "denglu/xinqu.png"},
                 {4, ""}, {0xFFFFFFFF, ""}};
    // Status 0 and values above 3 give an empty image name, up to the largest 32-bit value, so an
    // unexpected status must not be used to index a table unchecked.
    for (const auto& c : cases) EXPECT_EQ(ServerListView::statusImage(c.status), c.image) << c.status;
}

TEST_F(ServerListViewTest, RowsInListOrderNumberedFromTheIndexWithTheirIcons) {
    saves->m_lastServerId = SaveDatas::kNoServer;
    view->onServerList(threeServers());
    ASSERT_EQ(eng::test::ScreenDriver::rows(list()).size(), 3u);
    // Index plus one for each row: 2, 1, 0 become 3, 2, 1.
    const char* numbers[] = {"3", "2", "1"};
    const char* names[] = {"A", "B", "C"};
    // The statuses are 1, 0 and 3; only the 0 in the middle has no image, so its icon is hidden.
    const bool icons[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rowText(i, "Label_38"), numbers[i]);
        EXPECT_EQ(rowText(i, "Label_last_server_name"), names[i]);
        eng::Node* icon = find(std::string("ListView_servers/") + std::to_string(i) + "/Image_61", view);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->isVisible(), icons[i]) << i;
    }
    EXPECT_FALSE(isShown("Panel_8", view)) << "the template stays hidden";
    // No saved server: the first is selected, the callback ran and the header shows it.
    EXPECT_EQ(selections, (std::vector<std::string>{"A"}));
    EXPECT_EQ(view->getSelected().id, 11u);
    EXPECT_EQ(textOf("Image_2/Label_38", view), "3");
    EXPECT_EQ(textOf("Image_2/Label_last_server_name", view), "A");
    EXPECT_TRUE(find("Image_7", view)->isVisible());
    EXPECT_FALSE(view->isShown());
}

TEST_F(ServerListViewTest, TheLastUsedServerIsSelectedWhenTheListHasIt) {
    const struct {
        uint32_t lastId;
        const char* selected;
    } cases[] = {{12, "B"}, {13, "C"}, {99, "A"}, {SaveDatas::kNoServer, "A"}};
    // The same view takes all four lists in turn. Rows left over from an earlier pass would make
    // the count 6 or more instead of 3. Id 99 is not in the list and falls back to the first
    // server, as kNoServer does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastId);
        saves->m_lastServerId = c.lastId;
        view->onServerList(threeServers());
        EXPECT_EQ(view->getSelected().name.c_str(), std::string(c.selected));
        EXPECT_EQ(eng::test::ScreenDriver::rows(list()).size(), 3u) << "rebuilt, not appended";
    }
    // The status-0 server hides the header icon.
    saves->m_lastServerId = 12;
    view->onServerList(threeServers());
    EXPECT_FALSE(find("Image_7", view)->isVisible());
}

TEST_F(ServerListViewTest, AnEmptyListLeavesSelectionAndHeader) {
    view->onServerList(threeServers());
    selections.clear();
    // An empty list clears the rows but has no first server to fall back on, so the old selection
    // stays and the callback does not run.
    view->onServerList({});
    EXPECT_TRUE(eng::test::ScreenDriver::rows(list()).empty());
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(view->getSelected().name.c_str(), std::string("A"));
    EXPECT_EQ(textOf("Image_2/Label_last_server_name", view), "A");
}

TEST_F(ServerListViewTest, TappingARowSelectsItClosesTheListAndRunsTheCallbackEachTime) {
    saves->m_lastServerId = SaveDatas::kNoServer;
    // The rows outlive the list they were built from (the protocol client replaces its own).
    auto received = std::make_unique<std::vector<KroServerInfo>>(threeServers());
    view->onServerList(*received);
    // Frees the vector before any tap, so a view that kept pointers into it would now read freed
    // memory.
    received.reset();
    selections.clear();
    // The second pass taps the row that is already selected: the list must close and the callback
    // must run all the same.
    for (int pass = 0; pass < 2; ++pass) {
        open();
        EXPECT_TRUE(isShown("ListView_servers", view));
        ASSERT_TRUE(tap("ListView_servers/2"));
        engine->step(1);
        EXPECT_FALSE(view->isShown());
        EXPECT_FALSE(isShown("ListView_servers", view));
    }
    EXPECT_EQ(selections, (std::vector<std::string>{"C", "C"}));
    EXPECT_EQ(view->getSelected().id, 13u);
    EXPECT_EQ(textOf("Image_2/Label_38", view), "1");
}

TEST_F(ServerListViewTest, TappingTheBackgroundClosesWithoutSelecting) {
    view->onServerList(threeServers());
    selections.clear();
    open();
    ASSERT_TRUE(tapAt(eng::Vec2(320, 60)));  // below both frames
    engine->step(1);
    EXPECT_FALSE(view->isShown());
    EXPECT_TRUE(selections.empty());
    EXPECT_EQ(view->getSelected().name.c_str(), std::string("A"));
}

TEST_F(ServerListViewTest, TheHeaderNameSelectsTheFirstServerOfTheStoredList) {
    saves->m_lastServerId = 13;
    view->onServerList(threeServers());
    // Drops the "C" that onServerList selected by the saved id 13.
    selections.clear();
    // Nothing stored: the tap does nothing.
    handler->setServerList({});
    open();
    ASSERT_TRUE(tap("Image_2/Label_last_server_name"));
    EXPECT_TRUE(selections.empty());
    EXPECT_TRUE(view->isShown());

    // "Z" is in none of the rows, so selecting it proves that the tap reads the handler's list at
    // that moment. The list is still open from the first tap, which had nothing to select.
    handler->setServerList({server(0, 2, "Z", 40)});
    ASSERT_TRUE(tap("Image_2/Label_last_server_name"));
    EXPECT_EQ(selections, (std::vector<std::string>{"Z"}));
    EXPECT_FALSE(view->isShown());
    EXPECT_EQ(textOf("Image_2/Label_38", view), "1");
}

}  // namespace
