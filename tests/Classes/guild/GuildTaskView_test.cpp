/*
 * Opens the guild task popup, delivers hand-made list events to it and reads back the cells'
 * panels and labels together with the number of requests sent. Each built record is stamped with
 * the current clock reading, so the tests that depend on elapsed time create a ManualClock before
 * anything else. An engine step follows each list delivery, and the cells are examined only after
 * that frame has run.
 */
#include "Classes/guild/GuildTaskView.h"

#include "Classes/data/Tools.h"
#include "Classes/guild/GuildTaskSelectPlayerView.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/guild/GuildScreenTest.h"

namespace {

class GuildTaskViewTest : public guildtest::GuildScreenTest {
  protected:
    static tw::Ref<tw::Kro::KroGuildTask> task(uint32_t id, uint8_t state, int64_t leftMs,
                                               int64_t totalMs = 0) {
        tw::Ref<tw::Kro::KroGuildTask> t(new tw::Kro::KroGuildTask());
        t->taskId = id;
        t->state = state;
        t->grade = 2;
        t->title = ("task " + std::to_string(id)).c_str();
        // Two values share this field: 4 in the upper 32 bits and 60 in the lower. The cast must
        // come before the shift, because shifting a 32-bit value by 32 is undefined.
        t->duration = (static_cast<uint64_t>(4) << 32) | 60;
        t->timeLeftMs = static_cast<uint64_t>(leftMs);
        t->totalTimeMs = static_cast<uint64_t>(totalMs);
        // The time left counts from this reading, so whatever the clock advances after the record
        // is built is taken off it.
        t->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        t->heroCountA = 1;
        t->heroCountB = 3;
        return t;
    }
    // Returns null when creation fails, so callers assert on the result before using it.
    GuildTaskView* openTasks() {
        GuildTaskView* view = GuildTaskView::create();
        if (view) app->showPopBox(view, false);
        engine->step(1);
        return view;
    }
    void listArrives(std::vector<tw::Ref<tw::Kro::KroGuildTask>> tasks) {
        tw::Kro::KroGuildTaskListEvent event;
        event.tasks = std::move(tasks);
        deliver(event);
        engine->step(1);
    }
};

TEST_F(GuildTaskViewTest, EachStateShowsItsPanel) {
    tw::ManualClock clock;
    GuildTaskView* view = openTasks();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_LIST_REQ), 1);
    // An empty list goes first, so that Panel_24 is checked while there are no rows.
    listArrives({});
    EXPECT_EQ(view->getList()->getItems().size(), 0u);
    EXPECT_FALSE(shown(view, "Panel_24")) << "the template stays hidden";
    listArrives({task(1, 1, 0), task(2, 2, 600000, 1200000), task(3, 4, 0, 1200000), task(4, 5, 65000),
                 task(5, 6, 0), task(6, 9, 0)});
    ASSERT_EQ(view->getList()->getItems().size(), 6u);
    const char* panels[] = {"Panel_jierenwu", "Panel_jinxingzhong", "Panel_chongzhi", "Panel_weikaiqi"};
    const struct {
        int row;
        const char* panel;
    } cases[] = {{0, panels[0]}, {1, panels[1]}, {2, panels[1]}, {3, panels[2]}, {4, panels[3]}, {5, ""}};
    // Every cell is checked against all four panel names, so a second visible panel fails too. Row
    // 5 has the empty name, which equals none of them: state 9 must show no panel.
    for (const auto& c : cases) {
        eng::Node* cell = view->getList()->getItem(c.row);
        for (const char* p : panels)
            EXPECT_EQ(shown(cell, p), std::string(p) == c.panel) << c.row << " " << p;
    }
    // States 2 and 4 share one panel, so the buttons tell them apart: Button_fangqi without
    // Button_finish for state 2, Button_fail for state 4.
    eng::Node* running = view->getList()->getItem(1);
    EXPECT_TRUE(shown(running, "Button_fangqi"));
    EXPECT_FALSE(shown(running, "Button_finish"));
    // The clock has not moved since the record was built, so 600000 ms is still the full 600
    // seconds.
    EXPECT_EQ(textOf("Label_left_time", running), Tools::getTimeDownString(600));
    EXPECT_TRUE(shown(view->getList()->getItem(2), "Button_fail"));
    EXPECT_EQ(textOf("Panel_weikaiqi/BitmapLabel_37", view->getList()->getItem(4)), "Lv5");
    EXPECT_EQ(textOf("Label_title", view->getList()->getItem(5)), "task 6");
}

TEST_F(GuildTaskViewTest, ACountdownLandingExactlyOnZeroAsksForTheListOnce) {
    tw::ManualClock clock;
    GuildTaskView* view = openTasks();
    ASSERT_NE(view, nullptr);
    listArrives({task(1, 2, 2000, 4000), task(2, 5, 5000)});
    // Opening the view has already sent a request, so later counts are compared with this one.
    const int asked = sent(tw::Kro::GUILD_TASK_LIST_REQ);
    clock.Advance(1000);
    engine->step(1);
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_LIST_REQ), asked);
    // The first task goes from 2000 to 1000 to 0 ms. Only this second step may ask, which pins the
    // limit at zero itself and not below it.
    clock.Advance(1000);
    engine->step(1);
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_LIST_REQ), asked + 1) << "exactly 0 left";
    // More frames at a standing clock: a row that stays at zero must not ask again on each of
    // them.
    engine->step(3);
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_LIST_REQ), asked + 1);
    EXPECT_EQ(static_cast<int64_t>(view->tasks()[1]->timeLeftMs), 3000)
        << "the cooling slot goes on from its last tick";
}

TEST_F(GuildTaskViewTest, ButtonsSendTheirActions) {
    GuildTaskView* view = openTasks();
    ASSERT_NE(view, nullptr);
    listArrives({task(1, 1, 0), task(2, 5, 65000), task(3, 3, 0, 100)});
    ASSERT_TRUE(tapNode(find("Button_chongzhi", view->getList()->getItem(1))));
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_ACTION_REQ), 1) << "a reset asks nothing first";
    ASSERT_TRUE(tapNode(find("Button_finish", view->getList()->getItem(2))));
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_ACTION_REQ), 2);
    // This button asks a question first, so the third request is counted only after Button_ok.
    ASSERT_TRUE(tapNode(find("Button_refrush", view->getList()->getItem(0))));
    EXPECT_EQ(messageText(), GuildTaskView::kExchangeQuery);
    ASSERT_TRUE(press("Button_ok"));
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_ACTION_REQ), 3);
    ASSERT_TRUE(tapNode(find("Button_take", view->getList()->getItem(0))));
    engine->step(2);
    GuildTaskSelectPlayerView* picker = popup<GuildTaskSelectPlayerView>();
    ASSERT_NE(picker, nullptr);
    // Integer arithmetic runs left to right: 180 * 12 is 2160, and / 10 gives 216. Grouping 12 /
    // 10 first would yield 1 and so 180.
    EXPECT_EQ(textOf("Label_times", picker), Tools::getCostTimeString(3 * 60 * 12 / 10));
    const int before = sent(tw::Kro::GUILD_TASK_LIST_REQ);
    tw::Kro::KroGuildTaskActionEvent done;
    done.actionResult = 4;
    deliver(done);
    EXPECT_EQ(sent(tw::Kro::GUILD_TASK_LIST_REQ), before + 1) << "every answer asks for the list again";
}

}  // namespace
