// Popups, toasts and the waiting layer, all on the engine's running scene.
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"

namespace {
const int kToastZOrder = 1000000;
const int kWaitingZOrder = 9000000;
}  // namespace

void GameApp::showPopBox(PopBox* box, bool animate) { showPopBox(getTopScene(), box, animate); }

void GameApp::showPopBox(eng::Scene* scene, PopBox* box, bool animate) {
    UiShell::showPopBox(scene, box, animate);
}

void GameApp::viewOpen(int viewId) {
    if (PopBox* box = GameAppScreens::createPopup(PopupViewOpen, viewId)) showPopBox(box, false);
}

void GameApp::showMessage(const std::string& text, int duration) {
    eng::log("GameApp showMessage show messaget item");
    if (text.empty()) return;
    // A negative duration would wrap to a toast that never ends.
    ShowMessageItem* item =
        ShowMessageItem::create(text, duration > 0 ? static_cast<unsigned>(duration) : 0u);
    m_toastQueue.pushBack(item);
    if (m_curToast) {
        auto* shown = dynamic_cast<ShowMessageItem*>(m_curToast->getUserObject());
        if (shown && shown->getText() == text) curMessageShowOver();
    }
}

void GameApp::showMessageUIUpdate() {
    if (m_toastQueue.empty()) return;
    if (m_curToast) {
        if (!m_curToast->isFinished()) return;
        curMessageShowOver();
    }
    if (m_toastQueue.empty()) return;
    ShowMessageItem* item = m_toastQueue.front();
    ToastMessageLayer* layer = ToastMessageLayer::create(item);
    if (!layer) return;
    eng::Scene* scene = getTopScene();
    // Without a scene the item stays at the front and is tried again next frame.
    if (!scene) return;
    layer->setUserObject(item);
    m_curToast = layer;
    scene->addChild(layer, kToastZOrder);
}

void GameApp::curMessageShowOver() {
    eng::log("GameApp curMessageShowOver remove self");
    if (!m_curToast) return;
    if (!m_toastQueue.empty()) m_toastQueue.erase(0);
    if (m_curToast->getParent()) m_curToast->runAction(eng::RemoveSelf::create());
    m_curToast = nullptr;
}

void GameApp::showWaiting(bool show, float delay) {
    // Requests may start before the engine does: there is nothing to show on then.
    if (!m_waitLayer && !eng::Director::hasInstance()) return;
    if (!m_waitLayer) m_waitLayer = KroUI::netWaittingLayerCreate();
    if (!m_waitLayer) return;
    const bool attached = m_waitLayer->getParent() != nullptr;
    if (attached) m_waitLayer->removeFromParent();
    m_waitLayer->setVisible(false);
    if (!show) return;
    eng::Scene* scene = getTopScene();
    if (!scene) return;
    // Shown only when the reply takes longer than the delay; a show while it stands keeps it hidden.
    if (!attached)
        m_waitLayer->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create(), nullptr));
    scene->addChild(m_waitLayer.get(), kWaitingZOrder);
}

void GameApp::removeUnusedMemory() { KroPlatformService::removeUnusedMemory(); }
