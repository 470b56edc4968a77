#include "Classes/ui/base/KroScene.h"

#include "Classes/app/services/KroPlatformService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "framework/core/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"

KroScene* KroScene::create() {
    auto* scene = new KroScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// A scene that dies before its transition finished must not leave the whole game deaf.
KroScene::~KroScene() {
    if (m_inputDisabled) setInput(true);
    if (UiGuide* guide = UiGuide::get()) guide->resumeOther();
    KroPlatformService::removeUnusedMemory();
}

bool KroScene::init() {
    if (!eng::Scene::init()) return false;
    tw::Log("KroScene::------init");
    if (UiGuide* guide = UiGuide::get()) guide->pauseOther(this);
    setInput(false);
    return true;
}

void KroScene::onEnter() {
    // Coming back from under a battle (or any pushed scene): what closed meanwhile stays closed.
    PopBox::removeClosingPopups(this);
    eng::Scene::onEnter();
    if (!m_rechargeSystemName.empty()) StatisticsService::getInstance()->pushView(m_rechargeSystemName);
    if (!getName().empty()) StatisticsService::getInstance()->viewEnter(getName());
}

void KroScene::onEnterTransitionDidFinish() {
    eng::Scene::onEnterTransitionDidFinish();
    tw::Log("KroScene::-----------onEnterTransitionDidFinish");
    setInput(true);
}

void KroScene::onExit() {
    eng::Scene::onExit();
    if (!m_rechargeSystemName.empty()) StatisticsService::getInstance()->popView(m_rechargeSystemName);
    if (!getName().empty()) StatisticsService::getInstance()->viewExit(getName());
}

void KroScene::setRechargeSystemName(const std::string& name) { m_rechargeSystemName = name; }

const std::string& KroScene::getRechargeSystemName() { return m_rechargeSystemName; }

// The dispatcher's switch is global: every scene between its set-up and its finished transition
// holds all input off, and each one turns it back on at its own finish.
void KroScene::setInput(bool on) {
    m_inputDisabled = !on;
    if (!eng::Director::hasInstance()) return;
    if (eng::EventDispatcher* dispatcher = _eventDispatcher) dispatcher->setEnabled(on);
}
