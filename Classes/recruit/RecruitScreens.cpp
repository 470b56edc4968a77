/*
 * Registers a factory that creates a HerosBarView and ignores its integer argument.
 */
#include "Classes/recruit/RecruitScreens.h"

#include "Classes/recruit/HerosBarView.h"
#include "Classes/shell/GameApp.h"

void registerRecruitScreens() {
    GameApp::setPopupFactory(GameApp::PopupHerosBar, [](int) -> PopBox* { return HerosBarView::create(); });
}
