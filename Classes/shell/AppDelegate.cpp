/*
 * Brings the engine up, hands control to the GameApp singleton and opens the first scene.
 * Launching gives the director a view and a frame rate, then creates GameApp, whose init ends in
 * initDone, where the login scene starts. The view therefore has to exist before GameApp does.
 * Going to the background and coming back are passed on to onPause and onResume, which choose
 * between the fight scene and the whole director.
 */
#include "Classes/shell/AppDelegate.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/data/Tools.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/GLView.h"
#include "platform/engine/scene/Scene.h"

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // A view the director already has is kept; one is created only when there is none.
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create(kViewName));
    director->setAnimationInterval(kFrameInterval);
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       eng::ResolutionPolicy::FIXED_HEIGHT);
    // Called for its effect: the first call builds GameApp and runs init, which also sets the
    // channel service's host, so onAppEnter comes after it.
    GameApp::getInstance();
    if (KroChannelService* channel = KroChannelService::getInstance()) channel->onAppEnter();
    return true;
}

void AppDelegate::applicationDidEnterBackground() { GameApp::getInstance()->onPause(); }

void AppDelegate::applicationWillEnterForeground() { GameApp::getInstance()->onResume(); }

// GameApp's end of start-up (the first scene) and its background and foreground calls: they reach
// the screen registry, which builds on GameApp, so they live with the launch callback rather than
// in GameApp's own sources.

void GameApp::initDone() {
    m_handler->initVersion();
    setGoNextScene(true);
    setLastSceneIndex(SCENE_LOGIN, false);
    // The listener is registered under this object as target, which is what the destructor's
    // removeListenerByTarget relies on.
    m_bus->addListener(this,
                       [](void* target, UpdateListenerEvent& event) {
                           auto* app = static_cast<GameApp*>(target);
                           app->onDispatchListener(app, &event);
                       },
                       {kUpdatePlayerLvUp});
    eng::Director* director = eng::Director::getInstance();
    if (eng::Scene* login = GameAppScreens::createScene(SCENE_LOGIN)) {
        if (director->getRunningScene()) {
            director->replaceScene(login);
        } else {
            director->runWithScene(login);
        }
    } else {
        Tools::LOG("GameApp::initDone no login scene registered");
    }
    KroPlatformService::getInstance()->getNotificationService()->clearIconBadgeNumber();
}

void GameApp::onPause() {
    // The last scene id alone is not enough: if no fight scene exists, the director is stopped
    // instead.
    if (getLastSceneID() == SCENE_FIGHT && GameAppScreens::fightSceneExists()) {
        GameAppScreens::fightSceneOnPause();
    } else {
        eng::Director::getInstance()->stopAnimation();
    }
}

void GameApp::onResume() {
    // Setting the three flags lets updateEnergy test the meal windows again: back at 13 o'clock,
    // the noon window asks for a refresh once more. The -1 drops a countdown already running,
    // since updateEnergy counts only from 1 up.
    m_bMealNoon = m_bMealEvening = m_bMealNight = true;
    m_activityRefreshFrames = -1;
    if (getLastSceneID() == SCENE_FIGHT && GameAppScreens::fightSceneExists()) {
        GameAppScreens::fightSceneOnResume();
    } else {
        eng::Director::getInstance()->startAnimation();
    }
    KroPlatformService::getInstance()->getNotificationService()->clearIconBadgeNumber();
}
