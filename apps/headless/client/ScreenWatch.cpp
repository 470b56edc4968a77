#include "apps/headless/client/ScreenWatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Classes/battle/popups/BattleLosePopbox.h"
#include "Classes/battle/popups/BattleWinPopbox.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/login/DownloadView.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/PopBox.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/Harness.h"
#include "platform/engine/test/ScreenDriver.h"

namespace kro {
namespace headless {

namespace {
const char* const kProgressLabel = "Label_jindu";

// "512 B", "12.3 KB", "4.5 MB".
std::string ReadableBytes(uint64_t bytes) {
    char text[32];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%u B", static_cast<unsigned>(bytes));
    } else if (bytes < 1024u * 1024u) {
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
    return text;
}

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
    TellLongWait();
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
    std::vector<std::string> tips;
    // Bottom first, in the order they opened.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (std::find(popups_.begin(), popups_.end(), *it) != popups_.end()) continue;
        out_.Line("    popup: %s", NameOf(*it).c_str());
        auto* box = dynamic_cast<MessageTipBox*>(*it);
        if (box && box->getType() == MessageTipBox::MessageBoxTipTypeTip) tips.push_back(box->getText());
    }
    if (tipBoxes_) tipBoxes_(tips);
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
        filesTold_ = -1;
        askedRetry_ = false;
        return;
    }
    // The pass as a whole, a line as it starts and as each file is done, up to the last, with the
    // finished files' bytes: the running file's, which the popup's own label counts, are wherever
    // the transfer's thread stands when the line is written, and a paced run's lines must not
    // depend on that.
    const int finished = view->finishedCount();
    if (screen_.find(kProgressLabel, view) && finished != filesTold_ && filesTold_ < view->fileCount()) {
        filesTold_ = finished;
        out_.Line("    download: %s of %s [%d/%d]", ReadableBytes(view->finishedBytes()).c_str(),
                  ReadableBytes(view->passBytes()).c_str(), finished, view->fileCount());
    }
    const bool asking = view->state() == DownloadSchedule::StateAskingRetry;
    if (asking && !askedRetry_) out_.Line("    download: the query \"%s\"", DownloadView::kRetryText);
    askedRetry_ = asking;
}

void ScreenWatch::TellLongWait() {
    const double now = eng::Director::getInstance()->getTotalTime();
    if (out_.LineCount() != linesSeen_) {
        linesSeen_ = out_.LineCount();
        quietSince_ = now;
        nextTell_ = now + kQuietSeconds;
        return;
    }
    if (now < nextTell_) return;
    std::string popups;
    for (const std::string& name : popupNames_) popups += (popups.empty() ? "" : ", ") + name;
    out_.Line("    (still waiting: %.0f s on %s, popups: %s)", now - quietSince_, screen_.sceneName().c_str(),
              popups.empty() ? "none" : popups.c_str());
    // Its own line does not end the quiet: told again after as long again.
    linesSeen_ = out_.LineCount();
    nextTell_ += kQuietSeconds;
}

}  // namespace headless
}  // namespace kro
