/*
 * Drives the guild search list and the founding popup opened from it, with the server's answers
 * made by hand. A test opens the list, delivers a guild list and steps the engine until the rows
 * are built, then reads marks, toasts and popups. Request counts add up within a test, starting
 * with the list request sent on opening. Join and creation answers are delivered with their
 * default fields, so the view itself has to know which guild was asked for.
 */
#include "Classes/guild/GuildSearchView.h"

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/guild/GuildCreateView.h"
#include "Classes/guild/GuildView.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

class GuildSearchViewTest : public guildtest::GuildScreenTest {
  protected:
    GuildSearchView* openList() {
        m_list = dynamic_cast<GuildSearchView*>(open(GameApp::PopupGuildSearch));
        return m_list;
    }
    static tw::Ref<tw::Kro::KroGuildInfo> guild(uint32_t id, uint16_t members, uint16_t limit,
                                                uint8_t state = 0) {
        tw::Ref<tw::Kro::KroGuildInfo> g(new tw::Kro::KroGuildInfo());
        g->guildId = id;
        g->name = ("guild " + std::to_string(id)).c_str();
        g->memberCount = members;
        g->memberLimit = limit;
        g->joinState = state;
        return g;
    }
    void listArrives(const std::vector<tw::Ref<tw::Kro::KroGuildInfo>>& guilds) {
        tw::Kro::KroGuildListEvent event;
        event.guilds = guilds;
        deliver(event);
    }
    // Needs openList before it, since m_list is null until then, and enough engine steps for row i
    // to have been built.
    eng::ui::Widget* row(int i) { return m_list->getList()->getItem(i); }
    GuildSearchView* m_list = nullptr;
};

TEST_F(GuildSearchViewTest, RowsOneAFrameWithTheirMarks) {
    ASSERT_NE(openList(), nullptr);
    EXPECT_EQ(sent(tw::Kro::GUILD_LIST_REQ), 1) << "the unfiltered list on opening";
    listArrives({});
    engine->step(3);
    EXPECT_EQ(m_list->getList()->getItems().size(), 0u);

    std::vector<tw::Ref<tw::Kro::KroGuildInfo>> guilds;
    for (uint32_t i = 0; i < 20; ++i) guilds.push_back(guild(100 + i, 5, 30));
    // Rows 1 to 3 replace plain guilds before delivery: one full, one full but joined, one applied
    // to. Row 2 shows that the joined mark wins over a full guild, which by itself shows no mark.
    guilds[1] = guild(101, 30, 30);
    guilds[2] = guild(102, 30, 30, 2);
    guilds[3] = guild(103, 4, 30, 1);
    listArrives(guilds);
    engine->step(10);
    EXPECT_EQ(m_list->getList()->getItems().size(), 10u) << "one row a frame";
    // Ten rows are still due; the two steps to spare show that building stops at the last guild.
    engine->step(12);
    ASSERT_EQ(m_list->getList()->getItems().size(), 20u);
    const struct {
        int row;
        bool join, applied, joined;
    } marks[] = {
        {0, true, false, false}, {1, false, false, false}, {2, false, false, true}, {3, false, true, false}};
    for (const auto& m : marks) {
        EXPECT_EQ(shown(row(m.row), "Button_jion"), m.join) << "row " << m.row;
        EXPECT_EQ(shown(row(m.row), "Image_had_apply"), m.applied) << "row " << m.row;
        EXPECT_EQ(shown(row(m.row), "Image_had_jion"), m.joined) << "row " << m.row;
    }
    EXPECT_EQ(textOf("Label_count", row(1)), "30/30");
}

TEST_F(GuildSearchViewTest, AJoinAnswerMarksItsGuildInTheListThatIsNowShown) {
    ASSERT_NE(openList(), nullptr);
    listArrives({guild(1, 3, 30), guild(2, 3, 30), guild(3, 3, 30)});
    engine->step(5);
    ASSERT_TRUE(tapNode(find("Button_jion", row(0))));
    EXPECT_EQ(sent(tw::Kro::GUILD_JOIN_REQ), 1);
    // A newer list before the answer: guild 1 now stands second.
    listArrives({guild(3, 3, 30), guild(1, 3, 30), guild(2, 3, 30)});
    engine->step(5);
    // The answer names no guild. The view has to keep the id from the tap and look it up in the
    // list now shown; going by the tapped row, 0, would mark guild 3 instead of guild 1.
    tw::Kro::KroGuildJoinEvent joined;
    deliver(joined);
    engine->step(1);
    EXPECT_FALSE(shown(row(0), "Image_had_apply"));
    EXPECT_TRUE(shown(row(1), "Image_had_apply"));
    EXPECT_FALSE(shown(row(1), "Button_jion"));
    // The state is changed in the guild's record too, not just in the pictures of its row.
    EXPECT_EQ(m_list->guilds()[1]->joinState, 1u);
    // A list without the guild: the answer marks nothing.
    listArrives({guild(4, 3, 30)});
    engine->step(3);
    deliver(joined);
    engine->step(1);
    EXPECT_TRUE(shown(row(0), "Button_jion"));
}

TEST_F(GuildSearchViewTest, SearchingAndThePlayersNewGuild) {
    ASSERT_NE(openList(), nullptr);
    auto* edit = find<eng::ui::EditBox*>("GuildSearchView/TextField_33");
    ASSERT_NE(edit, nullptr);
    edit->setText("");
    ASSERT_TRUE(tap("GuildSearchView/Button_search"));
    EXPECT_EQ(sent(tw::Kro::GUILD_LIST_REQ), 2) << "an empty search asks for every guild again";
    // Player data without a guild keep the list; with one, the headquarters takes its place.
    UpdateListenerEvent refreshed(kUpdatePlayerInfo);
    // The same event is sent twice, and nothing but the guild id set in between differs. So it is
    // the id, not the event, that makes the list give way to the headquarters.
    SystemUpdateDispatcher::getInstance()->dispatchListener(refreshed);
    engine->step(2);
    EXPECT_EQ(popup<GuildView>(), nullptr);
    GuildNet::setGuildId(80);
    SystemUpdateDispatcher::getInstance()->dispatchListener(refreshed);
    EXPECT_TRUE(closed(m_list));
    EXPECT_NE(popup<GuildView>(), nullptr);
}

TEST_F(GuildSearchViewTest, FoundingNameChecks) {
    ASSERT_NE(openList(), nullptr);
    ASSERT_TRUE(tap("GuildSearchView/Button_chuangjian"));
    engine->step(2);
    GuildCreateView* create = popup<GuildCreateView>();
    ASSERT_NE(create, nullptr);
    // The popup has to finish its entrance before the taps below; the limit keeps a popup that
    // never arrives from hanging the test.
    runUntil([create] { return create->isPopboxEnterTransitionDidFinish(); }, 60);
    // The founding price, the same 1000 that the server test sees leave the player's gold.
    EXPECT_EQ(textOf("GuildCreateView/BitmapLabel_70"), "1000");
    auto* edit = find<eng::ui::EditBox*>("GuildCreateView/TextField_name");
    ASSERT_NE(edit, nullptr);
    // The last column is the running number of creation requests, so the three refused names must
    // leave it at 0. An empty name is refused without a toast, unlike a name with spaces.
    const struct {
        const char* name;
        const char* toast;
        int created;
    } cases[] = {{"", "", 0},
                 {"  ", GuildCreateView::kSpaceRefused, 0},
                 {"新 月", GuildCreateView::kSpaceRefused, 0},
                 {"新月", "", 1}};
    for (const auto& c : cases) {
        edit->setText(c.name);
        ASSERT_TRUE(tap("GuildCreateView/Button_queding"));
        EXPECT_EQ(toast().text, c.toast) << "\"" << c.name << "\"";
        EXPECT_EQ(sent(tw::Kro::GUILD_CREATE_REQ), c.created) << "\"" << c.name << "\"";
    }
    tw::Kro::KroGuildCreateEvent made;
    // The popup stays open after the request and closes when the answer comes.
    deliver(made);
    EXPECT_TRUE(closed(create));
}

}  // namespace
