#include "Classes/campaign/CampaignScreens.h"

#include "Classes/campaign/GameInstanceChapters.h"
#include "Classes/shell/GameAppHooks.h"

void registerCampaignScreens() {
    GameAppHooks::Campaign& campaign = GameAppHooks::get().campaign;
    campaign.create = []() { GameInstanceChapters::createInstance(); };
    campaign.destroy = []() { GameInstanceChapters::destroy(); };
    campaign.loadInstances = []() {
        if (GameInstanceChapters* model = GameInstanceChapters::getInstance()) model->loadInstances();
    };
    campaign.getInstanceSection = [](uint32_t sectionId) -> ChapterSectionItem* {
        GameInstanceChapters* model = GameInstanceChapters::getInstance();
        return model ? model->getInstanceSection(sectionId) : nullptr;
    };
}
