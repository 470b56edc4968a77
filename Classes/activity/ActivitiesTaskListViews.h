// The task list pages: a scrolling list of task rows, each with its own claim button. The
// cost-diamond page serves the server-opening and level gifts; the common page, built on it, the
// consumption, recharge, log-in and single-recharge activities and every type without a page of
// its own. The rows appear one after another.
#pragma once

#include <string>

#include "Classes/activity/ActivitiesViewBase.h"

class GuideStep;

class ActivitiesCostDiamondView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "hdkaifu.csb";
    static constexpr float kRowStagger = 0.05f;
    static const int kRowActionTag = 7301;

    static ActivitiesCostDiamondView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    virtual void reLoad(bool fromSetUp);
    void reLoadList(bool unused);
    virtual void setInfoBg(const std::string& picture, const std::string& second);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ActivitiesCostDiamondView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesCostDiamondView() = default;
    ~ActivitiesCostDiamondView() override;
    // The page's layout, scroll bar and claim listener.
    bool setUp(const char* layout);
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    void makeRow(size_t index);
    bool onStep(GuideStep* step, bool flagged);
};

class ActivitiesCommonView : public ActivitiesCostDiamondView {
  public:
    static constexpr const char* kLayout = "tongyong.csb";

    static ActivitiesCommonView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp) override;
    void setInfoBg(const std::string& picture, const std::string& second) override;
    std::string getDescription() const override { return "ActivitiesCommonView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesCommonView() = default;
    ~ActivitiesCommonView() override = default;
};
