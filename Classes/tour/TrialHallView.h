// The two trial halls of the main city, the training hall (two trials) and the hero trial (three):
// each asks for its trials, draws one button per trial (bright while open) and leads to the
// difficulty picker of an open trial or the texts and rewards of a closed one.
#pragma once

#include <string>

#include "Classes/tour/TrialRules.h"
#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;

class TrialHallView : public PopBox {
  public:
    static TrialHallView* create(TrialRules::Hall hall);
    using PopBox::init;
    bool init(TrialRules::Hall hall);
    void reLoad();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    eng::ui::Widget* trialButton(size_t position) const;
    TrialRules::Hall getHall() const { return m_hall; }
    std::string getDescription() const override { return "TrialHallView"; }

    static constexpr const char* kSizeError = "get trial size error";

  protected:
    TrialHallView() = default;
    ~TrialHallView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void ask();

    TrialRules::Hall m_hall = TrialRules::HallTraining;
    eng::ui::Widget* m_root = nullptr;
};
