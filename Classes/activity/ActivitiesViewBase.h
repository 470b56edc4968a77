// The base of every page of the activities popup: the activity it shows, its layout root, the task
// of its last claim and the popup that owns it. The activity and the task are counted references:
// each new activity list replaces the old one as a whole, so a page never points into a list that
// may already be gone. Also the claim flow every page shares and the task row of the list pages.
#pragma once

#include <initializer_list>
#include <vector>

#include "Classes/protocol/KroActivityReplies.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Layout.h"

class UpdateListenerEvent;

namespace tw {
namespace Kro {
class KroGetEnergyEvent;
}
}  // namespace tw

// What a page asks of the popup that owns it.
class ActivitiesOwner {
  public:
    virtual ~ActivitiesOwner() = default;
    // Rebuilds the menu (its red dots) from the activity list.
    virtual void reLoad() = 0;
    virtual eng::ui::Widget* getRoot() const = 0;
};

class ActivitiesViewBase : public eng::ui::Layout {
  public:
    static constexpr const char* kClaimedTitle = "领取成功";

    // Construct, set up with both, hand to the release pool; null when the set-up fails.
    template <class Page>
    static Page* createPage(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
        auto* page = new Page();
        if (!page->init(owner, activity)) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return page;
    }

    using eng::ui::Layout::init;
    virtual bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    // Re-sorts the tasks; with false also rebuilds the owner's menu (its red dots).
    virtual void reload(bool fromSetUp);

    void sortTask();
    // Fills one task row of a list page: title, progress, rewards, claim button, claimed mark.
    void resetItem(eng::ui::Widget* row, tw::Kro::KroActivityTask* task);

    tw::Kro::KroActivityInfo* getActivity() const { return m_activity.Get(); }
    tw::Kro::KroActivityTask* getClaimingTask() const { return m_claimingTask.Get(); }
    eng::ui::Widget* getRoot() const { return m_root; }
    std::string getDescription() const override { return "ActivitiesViewBase"; }

  protected:
    ActivitiesViewBase() = default;
    ~ActivitiesViewBase() override;

    // Loads the page's layout as its root and takes its size; false without it. A list page also
    // keeps its row templates.
    bool loadRoot(const char* layout, bool withRows = false);
    // Stores the task as the claiming task and asks the server for its reward.
    void claim(tw::Kro::KroActivityTask* task);
    // Listens to the claim answers (and the further codes given) on the event bus.
    void listen(std::initializer_list<int32_t> codes);
    virtual void onUpdate(UpdateListenerEvent& event);
    // A claim answered: the reward popup, then the claimed task to state 3 and the refresh.
    virtual void onClaimed(tw::Kro::KroGetEnergyEvent& answer);
    // The page's own refresh after a claim (the base re-sorts and rebuilds the menu).
    virtual void refresh(bool fromSetUp) { reload(fromSetUp); }
    // The task a claim button stands for: bound when its row is filled, found again on its press.
    void bindTask(eng::ui::Widget* button, tw::Kro::KroActivityTask* task);
    tw::Kro::KroActivityTask* taskOf(eng::Ref* button) const;
    void clearBoundTasks() { m_boundTasks.clear(); }
    // "活动时间：<start>--<end>".
    static std::string timeText(const tw::Kro::KroActivityInfo& activity);
    static void showRewards(const std::vector<tw::Kro::KroMailAttachment>& rewards);
    // The event's claim answer, or null for another event.
    static tw::Kro::KroGetEnergyEvent* claimAnswer(UpdateListenerEvent& event);

    tw::Ref<tw::Kro::KroActivityInfo> m_activity;
    eng::ui::Widget* m_root = nullptr;
    tw::Ref<tw::Kro::KroActivityTask> m_claimingTask;
    ActivitiesOwner* m_owner = nullptr;
    // The layout's row and reward-icon templates, kept at loading: their clones carry the same
    // names, so a later look-up by name could find a clone instead.
    eng::RefPtr<eng::ui::Widget> m_rowTemplate;
    eng::RefPtr<eng::ui::Widget> m_iconTemplate;
    std::vector<tw::Ref<tw::Kro::KroActivityTask>> m_boundTasks;
};
