/*
 * Answers the battle's questions about the guide by looking the service up afresh on each call, so
 * no guide pointer is kept between calls. Reported steps go straight to the service, while the
 * story's continuation is announced on the event bus.
 */
#include "Classes/battle/scene/SceneBattleGuide.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuide.h"
#include "Classes/guide/NewhandGuideService.h"

namespace {
const NewhandGuide* current() {
    NewhandGuideService* s = NewhandGuideService::peekInstance();
    return s ? s->getCurrentGuide() : nullptr;
}
}  // namespace

bool SceneBattleGuide::isRunning() const { return current() != nullptr; }

// The -1 of currentType() becomes 0 here, so callers read 0 as no guide.
int SceneBattleGuide::guideId() const { return currentType() < 0 ? 0 : currentType(); }

int SceneBattleGuide::currentType() {
    const NewhandGuide* g = current();
    return g ? static_cast<int>(g->m_type) : -1;
}

// Returns 0 both without a guide and for a guide that has no current step yet.
int SceneBattleGuide::currentStep() const {
    const NewhandGuide* g = current();
    return g && g->m_currentStep ? static_cast<int>(g->m_currentStep->m_type) : 0;
}

void SceneBattleGuide::doStep(int step, int flag) {
    if (NewhandGuideService* s = NewhandGuideService::peekInstance())
        s->doStep(static_cast<GuideStepType>(step), static_cast<GuideFlag>(flag));
}

void SceneBattleGuide::continueStory() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->dispatchListener(kUpdateCGScriptPoint);
}
