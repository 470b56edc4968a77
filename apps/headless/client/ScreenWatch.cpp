#include "apps/headless/client/ScreenWatch.h"

#include <algorithm>

#include "Classes/city/MainMenuHosts.h"
#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattleWinPopbox.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/login/DownloadView.h"
#include "Classes/ui/base/PopBox.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/Harness.h"
#include "platform/engine/test/ScreenDriver.h"

namespace kro {
namespace headless {

namespace {
const char* const kProgressLabel = "Label_jindu";

// The popup's name as the script's waits know it (its class name when it has none).
std::string NameOf(eng::Node* popup) {
    return popup->getName().empty() ? eng::test::Engine::className(popup) : popup->getName();
}
}  // namespace

DownloadView* ScreenWatch::OpenDownload() const {
    for (eng::Node* popup : screen_.popupNodes()) {
        if (auto* view = dynamic_cast<DownloadView*>(popup)) return view;
    }
    return nullptr;
}

bool ScreenWatch::Fetching() const {
    const DownloadView* view = OpenDownload();
    return view && view->state() == DownloadSchedule::StateFetching;
}

void ScreenWatch::AfterFrame() {
    TellBattle();
    TellPopups();
    const std::string toast = screen_.lastToast();
    if (toast != toast_) {
        toast_ = toast;
        if (!toast.empty() && !out_.TakeToldToast(toast))
            out_.Line("    toast: %s", HeadlessTranscript::Clean(toast).c_str());
    }
    TellDownload();
    TellMenuBar();
}

void ScreenWatch::TellPopups() {
    // The popups proper: their dimming layers stay out.
    std::vector<eng::Node*> now;
    for (eng::Node* n : screen_.popupNodes()) {
        if (dynamic_cast<PopBox*>(n)) now.push_back(n);
    }
    for (size_t i = 0; i < popups_.size(); ++i) {
        if (std::find(now.begin(), now.end(), popups_[i]) == now.end())
            out_.Line("    popup closed: %s", popupNames_[i].c_str());
    }
    std::vector<std::string> names;
    // Bottom first, in the order they opened.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (std::find(popups_.begin(), popups_.end(), *it) == popups_.end())
            out_.Line("    popup: %s", NameOf(*it).c_str());
    }
    for (eng::Node* n : now) names.push_back(NameOf(n));
    popups_ = now;
    popupNames_ = names;
}

void ScreenWatch::TellMenuBar() {
    // The bar of the front-most screen that carries one: the top popup with a bar, else the scene.
    eng::Node* host = nullptr;
    MainMenuLayer* bar = nullptr;
    for (eng::Node* popup : popups_) {
        if ((bar = MainMenuHosts::barIn(popup))) {
            host = popup;
            break;
        }
    }
    eng::Node* scene = screen_.engine().runningScene();
    if (!bar && scene) {
        for (eng::Node* child : scene->getChildren()) {
            if (dynamic_cast<PopBox*>(child)) continue;
            if ((bar = MainMenuHosts::barIn(child))) {
                host = scene;
                break;
            }
        }
    }
    std::string line;
    if (bar) {
        std::string gold, diamonds, energy, energyMax;
        eng::test::ScreenDriver::textOf(screen_.find("BitmapLabel_jinqian", bar), &gold);
        eng::test::ScreenDriver::textOf(screen_.find("BitmapLabel_zuanshi", bar), &diamonds);
        eng::test::ScreenDriver::textOf(screen_.find("AtlasLabel_ti", bar), &energy);
        eng::test::ScreenDriver::textOf(screen_.find("AtlasLabel_li", bar), &energyMax);
        line = "menu bar on " + NameOf(host) + ": gold " + gold + ", diamonds " + diamonds + ", energy " +
               energy + "/" + energyMax;
    }
    if (line == menuBar_) return;
    menuBar_ = line;
    if (!line.empty()) out_.Line("    %s", HeadlessTranscript::Clean(line).c_str());
}

void ScreenWatch::TellBattle() {
    FightScene* battle = FightScene::getInstance();
    if (battle != battle_) {
        // A battle that went without a result popup is told as it leaves.
        if (battle_ && !battleTold_) out_.Line("    battle seen: %s", battleSeen_.c_str());
        battle_ = battle;
        battleTold_ = false;
    }
    if (!battle || battleTold_) return;
    battleSeen_ = battle->sightings().summary();
    for (eng::Node* popup : screen_.popupNodes()) {
        std::string result;
        if (auto* win = dynamic_cast<BattleWinPopbox*>(popup))
            result = std::string("victory, layout ") + win->layoutFile();
        else if (dynamic_cast<BattleLosePopbox*>(popup))
            result = std::string("defeat, layout ") + BattleLosePopbox::kLayout;
        else if (NameOf(popup).find("WinView") != std::string::npos ||
                 NameOf(popup).find("Result") != std::string::npos)
            result = NameOf(popup);
        if (result.empty()) continue;
        out_.Line("    battle seen: %s; result: %s", battleSeen_.c_str(), result.c_str());
        battleTold_ = true;
        return;
    }
}

void ScreenWatch::TellDownload() {
    DownloadView* view = OpenDownload();
    if (!view) {
        progress_.clear();
        askedRetry_ = false;
        return;
    }
    // What its progress label shows.
    std::string text;
    if (eng::test::ScreenDriver::textOf(screen_.find(kProgressLabel, view), &text) && text != progress_) {
        progress_ = text;
        out_.Line("    download: %s", HeadlessTranscript::Clean(text).c_str());
    }
    const bool asking = view->state() == DownloadSchedule::StateAskingRetry;
    if (asking && !askedRetry_) out_.Line("    download: the query \"%s\"", DownloadView::kRetryText);
    askedRetry_ = asking;
}

}  // namespace headless
}  // namespace kro
