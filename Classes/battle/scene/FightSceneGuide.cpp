// The newbie guide in a battle: the battle listens to the guide's steps (it starts no guide of its
// own) and shows the finger where each step points: the auto-fight box, the centre card to lift,
// beside it to slide, the action-power bar.
#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuideService.h"

void FightScene::listenToGuide() {
    NewhandGuideService* s = NewhandGuideService::peekInstance();
    if (!s) return;
    s->pushListener(
        this, [](NewhandGuide*) { return false; },
        [this](GuideStep* step, bool hidden) {
            onGuideStep(step, hidden);
            return false;
        });
}

void FightScene::stopListeningToGuide() {
    m_guideStep = nullptr;
    if (NewhandGuideService* s = NewhandGuideService::peekInstance()) s->removeListener(this);
}

void FightScene::onGuideStep(GuideStep* step, bool hidden) {
    if (!step || hidden || !m_entered || !m_controller) return;
    m_guideStep = step;
    m_controller->onGuideStep(step->m_type, false);
    m_guideStep = nullptr;
}

void FightScene::showGuidePointer(int step) {
    GuideStep* s = m_guideStep;
    if (!s || s->m_type != step) return;
    CActionCardSprite* centre = centreCard();
    switch (step) {
        case 11:
            if (m_autoBox) s->show(m_autoBox, true, eng::Vec2(), eng::Vec2());
            break;
        case 79:
        case 80: {
            // A place on the screen: over the centre card (lift it) or at its right edge (slide).
            if (!centre || !m_stripContainer) break;
            eng::Vec2 world = centre->getParent()->convertToWorldSpace(centre->getPosition());
            float x =
                step == 79 ? world.x : world.x + centre->getContentSize().width * centre->getScaleX() / 2;
            s->show(m_stripContainer, true, eng::Vec2(x, 300), eng::Vec2());
            break;
        }
        case 81:
            if (eng::ui::Widget* energy = find("myenergy")) s->show(energy, true, eng::Vec2(), eng::Vec2());
            break;
        default:
            break;
    }
}
