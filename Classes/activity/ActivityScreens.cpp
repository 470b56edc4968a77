/*
 * Gives the shell three callbacks, one popup factory and two view hooks, which reach the
 * activities popup through ActivitiesView's statics, so none of them needs a popup to exist.
 */
#include "Classes/activity/ActivityScreens.h"

#include "Classes/activity/ActivitiesView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerActivityScreens() {
    GameApp::setPopupFactory(GameApp::PopupActivities,
                             [](int) -> PopBox* { return ActivitiesView::create(); });
    GameAppHooks::get().views.activitiesViewOpen = [] { return ActivitiesView::m_bInActivityView; };
    GameAppHooks::get().views.setActivityType = [](int type) { ActivitiesView::s_eActivityType = type; };
}
