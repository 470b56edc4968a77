/*
 * Drives a DownloadSchedule from the engine's timer and shows its state in a popup. The first
 * transfer starts when the enter transition is over. After that each tick asks the schedule for
 * one step, which repaints the bar, asks about a retry or finishes the update. The widgets are
 * touched only from these engine callbacks, not from the transfer thread.
 */
#include "Classes/login/DownloadView.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "framework/core/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

namespace {

// Null when there is no handler or no service. Otherwise it is the address of the service's own
// list; nothing is copied here.
const std::vector<tw::Kro::KroDownloadInfo>* HandlerList() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroNetworkService* service = handler ? handler->getKroNetworkService() : nullptr;
    return service ? &service->GetDownloadList() : nullptr;
}

const char* const kUpdateKey = "DownloadView::updateDown";

}  // namespace

DownloadView::DownloadView(const std::vector<tw::Kro::KroDownloadInfo>* list, std::string folder)
    : DownloadSchedule(list, std::move(folder)) {}

// The schedule's destructor joins a running thread before the view's memory goes.
DownloadView::~DownloadView() = default;

DownloadView* DownloadView::create() {
    auto* view = new DownloadView(HandlerList(), eng::FileUtils::getInstance()->getWritablePath() + kFolder);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Fails without the popup base or the layout, and create then deletes the view. A missing bar or
// label is tolerated, because each use checks the pointer.
bool DownloadView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_bar = eng::ui::Helper::seekByName<eng::ui::LoadingBar*>(m_root, "ProgressBar_genxin");
    m_label = eng::ui::Helper::seekByName<eng::ui::Text*>(m_root, "Label_jindu");
    if (m_bar) m_bar->setPercent(0);
    if (m_label) m_label->setString(label());
    // The timer is set up before downlaod is first called, so the schedule can be polled while no
    // transfer has started.
    schedule([this](float dt) { updateDown(dt); }, kUpdateKey);
    return true;
}

void DownloadView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    downlaod();
}

void DownloadView::onExit() {
    stopAndJoin();
    PopBox::onExit();
}

void DownloadView::showProgress() {
    if (m_bar) m_bar->setPercent(barPercent());
    if (m_label) m_label->setString(label());
}

void DownloadView::askRetry() {
    // The callback captures the view as a plain pointer, so the view has to stay alive while the
    // question is open. Confirm calls downlaod again; cancel ends the program.
    MessageTipBox* box =
        MessageTipBox::createQuery(kRetryText, [this](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm) {
                downlaod();
            } else if (e == MessageTipBox::MessageBoxEventCancel) {
                eng::Director::getInstance()->end();
            }
            return true;
        });
    if (box) GameApp::getInstance()->showPopBox(box, true);
}

// After close no member is used, so it does not matter here whether closing releases the view.
void DownloadView::finish() {
    close(false);
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) FinishResourceUpdate(*handler);
}

void DownloadView::updateDown(float) {
    // The qualifier is needed: this class's updateDown(float) hides the schedule's function of the
    // same name.
    switch (DownloadSchedule::updateDown()) {
        case Step::Refresh:
            showProgress();
            break;
        case Step::AskRetry:
            askRetry();
            break;
        case Step::Finish:
            finish();
            break;
        case Step::Nothing:
            break;
    }
}
