/*
 * Walks a guide through its steps and reports its progress. open enters the first step or resumes
 * the kept one, nextStep moves m_stepIndex and m_currentStep on, and running past the last step
 * ends in close. Finishing goes to one shared reporter, while the moves are told to GuideWatch
 * when somebody watches.
 */
#include "Classes/guide/NewhandGuide.h"

#include <utility>

#include "Classes/guide/GuideWatch.h"

namespace {
NewhandGuide::FinishReporter& finishReporter() {
    static NewhandGuide::FinishReporter reporter;
    return reporter;
}
void tell(GuideNote::Kind kind, const NewhandGuide* guide) {
    if (!GuideWatch::watching()) return;
    GuideNote note;
    note.kind = kind;
    note.guide = guide->m_type;
    note.count = static_cast<int>(guide->m_steps.size());
    note.index = guide->m_stepIndex;
    if (guide->m_currentStep) note.step = guide->m_currentStep->m_type;
    GuideWatch::tell(note);
}
void reportFinished(GuideType type) {
    if (finishReporter()) finishReporter()(type);
}
}  // namespace

// Defined here, where the guide is known, so that its steps need not know it.
void GuideWatch::tellShown(const NewhandGuide* guide, int stepType, const std::string& on) {
    if (!watching() || !guide) return;
    GuideNote note;
    note.kind = GuideNote::Shown;
    note.guide = guide->m_type;
    note.step = stepType;
    note.index = guide->m_stepIndex;
    note.count = static_cast<int>(guide->m_steps.size());
    note.on = on;
    tell(note);
}

void NewhandGuide::setFinishReporter(FinishReporter reporter) { finishReporter() = std::move(reporter); }

NewhandGuide* NewhandGuide::create(GuideType type, bool modal, int priority) {
    auto* guide = new NewhandGuide();
    guide->m_type = type;
    guide->m_modal = modal;
    guide->m_priority = priority;
    guide->autorelease();
    return guide;
}

GuideStep* NewhandGuide::addStep(GuideStepType step, bool save) {
    GuideStep* s = GuideStep::create(step, this, save);
    m_steps.pushBack(s);
    return s;
}

// With keepIndex the step at m_stepIndex is entered as it stands, which is how open gets its first
// step.
void NewhandGuide::nextStep(bool force, bool keepIndex) {
    if (m_currentStep && !m_currentStep->m_shown && !force && !m_currentStep->countsAsShownAlone()) return;
    if (!keepIndex) ++m_stepIndex;
    // m_currentStep is still the step being left here, so the report comes on leaving the save
    // step, not on reaching it.
    if (m_currentStep && m_currentStep->m_save) {
        // Finished as far as the server is concerned; the steps after it still run.
        m_saved = true;
        reportFinished(m_type);
    }
    if (m_stepIndex < 0 || static_cast<size_t>(m_stepIndex) >= m_steps.size()) {
        close();
        return;
    }
    if (m_currentStep) m_currentStep->reset();
    m_currentStep = m_steps.at(static_cast<size_t>(m_stepIndex));
    tell(GuideNote::Step, this);
}

void NewhandGuide::open() {
    tell(m_interrupted ? GuideNote::Resumed : GuideNote::Opened, this);
    // A resumed guide already has its step; going through nextStep again could report a save step
    // as passed.
    if (!m_open && !m_interrupted) nextStep(false, true);
    // A guide without steps closed on its first step.
    m_open = !m_over;
    m_interrupted = false;
}

void NewhandGuide::close() {
    const bool wasOver = m_over;
    m_over = true;
    m_open = false;
    // A guide marked over from outside still has its step, so it is told and reported here; a
    // repeated close finds no step and stays silent.
    if (!wasOver || m_currentStep) tell(GuideNote::Closed, this);
    if (!m_currentStep) return;
    m_currentStep->reset();
    m_currentStep = nullptr;
    reportFinished(m_type);
}

bool NewhandGuide::hasStepFromCurrent(GuideStepType step) const {
    // The current step itself counts, and a negative index searches from the start.
    for (size_t i = m_stepIndex < 0 ? 0 : static_cast<size_t>(m_stepIndex); i < m_steps.size(); ++i) {
        if (m_steps.at(i)->m_type == step) return true;
    }
    return false;
}
