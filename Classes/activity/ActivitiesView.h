// The activities popup: the server's running activities as a horizontal menu of icons (a red dot
// on those with a reward waiting) and the page of the selected one. The list is asked for on
// opening; every new list rebuilds the menu and the page and keeps the selection while in range.
#pragma once

#include "Classes/activity/ActivitiesViewBase.h"
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ListView.h"

class UpdateListenerEvent;
class GuideStep;

class ActivitiesView : public PopBox, public ActivitiesOwner {
  public:
    static constexpr const char* kLayout = "huodong.csb";
    static constexpr int kWaitingZOrder = 9000000;
    // The popup's own waiting layer goes when no list has come after this long (a failed request
    // is not delivered to the popup).
    static constexpr float kWaitingTimeout = 10.0f;

    // 1 from the set-up until the popup is gone.
    static bool m_bInActivityView;
    // The activity type the popup selects when it is next set up; 0 none.
    static int s_eActivityType;

    static ActivitiesView* create();
    bool init() override;

    static std::string getActivityIconPath(unsigned type);
    static std::string getActivityTwoIconPath(unsigned type);

    void reLoad() override;
    void showContent(int index, bool force);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void update(float dt) override;

    int getSelectedIndex() const { return m_selected; }
    bool areButtonsEnabled() const { return m_buttonsEnabled; }
    bool isWaiting() const { return m_waiting != nullptr; }
    eng::Node* getWaitingLayer() const { return m_waiting.get(); }
    eng::ui::Widget* getRoot() const override { return m_root; }
    // The page standing in the content list, or null.
    eng::ui::Widget* getPage() const;
    std::string getDescription() const override { return "ActivitiesView"; }

  protected:
    ActivitiesView() = default;
    ~ActivitiesView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    bool onStep(GuideStep* step, bool flagged);
    void removeWaiting();
    const tw::Kro::KroActivityList& activities() const;

    eng::ui::Widget* m_root = nullptr;
    bool m_buttonsEnabled = true;
    // The menu entry template, kept at loading (its clones carry its name).
    eng::RefPtr<eng::ui::Widget> m_entryTemplate;
    eng::RefPtr<eng::Node> m_waiting;
    float m_waitingTime = 0;
    int m_selected = 0;
    bool m_firstScrollPending = true;
};
