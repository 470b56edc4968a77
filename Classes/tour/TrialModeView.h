// The difficulty picker of an open trial: its attempts, six difficulties open from their required
// level on, and the checks before a difficulty leads into the stage popup of its trial stage.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class CChapterSection;
class UpdateListenerEvent;

class TrialModeView : public PopBox {
  public:
    static constexpr const char* kLayout = "train_difficulty.csb";
    static constexpr const char* kVipQuestion = "VIP等级不够，是否提升VIP等级！";
    static constexpr const char* kLimitText = "今日购买次数已达上限！";

    static TrialModeView* create();
    bool init() override;
    void reLoad();
    void setLineUp(int lineUp) { m_lineUp = lineUp; }
    int getLineUp() const { return m_lineUp; }
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The stage a difficulty leads to: the trial table's own row (so that a reload of the tables
    // is seen at once), given the trial and the difficulty it is entered with; null when the
    // table has no such stage.
    static const CChapterSection* trialStage(unsigned stageId, unsigned trialId, unsigned difficulty);
    std::string getDescription() const override { return "TrialModeView"; }

  protected:
    TrialModeView() = default;
    ~TrialModeView() override;

  private:
    eng::ui::Widget* m_root = nullptr;
    int m_lineUp = 1;
};
