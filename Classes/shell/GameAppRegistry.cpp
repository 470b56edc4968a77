// The registry of the screens above the shell: scene factories by id, the battle scene's factory
// and hooks, the openers of the feature table's views, the popup factories by kind and the calls
// into the subsystems beside the shell (GameAppHooks). Part of GameApp's own sources (no header of its own),
// so that every GameApp source may include GameAppScreens.h.
#include <map>

#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"

namespace {
struct Screens {
    std::map<int, GameApp::SceneFactory> scenes;
    GameApp::FightSceneFactory fight;
    GameApp::FightSceneHooks fightHooks;
    std::map<unsigned, GameApp::ViewOpener> views;
    std::map<int, GameApp::PopupFactory> popups;
};
Screens& screens() {
    static Screens s;
    return s;
}
}  // namespace

void GameApp::setSceneFactory(SCENE_ID id, SceneFactory factory) {
    screens().scenes[id] = std::move(factory);
}
void GameApp::setFightSceneFactory(FightSceneFactory factory) { screens().fight = std::move(factory); }
void GameApp::setFightSceneHooks(const FightSceneHooks& hooks) { screens().fightHooks = hooks; }
void GameApp::setViewOpener(unsigned view, ViewOpener opener) { screens().views[view] = std::move(opener); }
void GameApp::setPopupFactory(PopupKind kind, PopupFactory factory) {
    screens().popups[kind] = std::move(factory);
}
void GameApp::clearScreens() {
    screens() = Screens();
    GameAppHooks::reset();
}

namespace GameAppScreens {
bool hasScene(int id) { return screens().scenes.count(id) != 0; }
eng::Scene* createScene(int id) {
    auto it = screens().scenes.find(id);
    return it != screens().scenes.end() && it->second ? it->second() : nullptr;
}
eng::Scene* createFightScene(FightSceneMode mode) {
    return screens().fight ? screens().fight(mode) : nullptr;
}
bool fightSceneExists() { return screens().fightHooks.exists && screens().fightHooks.exists(); }
void fightSceneOnPause() {
    if (screens().fightHooks.onPause) screens().fightHooks.onPause();
}
void fightSceneOnResume() {
    if (screens().fightHooks.onResume) screens().fightHooks.onResume();
}
void fightSceneSetAuto(bool on) {
    if (screens().fightHooks.setAuto) screens().fightHooks.setAuto(on);
}
bool openView(unsigned view, bool animate, bool replace) {
    auto it = screens().views.find(view);
    if (it == screens().views.end() || !it->second) return false;
    it->second(animate, replace);
    return true;
}
PopBox* createPopup(GameApp::PopupKind kind, int arg) {
    auto it = screens().popups.find(kind);
    return it != screens().popups.end() && it->second ? it->second(arg) : nullptr;
}
}  // namespace GameAppScreens
