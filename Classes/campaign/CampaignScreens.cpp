/*
 * Fills the shell's campaign hooks and the campaign map's scene factory with small functions that
 * forward to the progress model and the map view. Those that need the model look it up when
 * called, not when registered, so registration may come before the model exists and stays good
 * after it is replaced.
 */
#include "Classes/campaign/CampaignScreens.h"

#include "Classes/campaign/GameInstanceChapters.h"
#include "Classes/campaign/GameInstanceView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerCampaignScreens() {
    GameAppHooks::Campaign& campaign = GameAppHooks::get().campaign;
    campaign.create = []() { GameInstanceChapters::createInstance(); };
    campaign.destroy = []() { GameInstanceChapters::destroy(); };
    campaign.jumpToSection = [](uint32_t sectionId) { GameInstanceView::jumpToSectionView(sectionId); };
    campaign.loadInstances = []() {
        if (GameInstanceChapters* model = GameInstanceChapters::getInstance()) model->loadInstances();
    };
    campaign.getInstanceSection = [](uint32_t sectionId) -> ChapterSectionItem* {
        GameInstanceChapters* model = GameInstanceChapters::getInstance();
        return model ? model->getInstanceSection(sectionId) : nullptr;
    };
    campaign.changeInstance = [](eng::Scene* scene, int type) {
        // Any other scene fails the cast and is left alone.
        if (auto* map = dynamic_cast<GameInstanceView*>(scene)) map->onChangeInstance(type);
    };
    GameApp::setSceneFactory(SCENE_INSTANCE_MAP, []() -> eng::Scene* { return GameInstanceView::create(); });
}
