#include "Classes/shell/AppDelegate.h"

#include "Classes/app/services/KroChannelService.h"
#include "Classes/shell/GameApp.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/GLView.h"

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create(kViewName));
    director->setAnimationInterval(kFrameInterval);
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       eng::ResolutionPolicy::FIXED_HEIGHT);
    GameApp::getInstance();
    if (KroChannelService* channel = KroChannelService::getInstance()) channel->onAppEnter();
    return true;
}

void AppDelegate::applicationDidEnterBackground() { GameApp::getInstance()->onPause(); }

void AppDelegate::applicationWillEnterForeground() { GameApp::getInstance()->onResume(); }
