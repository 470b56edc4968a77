#include "Classes/guide/GuideRegistration.h"

#include "Classes/guide/NewhandGuideService.h"
#include "Classes/shell/GameAppHooks.h"

void registerGuide() {
    GameAppHooks::Guide& guide = GameAppHooks::get().guide;
    guide.load = []() { NewhandGuideService::getInstance()->load(); };
    guide.destroy = []() { NewhandGuideService::destroy(); };
    guide.isOverWithType = [](int type) {
        NewhandGuideService* service = NewhandGuideService::peekInstance();
        return service && service->isOverWithType(type);
    };
    guide.doStep = [](int step, int flag) {
        if (NewhandGuideService* service = NewhandGuideService::peekInstance())
            service->doStep(step, static_cast<GuideFlag>(flag));
    };
}
