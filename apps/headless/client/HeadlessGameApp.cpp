/*
 * Writes what the network handler would have the screens show as transcript lines, and hands calls
 * from the data model on to that handler. Text that comes in from outside passes through
 * HeadlessTranscript::Clean first, so a line break inside it cannot split a line. Tips and query
 * boxes meet in Tip, which keeps the count the caller reads back. SetHandler has to run before the
 * calls that need the client, since each of them checks handler_ and goes without it when it is
 * null.
 */
#include "apps/headless/client/HeadlessGameApp.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkService.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/ScreenDriver.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Text.h"

namespace kro {
namespace headless {

namespace {
// Passes the string's own length, so a zero byte inside the text turns into '?' instead of ending
// it early.
std::string Text(const tw::StringT<char>& s) { return HeadlessTranscript::Clean(s.c_str(), s.Length()); }
}  // namespace

HeadlessGameApp::HeadlessGameApp(HeadlessTranscript& out) : out_(out) {}

HeadlessGameApp::~HeadlessGameApp() = default;

void HeadlessGameApp::showWaiting(bool show, float delay) {
    if (show) {
        out_.Detail("    (waiting layer after %.1f s)", static_cast<double>(delay));
    } else {
        out_.Detail("    (waiting layer hidden)");
    }
}

// The duration counts tenths of a second: 25 prints as 2.5 s.
void HeadlessGameApp::showMessage(const std::string& text, int duration) {
    out_.Line("    toast: %s (%.1f s)", HeadlessTranscript::Clean(text).c_str(), duration / 10.0);
    // On the running scene too, where the game shows its toasts, for the player's waits and reports.
    eng::Scene* scene =
        eng::Director::hasInstance() ? eng::Director::getInstance()->getRunningScene() : nullptr;
    // With no scene running there is nothing to attach to, and the transcript line is all that
    // remains.
    if (!scene) return;
    eng::ui::Layout* toast = eng::ui::Layout::create();
    toast->setName("toast");
    toast->addChild(eng::ui::Text::create(text, "Arial", 25));
    scene->addChild(toast, eng::test::ScreenDriver::TOAST_Z);
    // RemoveSelf ends the sequence, so the toast leaves the scene by itself. A duration of zero or
    // less would take it off at once, so it stays for 1.5 s instead.
    toast->runAction(eng::Sequence::create(eng::DelayTime::create(duration > 0 ? duration / 10.0f : 1.5f),
                                           eng::RemoveSelf::create(), nullptr));
}

// Every tip counts, with or without text; an empty text only drops the second colon.
void HeadlessGameApp::Tip(const char* what, const std::string& text) {
    ++tips_;
    if (text.empty()) {
        out_.Line("    tip: %s", what);
    } else {
        out_.Line("    tip: %s: %s", what, HeadlessTranscript::Clean(text).c_str());
    }
}

void HeadlessGameApp::showTip(int kind, const std::string& text) {
    // The temporary string lives until Tip returns, so its c_str() stays valid throughout the
    // call.
    Tip(("tip " + std::to_string(kind)).c_str(), text);
}

void HeadlessGameApp::returnLoginView() {
    loginView_ = true;
    out_.Line("    back to the login scene");
}

void HeadlessGameApp::onLoginNetCallback(int kind) {
    // Kind 1 is the bound account; any other value is told as a password change.
    out_.Line("    login: %s", kind == 1 ? "the device account is bound" : "the password changed");
}

void HeadlessGameApp::onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    out_.Line("    %zu servers", list.size());
    for (const auto& s : list) out_.Line("      %u %s (status %u)", s.id, Text(s.name).c_str(), s.status);
    // The notice is not part of the list; it is read from the protocol client, which takes a
    // handler.
    if (handler_) {
        const tw::String& notice = handler_->getKroNetworkService()->GetNotice();
        if (!notice.IsEmpty()) out_.Line("    notice: %s", Text(notice).c_str());
    }
}

void HeadlessGameApp::onLoginRegisterSuc(uint16_t value) { out_.Detail("    (registered, value %u)", value); }

void HeadlessGameApp::onLoginGameServerToken(const std::string& address, const void*, uint32_t) {
    // The token is a secret: only where it leads.
    out_.Detail("    (game server %s)", HeadlessTranscript::Clean(address).c_str());
}

void HeadlessGameApp::tipKickOff(const std::string& text) { Tip("kicked off", text); }

void HeadlessGameApp::tipNetworkReconnection(bool keepCommands) {
    Tip(keepCommands ? "the connection was lost (retry keeps the requests)" : "the connection was lost", "");
}

void HeadlessGameApp::tipNoLogin() { Tip("not logged in, back to the login", ""); }

void HeadlessGameApp::queryVip(const std::string& text) { Tip("VIP", text); }

void HeadlessGameApp::queryBuyEnergy() { Tip("buy energy?", ""); }

void HeadlessGameApp::queryBuyGold(bool fromShop) { Tip(fromShop ? "buy gold? (shop)" : "buy gold?", ""); }

void HeadlessGameApp::queryBuyDiamond(bool fromShop) {
    Tip(fromShop ? "buy diamonds? (shop)" : "buy diamonds?", "");
}

// Entering again, after a new login for instance, keeps the PlayerDatas made the first time and
// only resumes it.
void HeadlessGameApp::onEnterGame() {
    // The player model follows the protocol client's player from here on.
    if (!player_) player_.reset(new PlayerDatas());
    player_->resume();
    out_.Detail("    (entering the game)");
}

void HeadlessGameApp::showDownloadView() {
    downloadOffered_ = true;
    const size_t files = handler_ ? handler_->getKroNetworkService()->GetDownloadList().size() : 0;
    out_.Line("    download view: %zu files", files);
}

void HeadlessGameApp::loadInstances() { out_.Detail("    (campaign progress read again)"); }

void HeadlessGameApp::showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) {
    if (!player) return;
    out_.Line("    popup: player %u %s, level %u", player->playerId, Text(player->name).c_str(),
              player->level);
}

void HeadlessGameApp::showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) {
    if (!field) return;
    out_.Line("    popup: magnetic field of player %u %s", field->playerId, Text(field->name).c_str());
}

tw::Kro::KroPlayerInfo* HeadlessGameApp::getKroPlayerInfo() {
    return handler_ ? handler_->getKroPlayerInfo() : nullptr;
}

// The sign of waitDelay carries a choice: -1 passes false and a delay of 0, while 0.5 passes true
// and 0.5. With no handler the command is dropped without a line.
void HeadlessGameApp::sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) {
    if (handler_) handler_->SendCommand(command, waitDelay >= 0, waitDelay < 0 ? 0.0f : waitDelay);
}

void HeadlessGameApp::viewOpen(int levelsGained) {
    out_.Line("    popup: new features (%d levels gained)", levelsGained);
}

void HeadlessGameApp::queryVipLvUp(unsigned vipLevel) {
    Tip(("raise VIP to " + std::to_string(vipLevel) + "?").c_str(), "");
}

void HeadlessGameApp::showAwardItems(const std::string& title, const std::string& second,
                                     const std::vector<tw::Kro::KroMailAttachment>& rewards) {
    // The comma comes only with a second title: "A, B (2 rewards)" against "A (2 rewards)".
    out_.Line("    popup: %s%s%s (%zu rewards)", HeadlessTranscript::Clean(title).c_str(),
              second.empty() ? "" : ", ", HeadlessTranscript::Clean(second).c_str(), rewards.size());
}

}  // namespace headless
}  // namespace kro
