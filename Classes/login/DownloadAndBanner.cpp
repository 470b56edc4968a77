/*
 * Fills three of the shell's hooks with captureless lambdas, so the popup and the banner are
 * reached through plain callables and the popup is built only when its hook runs.
 */
#include "Classes/login/DownloadAndBanner.h"

#include "Classes/login/Barrage.h"
#include "Classes/login/DownloadView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerDownloadAndBanner() {
    GameAppHooks& hooks = GameAppHooks::get();
    // Over the login scene, without the enter animation.
    hooks.views.showDownloadView = [] {
        if (DownloadView* view = DownloadView::create()) GameApp::getInstance()->showPopBox(view, false);
    };
    hooks.banner.cleanTexts = [] { Barrage::cleanAll(); };
    hooks.banner.attach = [](eng::Node* scene) { Barrage::create(scene); };
}
