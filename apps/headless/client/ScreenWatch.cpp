#include "apps/headless/client/ScreenWatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Classes/login/DownloadView.h"
#include "Classes/ui/base/PopBox.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "platform/engine/core/Director.h"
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
    TellPopups();
    const std::string toast = screen_.lastToast();
    if (toast != toast_) {
        toast_ = toast;
        if (!toast.empty() && !out_.TakeToldToast(toast))
            out_.Line("    toast: %s", HeadlessTranscript::Clean(toast).c_str());
    }
    TellDownload();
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
    // Bottom first, in the order they opened.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (std::find(popups_.begin(), popups_.end(), *it) == popups_.end())
            out_.Line("    popup: %s", NameOf(*it).c_str());
    }
    for (eng::Node* n : now) names.push_back(NameOf(n));
    popups_ = now;
    popupNames_ = names;
}

void ScreenWatch::TellDownload() {
    DownloadView* view = OpenDownload();
    if (!view) {
        filesTold_ = -1;
        askedRetry_ = false;
        return;
    }
    // The pass as a whole, a line as it starts and as each file is done, up to the last (the
    // popup's own label counts the running file's bytes, and the files finished before it).
    const int finished = view->finishedCount();
    if (screen_.find(kProgressLabel, view) && finished != filesTold_ && filesTold_ < view->fileCount()) {
        filesTold_ = finished;
        out_.Line("    download: %s of %s [%d/%d]", ReadableBytes(view->passBytesDone()).c_str(),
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
