// The live battle's screen side: the out-of-sync tip that asks the server for its state, the tip
// of a failed resynchronisation, leaving a battle that ended on the server, and the opponent's
// header drawn again from the server's state.
#include <cstdio>

#include "Classes/battle/scene/FightScene.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "framework/core/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"

const char* const FightScene::kOutOfSyncTip = "数据不同步[%d-%s]，点击确定立即同步！";
const char* const FightScene::kLiveOverToast = "本次对战已结束，请在录像中查看结果！";

namespace {
constexpr int kToastTenths = 15;
}  // namespace

void FightScene::showOutOfSync(int index, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, kOutOfSyncTip, index, what ? what : "");
    MessageTipBox* box =
        MessageTipBox::createTip(text, [this](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm && m_controller) m_controller->onSyncConfirmed();
            return true;
        });
    if (box && m_app) m_app->showPopBox(box, true);
}

void FightScene::showSyncFailed(const std::string& message) {
    MessageTipBox* box =
        MessageTipBox::createTip(message, [this](MessageTipBox*, MessageTipBox::MessageBoxEvent) {
            leaveLiveBattle(nullptr);
            return true;
        });
    if (box && m_app) m_app->showPopBox(box, true);
}

void FightScene::leaveLiveBattle(const char* toast) {
    if (!m_app) return;
    m_app->gobackScene();
    GameApp::doEnd();
    if (!toast) return;
    // Shown once the scene before has come back: a toast put up now would leave with this scene.
    GameApp* app = m_app;
    std::string text = toast;
    eng::Director::getInstance()->getScheduler()->schedule(
        [app, text](float) { app->showMessage(text, kToastTenths); }, app, 0, 0, 0, false,
        "live battle over");
}

void FightScene::showOpponent(const tw::Kro::KroPvpSynInfo& state) {
    eng::ui::Widget* right = findPath("pvp", "right");
    if (!right) return;
    fillPlayerBlock(right, state.opponentLevel, state.opponentName.c_str(),
                    static_cast<int>(state.opponentHead));
    if (eng::ui::Widget* img = find("Image_head", right)) img->setScaleX(-1.0f);
    if (eng::ui::Widget* t = find("Image_tuoguan", right)) t->setVisible(false);
}
