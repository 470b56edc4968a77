// The members and join requests, the settings, the presidency and the ranking, their answers
// delivered by the tests.
#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/guild/GuildMemberListView.h"
#include "Classes/guild/GuildPresidency.h"
#include "Classes/guild/GuildRequestsView.h"
#include "Classes/guild/GuildSet.h"
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/ui/text/ShownText.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

// The player is 70001 in guild 80. Each test sets the own guild before it opens a view, because
// the player's post, the argument of detail, decides what the view offers.
class GuildMembersTest : public guildtest::GuildScreenTest {
  protected:
    void SetUp() override {
        GuildScreenTest::SetUp();
        handler->getKroPlayerInfo()->playerId = kSelf;
        GuildNet::setGuildId(80);
    }
    // Far from the small ids given to the other members, so none of their rows is mistaken for the
    // player's.
    static constexpr uint32_t kSelf = 70001;
    // Posts are 1 for the president, 2 for a vice-president and 4 for an ordinary member; join
    // requests use 0, as applicants hold none.
    static tw::Ref<tw::Kro::KroGuildMenber> member(uint32_t id, uint8_t post) {
        tw::Ref<tw::Kro::KroGuildMenber> m(new tw::Kro::KroGuildMenber());
        m->playerId = id;
        m->name = ("p" + std::to_string(id)).c_str();
        m->role = post;
        return m;
    }
    // Accepts the result of create directly and returns it with its type; null is not shown but
    // passed on for the caller to check.
    template <class P>
    P* show(P* box) {
        if (box) app->showPopBox(box, false);
        engine->step(1);
        return box;
    }
    bool manageShown(GuildMemberListView* v, int row) {
        return isShown("Button_70", v->getList()->getItem(row));
    }
};

// Rows: the player's post -> which of the rows (president, vice-president, vice-president,
// member, the player himself) show the manage button.
TEST_F(GuildMembersTest, ManageButtonsByOwnPostAndMembersPost) {
    // A vice-president may manage members and other vice-presidents but not the president, and an
    // ordinary member manages no one. The player's own row stays without the button in all three
    // cases.
    const struct {
        uint32_t own;
        std::vector<bool> shown;
    } cases[] = {
        {1, {false, true, true, true, false}},
        {2, {false, true, true, true, false}},
        {4, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        GuildNet::setOwnGuild(detail(c.own));
        GuildMemberListView* v = show(GuildMemberListView::create());
        ASSERT_NE(v, nullptr);
        tw::Kro::KroGuildMemberListEvent list;
        // The last row repeats the post of the case, so the list agrees with the player's own
        // guild record.
        list.members = {member(1, 1), member(2, 2), member(3, 2), member(4, 4), member(kSelf, c.own)};
        // When the player is the president, row 0 cannot hold another one. A vice-president takes
        // the place, and the expectation for that row turns from the table's false to true below.
        if (c.own == 1) list.members[0] = member(9, 2);
        deliver(list);
        ASSERT_EQ(v->getList()->getItems().size(), 5u);
        for (int i = 0; i < 5; ++i) {
            const bool expected = c.own == 1 && i == 0 ? true : c.shown[i];
            EXPECT_EQ(manageShown(v, i), expected) << "own post " << c.own << ", row " << i;
            // This button belongs to the allot mode and must stay hidden in the ordinary list.
            EXPECT_FALSE(isShown("Button_fenpei", v->getList()->getItem(i)));
        }
        // Closed before the next case, so that its list event meets a single member list.
        v->close(true);
        ASSERT_TRUE(closed(v));
    }
}

TEST_F(GuildMembersTest, OptionsChangeMembersAndTheRecordFollows) {
    GuildNet::setOwnGuild(detail(1));
    GuildMemberListView* v = show(GuildMemberListView::create());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(sent(tw::Kro::GUILD_MENBER_LIST_REQ), 1);
    tw::Kro::KroGuildMemberListEvent list;
    list.members = {member(kSelf, 1), member(2, 2), member(4, 4)};
    deliver(list);
    ASSERT_TRUE(tapNode(find("Button_70", v->getList()->getItem(2))));
    engine->step(2);
    GuildMemberOptionView* options = popup<GuildMemberOptionView>();
    ASSERT_NE(options, nullptr);
    // The button is tapped only once the popup has finished entering.
    runUntil([options] { return options->isPopboxEnterTransitionDidFinish(); }, 60);
    EXPECT_TRUE(isShown("Button_fushezhang", options)) << "an ordinary member can be appointed";
    EXPECT_FALSE(isShown("Button_jiangji", options));
    ASSERT_TRUE(tap("GuildMemberOptionView/Button_fushezhang"));
    EXPECT_EQ(sent(tw::Kro::GUILD_MENBER_OPTION_REQ), 1);
    // Read after the option was sent, so that the difference below covers just what its answer
    // sets off.
    const int asked = sent(tw::Kro::GUILD_INFO_REQ);
    // One answer leads to the next: the option's success makes the view ask for the members again,
    // and by the time that second list has been delivered a guild info request has gone out too.
    KroNetworkServiceEvent done(KroNetworkServiceEvent::EventTypeGuildMemberOption);
    deliver(done);
    EXPECT_EQ(sent(tw::Kro::GUILD_MENBER_LIST_REQ), 2);
    deliver(list);
    EXPECT_EQ(sent(tw::Kro::GUILD_INFO_REQ), asked + 1) << "the member count follows the server";
}

TEST_F(GuildMembersTest, AllotModePicksAnyMember) {
    // Post 4 has no manage button in the ordinary list, yet in allot mode every row can be picked,
    // the player's own included.
    GuildNet::setOwnGuild(detail(4));
    GuildMemberListView* v = show(GuildMemberListView::create(GuildMemberListView::StateAllot));
    ASSERT_NE(v, nullptr);
    tw::Kro::KroGuildMemberListEvent list;
    list.members = {member(kSelf, 4), member(5, 1)};
    deliver(list);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(isShown("Button_fenpei", v->getList()->getItem(i))) << i;
        EXPECT_FALSE(isShown("Button_70", v->getList()->getItem(i))) << i;
    }
    engine->step(2);
    int picked = 0;
    // Registered under the test as target, which is also the handle for removing it. The listener
    // only counts the signal and ignores its contents.
    SystemUpdateDispatcher::getInstance()->addListener(
        this, [&picked](void*, UpdateListenerEvent&) { ++picked; }, {kUpdateAuctionReceiver});
    ASSERT_TRUE(tapNode(find("Button_fenpei", v->getList()->getItem(1))));
    // Removed while picked is still in scope, because the lambda holds a reference to it.
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
    EXPECT_EQ(picked, 1);
    // The chosen member's id is handed over in the handler: 5 is the id from row 1.
    EXPECT_EQ(handler->m_guildValue, 5u);
    EXPECT_TRUE(closed(v));
}

TEST_F(GuildMembersTest, JoinRequestsAcceptRefuseAndAppendedPages) {
    GuildNet::setOwnGuild(detail(1));
    GuildRequestsView* v = show(GuildRequestsView::create());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(sent(tw::Kro::GUILD_REQUESTS_LIST_REQ), 1);
    tw::Kro::KroGuildRequestsListEvent page;
    page.requests = {member(11, 0), member(12, 0)};
    deliver(page);
    ASSERT_EQ(v->getList()->getItems().size(), 2u);
    tw::Kro::KroGuildRequestsListEvent next;
    // The page starts at 2, the number of rows already there, so its one request goes behind them:
    // 2 + 1 = 3.
    next.pageStart = 2;
    next.requests = {member(13, 0)};
    deliver(next);
    EXPECT_EQ(v->getList()->getItems().size(), 3u) << "a later page is appended";
    engine->step(2);
    ASSERT_TRUE(tapNode(find("Button_14", v->getList()->getItem(1))));
    EXPECT_EQ(sent(tw::Kro::GUILD_MENBER_OPTION_REQ), 1);
    // Refusing sends one request for the whole list: the count goes from 1 to 2 with three rows
    // showing.
    ASSERT_TRUE(tap("GuildRequestsView/Button_jujue"));
    EXPECT_EQ(sent(tw::Kro::GUILD_MENBER_OPTION_REQ), 2);
    // Unlike the later page, this event sets no pageStart, so it replaces the list, and an empty
    // one clears it.
    tw::Kro::KroGuildRequestsListEvent none;
    deliver(none);
    EXPECT_EQ(v->getList()->getItems().size(), 0u);
    EXPECT_FALSE(isShown("Button_jujue", v)) << "nothing left to refuse";
}

TEST_F(GuildMembersTest, SettingsJoinRuleAndUnchangedSave) {
    tw::Ref<tw::Kro::KroGuildDetail> d = detail(1);
    // With 0 the popup starts on joining by request, where a level has no meaning and its box is
    // hidden.
    d->extra = 0;
    d->iconId = 3;
    // As the only member the player cannot just leave: the button further down asks about
    // dissolving the guild.
    d->memberCount = 1;
    GuildNet::setOwnGuild(d);
    GuildSet* set = show(GuildSet::create());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(textOf("Label_jTp", set), GuildSet::kJoinByRequest);
    EXPECT_FALSE(isShown("Image_lv", set));
    EXPECT_EQ(textOf("Label_ntcount", set), std::to_string(70 - 7)) << "\"welcome\" takes 7 of 70";
    ASSERT_TRUE(tap("GuildSet/Button_lt"));
    EXPECT_EQ(textOf("Label_jTp", set), GuildSet::kJoinDirectly);
    EXPECT_TRUE(isShown("Image_lv", set));
    EXPECT_EQ(textOf("Label_jLv", set), "1") << "clamped to at least 1";
    // Back to the rule the guild already has. The level shown as 1 in between does not count as a
    // change, so confirming sends nothing and just closes.
    ASSERT_TRUE(tap("GuildSet/Button_rt"));
    ASSERT_TRUE(tap("GuildSet/Button_ok"));
    EXPECT_EQ(sent(tw::Kro::GUILD_SETTING_REQ), 0) << "nothing changed";
    EXPECT_TRUE(closed(set));

    set = show(GuildSet::create());
    ASSERT_NE(set, nullptr);
    runUntil([set] { return set->isPopboxEnterTransitionDidFinish(); }, 60);
    ASSERT_TRUE(tap("GuildSet/Button_57"));
    EXPECT_EQ(messageText(), "您确认要解散社团【新月】吗？") << "the last member dissolves";
    // Cancelling keeps the guild and leaves the settings open for the next step.
    ASSERT_TRUE(press("Button_cancel"));
    // The new notice is the only difference from the guild's record, and it is enough to send the
    // settings.
    set->getEditBox()->setText("新的公告");
    ASSERT_TRUE(tap("GuildSet/Button_ok"));
    EXPECT_EQ(sent(tw::Kro::GUILD_SETTING_REQ), 1);
    // With something to save, the closing is checked after the server's answer, not straight after
    // the tap as in the unchanged case.
    KroNetworkServiceEvent saved(KroNetworkServiceEvent::EventTypeGuildSetting);
    deliver(saved);
    EXPECT_TRUE(closed(set));
}

TEST_F(GuildMembersTest, RankingTabsAndPresidency) {
    GuildNet::setOwnGuild(detail(4, 60000));
    GuildTopListPopBox* ranking = show(GuildTopListPopBox::create());
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_TOP_LIST_REQ), 1);
    EXPECT_EQ(ranking->currentTab(), 0u);
    ASSERT_TRUE(tap("GuildTopListPopBox/Button_dengji"));
    // A change of tab asks for its own ranking, the second request after the one sent on opening.
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_TOP_LIST_REQ), 2);
    // The tap is expected to miss, so its result is ignored and the unchanged count is the check.
    tapResult("GuildTopListPopBox/Button_dengji");
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_TOP_LIST_REQ), 2) << "the current tab is untouchable";
    tw::Kro::KroGuildToplistEvent top;
    tw::Ref<tw::Kro::KroGuildInfo> g(new tw::Kro::KroGuildInfo());
    g->name = "夜巡者";
    g->activity = 900;
    top.guilds = {g};
    deliver(top);
    ASSERT_EQ(ranking->getList()->getItems().size(), 1u);
    EXPECT_EQ(textOf("BitmapLabel_14", ranking->getList()->getItem(0)), "1");
    EXPECT_EQ(textOf("Label_dengji", ranking->getList()->getItem(0)), "1");
    ranking->close(true);
    ASSERT_TRUE(closed(ranking));

    GuildBuyPresidentPopBox* buy = show(GuildBuyPresidentPopBox::create());
    ASSERT_NE(buy, nullptr);
    // Confirming sends the request and closes at once: no answer is delivered before the check.
    ASSERT_TRUE(tap("GuildBuyPresidentPopBox/Button_queding"));
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_INHERIT_REQ), 1);
    EXPECT_TRUE(closed(buy));
}

// Other players' names at 60,000 bytes in the member list and the guild ranking: shown cut with
// the ellipsis, within their rows; the records keep them whole.
TEST_F(GuildMembersTest, HugeNamesAreCutInTheMemberListAndTheRanking) {
    const std::string huge(60000, 'n');
    // True for a text that ends in the ellipsis and keeps within the column limit for names. The
    // length is compared first, because for a text shorter than the ellipsis the subtraction would
    // wrap round and compare would throw.
    auto cut = [](const std::string& shown) {
        const std::string e = ShownText::kEllipsis;
        return shown.size() >= e.size() && shown.compare(shown.size() - e.size(), e.size(), e) == 0 &&
               ShownText::columnsOf(shown) <= ShownText::kName;
    };
    GuildNet::setOwnGuild(detail(4));
    GuildMemberListView* v = show(GuildMemberListView::create());
    ASSERT_NE(v, nullptr);
    tw::Kro::KroGuildMemberListEvent list;
    list.members = {member(kSelf, 4), member(5, 1)};
    list.members[1]->name = huge.c_str();
    deliver(list);
    ASSERT_EQ(v->getList()->getItems().size(), 2u);
    eng::Node* row = v->getList()->getItem(1);
    EXPECT_TRUE(cut(textOf("Label_name", row))) << textOf("Label_name", row);
    // Columns measure the text, not the drawing, so the width in the label's font is compared with
    // the row as well.
    EXPECT_LT(find<eng::ui::Text*>("Label_name", row)->getContentSize().width, row->getContentSize().width);
    // The cut applies to the label alone; the record must still hold all 60000 bytes.
    EXPECT_EQ(std::string(list.members[1]->name.c_str()), huge);
    v->close(true);
    ASSERT_TRUE(closed(v));

    GuildTopListPopBox* ranking = show(GuildTopListPopBox::create());
    ASSERT_NE(ranking, nullptr);
    tw::Kro::KroGuildToplistEvent top;
    tw::Ref<tw::Kro::KroGuildInfo> g(new tw::Kro::KroGuildInfo());
    // The ranking builds its rows from another record type, so the same name is tried there
    // separately.
    g->name = huge.c_str();
    top.guilds = {g};
    deliver(top);
    ASSERT_EQ(ranking->getList()->getItems().size(), 1u);
    eng::Node* first = ranking->getList()->getItem(0);
    EXPECT_TRUE(cut(textOf("Label_name", first))) << textOf("Label_name", first);
    EXPECT_LT(find<eng::ui::Text*>("Label_name", first)->getContentSize().width,
              first->getContentSize().width);
}

}  // namespace
