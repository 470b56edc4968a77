// The activities popup's screen tests: GameApp over the sample package with the activities
// registered, activity lists built and handed in as the service delivers them.
#pragma once

#include <string>
#include <vector>

#include "Classes/activity/ActivitiesDrawViews.h"
#include "Classes/activity/ActivitiesView.h"
#include "Classes/activity/ActivityScreens.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/shop/ShopScreenTest.h"

namespace activitytest {

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroActivityInfo;
using tw::Kro::KroActivityList;
using tw::Kro::KroActivityTask;
using tw::Kro::KroMailAttachment;

// The state is the raw number the rules read: 2 is claimable and 3 is claimed. The last field
// lands in values[0], whose meaning depends on the activity's type, for instance the wheel's price
// or the lucky draw's free draws.
struct TaskSpec {
    uint32_t id;
    uint16_t state;
    uint32_t first;
};

// Builds one activity the way the pages read it. Tasks keep the order of the specs, and a test
// that needs values[1], values[2], other rewards or exchange items sets them on the result before
// delivering it.
inline tw::Ref<KroActivityInfo> activityOf(uint32_t id, uint32_t type, const std::vector<TaskSpec>& tasks) {
    tw::Ref<KroActivityInfo> a(new KroActivityInfo());
    a->activityId = id;
    a->activityType = type;
    a->name = "act";
    a->description = "about";
    for (const TaskSpec& spec : tasks) {
        tw::Ref<KroActivityTask> t(new KroActivityTask());
        t->taskId = spec.id;
        t->state = spec.state;
        t->values[0] = spec.first;
        t->title = "task";
        t->rewards.push_back(KroMailAttachment{5, 0, 100});
        a->tasks.push_back(t);
    }
    return a;
}

// Tests work in the order open(), deliverList(), page<P>(): the popup must exist before a list
// arrives, and a page exists once the list has been handled.
class ActivitiesViewTest : public shoptest::ShopScreenTest {
  protected:
    void SetUp() override {
        ShopScreenTest::SetUp();
        registerActivityScreens();
        // Both are statics that outlive a popup and therefore a test, so the remembered type and
        // the wheel's last angle are put back before each one.
        ActivitiesView::s_eActivityType = 0;
        ActivitiesRotaryTableView::m_nRotate = 0;
    }
    // The service's list replaced as a new answer replaces it (the old records released).
    void setList(KroActivityList list) {
        // The accessor gives a const reference, so the cast is what lets a test write the list. No
        // event goes out, so an open page isn't told of the change.
        const_cast<KroActivityList&>(handler->getKroNetworkService()->GetActivityList()) = std::move(list);
    }
    // The records are stored before the event is sent, because the event made here carries none
    // itself.
    void deliverList(KroActivityList list) {
        setList(std::move(list));
        tw::Kro::KroActivityListEvent event;
        answer(event);
    }
    ActivitiesView* open() {
        app->jumpView(PlayerDatas::ViewActivities, false, false);
        engine->step(1);
        return popup<ActivitiesView>();
    }
    void answerClaim(std::vector<KroMailAttachment> rewards) {
        tw::Kro::KroGetEnergyEvent event;
        event.rewards = std::move(rewards);
        answer(event);
    }
    // Gives null when the current page is of another class, which the tests use to check the page
    // type. Fetch it again after each delivered list, since the page may have been replaced.
    template <class P>
    P* page(ActivitiesView* view) {
        return dynamic_cast<P*>(view->getPage());
    }
    eng::ui::ListView* rows(eng::Node* page) {
        return Helper::seekByName<eng::ui::ListView*>(page, "ListView_content_list");
    }
    // Gives 0 when no claim was sent, so task ids in the tests should not be 0.
    uint32_t claimedTask() {
        auto* c = last<tw::Kro::KroGameServerGetEnergyCommand>();
        return c ? c->rewardEntryId : 0;
    }
};

}  // namespace activitytest
