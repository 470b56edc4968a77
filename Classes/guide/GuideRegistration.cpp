/*
 * Connects the app's guide hooks to the guide service, so callers can reach it through plain
 * functions and integers. The lambdas hold no pointer and look the service up on each call, so
 * they stay usable after it is destroyed.
 */
#include "Classes/guide/GuideRegistration.h"

#include "Classes/guide/NewhandGuideService.h"
#include "Classes/shell/GameAppHooks.h"

void registerGuide() {
    GameAppHooks::Guide& guide = GameAppHooks::get().guide;
    guide.load = []() { NewhandGuideService::getInstance()->load(); };
    guide.destroy = []() { NewhandGuideService::destroy(); };
    // From here on the hooks use peekInstance and accept null: without a service this one answers
    // false, and the action hooks do nothing.
    guide.isOverWithType = [](int type) {
        NewhandGuideService* service = NewhandGuideService::peekInstance();
        return service && service->isOverWithType(type);
    };
    guide.doStep = [](int step, int flag) {
        if (NewhandGuideService* service = NewhandGuideService::peekInstance())
            service->doStep(step, static_cast<GuideFlag>(flag));
    };
    guide.finishWithType = [](int type) {
        if (NewhandGuideService* service = NewhandGuideService::peekInstance()) service->finishWithType(type);
    };
    guide.reqOver = [](int type) {
        if (NewhandGuideService* service = NewhandGuideService::peekInstance()) service->reqOver(type);
    };
    guide.currentGuideType = []() {
        NewhandGuideService* service = NewhandGuideService::peekInstance();
        NewhandGuide* current = service ? service->getCurrentGuide() : nullptr;
        // Gives -1 both without a service and without a current guide.
        return current ? static_cast<int>(current->m_type) : -1;
    };
    guide.closeCurrentGuide = []() {
        if (NewhandGuideService* service = NewhandGuideService::peekInstance()) service->closeCurrentGuide();
    };
}
