/*
 * Follows the guild headquarters popup from opening, through the arrival of the guild record, to
 * leaving the guild. Opening sends an information request, and the buttons have nothing to work on
 * until infoArrives delivers the answer. The view then keeps that record in GuildNet and counts
 * its presidency time down there, so the tests read both the nodes and the shared record.
 */
#include "Classes/guild/GuildView.h"

#include <string>

#include "Classes/guild/GuildSearchView.h"
#include "Classes/guild/GuildTributeView.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/Widget.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

class GuildViewTest : public guildtest::GuildScreenTest {
  protected:
    // Null also when the popup that opened is of another type.
    GuildView* openHeadquarters() { return dynamic_cast<GuildView*>(open(GameApp::PopupGuild)); }
    // Visibility and touch are separate settings, so a hidden button could still react; this
    // checks the touch side. A node that is missing or is no widget counts as not touchable.
    bool touchable(eng::Node* root, const char* name) {
        auto* w = dynamic_cast<eng::ui::Widget*>(find(name, root));
        return w && w->isTouchEnabled();
    }
};

TEST_F(GuildViewTest, TheRecordFillsThePopupWithThePostsButtons) {
    // Post 1 may do everything but leave, post 2 has all three buttons, and post 4 can only leave.
    const struct {
        uint32_t post;
        bool requests, settings, leave;
    } cases[] = {{1, true, true, false}, {2, true, true, true}, {4, false, false, true}};
    for (const auto& c : cases) {
        // Drops the record of the round before; otherwise the popup could fill itself at once and
        // the check for an empty start would fail.
        GuildNet::setOwnGuild(nullptr);
        const int asked = sent(tw::Kro::GUILD_INFO_REQ);
        GuildView* hq = openHeadquarters();
        ASSERT_NE(hq, nullptr);
        EXPECT_EQ(sent(tw::Kro::GUILD_INFO_REQ), asked + 1) << "the information is asked for on opening";
        EXPECT_FALSE(shown(hq, "Button_member")) << "nothing before the answer";
        infoArrives(detail(c.post));
        EXPECT_EQ(GuildNet::ownGuild()->myRole, c.post) << "the headquarters keeps the record";
        EXPECT_TRUE(shown(hq, "Button_member"));
        EXPECT_EQ(shown(hq, "Button_cancel"), c.requests) << "post " << c.post;
        EXPECT_EQ(touchable(hq, "Button_cancel"), c.requests) << "post " << c.post;
        EXPECT_EQ(shown(hq, "Button_set"), c.settings) << "post " << c.post;
        EXPECT_EQ(shown(hq, "Button_leave"), c.leave) << "post " << c.post;
        EXPECT_EQ(touchable(hq, "Button_leave"), c.leave) << "post " << c.post;
        EXPECT_EQ(textOf("Label_12", hq), "新月");
        EXPECT_EQ(textOf("Label_idd", hq), "80");
        EXPECT_EQ(textOf("Label_63", hq), "7/20");
        EXPECT_EQ(textOf("AtlasLabel_18", hq), "1") << "level 0 is shown as 1";
        EXPECT_FALSE(shown(hq, "ProgressBar_17")) << "no experience, no bar";
        EXPECT_TRUE(shown(hq, "Image_18")) << "no presidency countdown";
        EXPECT_FALSE(shown(hq, "Image_34"));
        // The next round opens a popup of its own, so this one has to be gone first.
        hq->close(true);
        ASSERT_TRUE(closed(hq));
    }
}

TEST_F(GuildViewTest, APresidencyCountdownThatRunsOutAsksOnce) {
    tw::ManualClock clock;
    GuildView* hq = openHeadquarters();
    ASSERT_NE(hq, nullptr);
    // 2500 ms is used up in two steps: 1000 leaves 1500, and a further 1500 lands exactly on zero.
    tw::Ref<tw::Kro::KroGuildDetail> d = detail(1, 2500);
    d->exp = 1000;
    infoArrives(d);
    EXPECT_TRUE(shown(hq, "Image_34"));
    EXPECT_TRUE(shown(hq, "ProgressBar_17")) << "full experience";
    const int asked = sent(tw::Kro::GUILD_INFO_REQ);
    clock.Advance(1000);
    engine->step(1);
    EXPECT_EQ(static_cast<int64_t>(GuildNet::ownGuild()->countdownMs), 1500) << "counted down in the record";
    EXPECT_EQ(sent(tw::Kro::GUILD_INFO_REQ), asked);
    clock.Advance(1500);
    engine->step(1);
    EXPECT_EQ(sent(tw::Kro::GUILD_INFO_REQ), asked + 1);
    // No answer is delivered during these five seconds, so the record stays run out. A view that
    // only looked at the time left would ask again on every pass.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(1000);
        engine->step(1);
    }
    EXPECT_EQ(sent(tw::Kro::GUILD_INFO_REQ), asked + 1) << "once, until the answer replaces the record";
}

TEST_F(GuildViewTest, ButtonsDoNothingBeforeTheRecord) {
    // infoArrives is left out on purpose: both taps land, yet neither a request nor a popup may
    // follow.
    GuildView* hq = openHeadquarters();
    ASSERT_NE(hq, nullptr);
    ASSERT_EQ(GuildNet::ownGuild(), nullptr);
    EXPECT_TRUE(tap("Button_maoxian"));
    EXPECT_TRUE(tap("Button_xiangtang"));
    engine->step(2);
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_PVE_INFO_REQ), 0);
    EXPECT_EQ(popup<GuildTributeView>(), nullptr);
}

TEST_F(GuildViewTest, LeavingOpensTheGuildListAndView18LeadsThere) {
    // The guild id decides where the jump leads: with 80 it opens the headquarters, and once
    // leaving has set it to 0 the same jump no longer does.
    GuildNet::setGuildId(80);
    ASSERT_TRUE(app->jumpView(PlayerDatas::ViewGuild, false, false));
    engine->step(2);
    GuildView* hq = popup<GuildView>();
    ASSERT_NE(hq, nullptr);
    infoArrives(detail(4));
    // The popup has to finish its entrance before its button is tapped.
    runUntil([hq] { return hq->isPopboxEnterTransitionDidFinish(); }, 60);
    ASSERT_TRUE(tap("GuildView/Button_leave"));
    EXPECT_EQ(messageText(), "您确认要退出社团【新月】吗？");
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::GUILD_LEAVE_REQ), 1);
    KroNetworkServiceEvent left(KroNetworkServiceEvent::EventTypeGuildLeave);
    // The request alone is not the end of it: this reply is delivered before the popup is expected
    // to be closed and the id cleared.
    deliver(left);
    EXPECT_TRUE(closed(hq));
    EXPECT_EQ(GuildNet::guildId(), 0u);
    EXPECT_NE(popup<GuildSearchView>(), nullptr);
    ASSERT_TRUE(app->jumpView(PlayerDatas::ViewGuild, false, false));
    engine->step(2);
    EXPECT_EQ(popup<GuildView>(), nullptr);
}

TEST_F(GuildViewTest, AnAdventureRefusalIsAToast) {
    GuildView* hq = openHeadquarters();
    ASSERT_NE(hq, nullptr);
    infoArrives(detail(4));
    ASSERT_TRUE(tap("GuildView/Button_maoxian"));
    EXPECT_EQ(sent(tw::Kro::CODE_GUILD_PVE_INFO_REQ), 1);
    KroNetworkServiceEvent refused(KroNetworkServiceEvent::EventTypeGuildPveInfo);
    // A negative result with a message: the text must reach the toast unchanged.
    refused.result = -1;
    refused.message = "冒险尚未开放";
    deliver(refused);
    const Toast t = toast();
    EXPECT_EQ(t.text, "冒险尚未开放");
    EXPECT_EQ(t.duration, 15u);
    // A parent means the popup is still in the scene, so a refusal does not close it.
    EXPECT_EQ(hq->getParent() != nullptr, true);
}

}  // namespace
