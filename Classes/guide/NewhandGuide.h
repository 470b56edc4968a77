// One newbie guide: its ordered steps and where it stands (open, over, active, saved, interrupted).
#pragma once

#include <functional>

#include "Classes/guide/GuideStep.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Vector.h"

class NewhandGuide : public eng::Ref {
  public:
    static NewhandGuide* create(GuideType type, bool modal, int priority);

    GuideStep* addStep(GuideStepType step, bool save = false);
    // Moves on: a step not shown yet stays unless forced (steps that count as shown alone move on).
    // Passing the save step reports the guide finished; passing the last step closes it.
    void nextStep(bool force, bool keepIndex);
    void open();
    void close();
    // A later step (from the current one on) of this type.
    bool hasStepFromCurrent(GuideStepType step) const;

    // Where a guide reports itself finished (the guide service installs itself for its life).
    using FinishReporter = std::function<void(GuideType)>;
    static void setFinishReporter(FinishReporter reporter);

    GuideType m_type = 0;
    eng::Vector<GuideStep*> m_steps;
    int m_stepIndex = 0;
    GuideStep* m_currentStep = nullptr;
    bool m_open = false;
    bool m_over = false;
    bool m_active = false;
    bool m_modal = false;
    bool m_saved = false;
    bool m_interrupted = false;
    int m_waitValue = 1;
    int m_receivedValue = 0;
    int m_priority = 0;

  private:
    NewhandGuide() = default;
};
