/*
 * Stands between the network handler, the data model and the game's own application: a call
 * arrives here, is written to the transcript where it deserves a line, and goes on to the same
 * method of app_. Calls that mean trouble also pass through Met, which keeps them in troubles_
 * with the step under way. The "error" step later marks one of them as expected, and Unexpected
 * returns the rest. tipsUnseen_ ties the tips told here to the boxes reported through
 * TipBoxesShown, so that one tip does not count as two troubles.
 */
#include "apps/headless/client/TranscriptShell.h"

#include <cstdlib>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroResultCodes.h"
#include "Classes/shell/GameApp.h"
#include "framework/core/Time.h"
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
std::string Text(const tw::StringT<char>& s) { return HeadlessTranscript::Clean(s.c_str(), s.Length()); }
}  // namespace

// Takes over both routes to the application: the handler's app and the AppShell. Only the
// AppShell's former value is kept, since app_ itself goes back into the handler at the end. The
// failure observer captures this, so it must not stay set once the object is gone.
TranscriptShell::TranscriptShell(HeadlessTranscript& out, GameApp& app, KroNetworkHandler& handler)
    : out_(out), app_(app), handler_(handler) {
    handler_.setApp(this);
    previousShell_ = AppShell::set(this);
    handler_.setFailureObserver([this](const tw::Kro::KroNetworkServiceEvent& event) {
        // Told by their own tips (not logged in), or not shown at all (an idle link lost, which
        // the next request mends).
        if (event.result == tw::Kro::KroResultNotLoggedIn || event.result == tw::Kro::KroResultIdleLinkLost)
            return;
        // An empty type name is replaced by the number: type 57 with result 3 and the message "no"
        // gives "the server refused event 57 (result 3): no". Met gets the same text as the
        // transcript, so an "error" step can match any part of what was printed after the indent.
        std::string what = "the server refused ";
        const char* name = tw::Kro::GetEventTypeName(event.type);
        what += *name ? name : "event " + std::to_string(event.type);
        what += " (result " + std::to_string(event.result) + ")";
        if (event.message.Length() > 0) what += ": " + Text(event.message);
        out_.Line("    %s", what.c_str());
        Met(what);
    });
}

// Each route is given back only while it still points here, so that a shell installed later stays
// in place.
TranscriptShell::~TranscriptShell() {
    handler_.setFailureObserver(nullptr);
    if (handler_.getApp() == this) handler_.setApp(&app_);
    if (AppShell::get() == this) AppShell::set(previousShell_);
}

// Without a step counter the trouble is filed under step 0, as if it came before the first step.
void TranscriptShell::Met(const std::string& what) {
    Trouble t;
    t.what = what;
    t.step = step_ ? step_() : 0;
    troubles_.push_back(t);
}

// The first tipsUnseen_ texts are taken for boxes of tips already recorded, by count and not by
// text. With one tip told and the texts "A" and "B", "A" is skipped and "B" becomes the trouble
// "tip box: B".
void TranscriptShell::TipBoxesShown(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (tipsUnseen_ > 0) {
            --tipsUnseen_;
            continue;
        }
        Met("tip box: " + HeadlessTranscript::Clean(text));
    }
    // Counts not used up are dropped, or a tip that opened no box would hide an unrelated box in a
    // later frame.
    tipsUnseen_ = 0;
}

std::vector<TranscriptShell::Trouble> TranscriptShell::Unexpected() const {
    std::vector<Trouble> left;
    for (const Trouble& t : troubles_)
        if (!t.expected) left.push_back(t);
    return left;
}

// An empty result means the arguments are good. An empty text is refused because it would be found
// in any trouble, and 7 digits keep the count at 9999999 or less, which the later atoi can hold.
std::string TranscriptShell::ErrorCommand::Check(const std::vector<std::string>& args) const {
    if (args.empty() || args.size() > 2 || args[0].empty())
        return "\"error\" takes the text of the tip or error it expects, and at most a frame count";
    if (args.size() == 2 && (args[1].empty() || args[1].size() > 7 ||
                             args[1].find_first_not_of("0123456789") != std::string::npos))
        return "\"error\" takes a frame count of at most 7 digits after its text";
    return "";
}

void TranscriptShell::ErrorCommand::Start(const std::vector<std::string>& args) {
    text_ = args[0];
    frames_ = args.size() == 2 ? std::atoi(args[1].c_str()) : ScreenPlayer::kDefaultWaitFrames;
}

// Takes the oldest trouble not yet expected whose record contains the text, case included.
// Troubles met before the step began count too. One step takes one trouble, so the same error met
// twice needs two steps.
StepStatus TranscriptShell::ErrorCommand::Poll(std::string*) {
    for (Trouble& t : shell_.troubles_) {
        if (t.expected || t.what.find(text_) == std::string::npos) continue;
        t.expected = true;
        return StepStatus::Done;
    }
    return StepStatus::Running;
}

std::string TranscriptShell::ErrorCommand::Waiting() const {
    return "no tip or error with \"" + text_ + "\"";
}

void TranscriptShell::showWaiting(bool show, float delay) {
    if (show) {
        out_.Detail("    (waiting layer after %.1f s)", static_cast<double>(delay));
    } else {
        out_.Detail("    (waiting layer hidden)");
    }
    app_.showWaiting(show, delay);
}

void TranscriptShell::showMessage(const std::string& text, int duration) {
    out_.Line("    toast: %s (%.1f s)", HeadlessTranscript::Clean(text).c_str(), duration / 10.0);
    // The game's own word for a row its tables or lists lack.
    static const char kLacking[] = " is null";
    // Only a text that ends in the 8 characters of " is null" is trouble. The size test comes
    // first because the subtraction is unsigned and would wrap on a shorter text.
    if (text.size() >= sizeof kLacking - 1 &&
        text.compare(text.size() - (sizeof kLacking - 1), std::string::npos, kLacking) == 0)
        Met("toast: " + HeadlessTranscript::Clean(text));
    // Leaves the uncleaned text for ScreenWatch, which compares it with the toast it finds on the
    // screen and then does not tell it a second time.
    out_.ToastTold(text);
    const size_t queued = app_.getToastQueueSize();
    app_.showMessage(text, duration);
    // The application took the toast if its queue grew or a toast is current; adding another would
    // show it twice. That is why the queue's size is read before the call.
    if (app_.getToastQueueSize() > queued || app_.getCurToast()) return;
    // Where the application does not show toasts, one on the running scene stands for it, for the
    // player's waits and reports.
    eng::Scene* scene =
        eng::Director::hasInstance() ? eng::Director::getInstance()->getRunningScene() : nullptr;
    if (!scene) return;
    eng::ui::Layout* toast = eng::ui::Layout::create();
    toast->setName("toast");
    toast->addChild(eng::ui::Text::create(text, "Arial", 25));
    scene->addChild(toast, eng::test::ScreenDriver::TOAST_Z);
    toast->runAction(eng::Sequence::create(eng::DelayTime::create(duration > 0 ? duration / 10.0f : 1.5f),
                                           eng::RemoveSelf::create(), nullptr));
}

void TranscriptShell::Tip(const char* what, const std::string& text) {
    if (text.empty()) {
        out_.Line("    tip: %s", what);
    } else {
        out_.Line("    tip: %s: %s", what, HeadlessTranscript::Clean(text).c_str());
    }
}

// The box is counted before the application is asked to open it, so the count is ready when the
// frame's boxes are reported. tipKickOff, tipNetworkReconnection and tipNoLogin keep the same
// order.
void TranscriptShell::showTip(int kind, const std::string& text) {
    Tip(("tip " + std::to_string(kind)).c_str(), text);
    ++tipsUnseen_;
    Met("tip " + std::to_string(kind) + (text.empty() ? "" : ": " + HeadlessTranscript::Clean(text)));
    app_.showTip(kind, text);
}

void TranscriptShell::returnLoginView() {
    out_.Line("    back to the login scene");
    app_.returnLoginView();
}

// Kind 1 is the binding; any other value is told as a changed password.
void TranscriptShell::onLoginNetCallback(int kind) {
    out_.Line("    login: %s", kind == 1 ? "the device account is bound" : "the password changed");
    app_.onLoginNetCallback(kind);
}

void TranscriptShell::onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    out_.Line("    %zu servers", list.size());
    for (const auto& s : list) out_.Line("      %u %s (status %u)", s.id, Text(s.name).c_str(), s.status);
    const tw::String& notice = handler_.getKroNetworkService()->GetNotice();
    if (!notice.IsEmpty()) out_.Line("    notice: %s", Text(notice).c_str());
    app_.onLoginServerList(list);
}

void TranscriptShell::onLoginRegisterSuc(uint16_t value) {
    // The name the server gave or took (its key stays out).
    out_.Line("    registered: account %s, bind state %u", Text(handler_.getAccount()).c_str(), value);
    app_.onLoginRegisterSuc(value);
}

void TranscriptShell::onLoginGameServerToken(const std::string& address, const void* token, uint32_t length) {
    // The token is a secret: only where it leads.
    out_.Detail("    (game server %s)", HeadlessTranscript::Clean(address).c_str());
    app_.onLoginGameServerToken(address, token, length);
}

void TranscriptShell::tipKickOff(const std::string& text) {
    ++tipsUnseen_;
    Met("kicked off" + (text.empty() ? "" : ": " + HeadlessTranscript::Clean(text)));
    Tip("kicked off", text);
    app_.tipKickOff(text);
}

// Each call is recorded as a trouble, so a link lost twice needs two "error" steps even if the
// first loss was mended.
void TranscriptShell::tipNetworkReconnection(bool keepCommands) {
    ++tipsUnseen_;
    Met("the connection was lost");
    Tip(keepCommands ? "the connection was lost (retry keeps the requests)" : "the connection was lost", "");
    // Only the first loss sets the time; repeated tips leave it alone until LinkIsUp resets it to
    // -1, so it measures from the start of the outage.
    if (linkLostAt_ < 0) linkLostAt_ = tw::SystemMonotonicMillis();
    app_.tipNetworkReconnection(keepCommands);
}

void TranscriptShell::tipNoLogin() {
    ++tipsUnseen_;
    Met("not logged in");
    Tip("not logged in, back to the login", "");
    app_.tipNoLogin();
}

// The query methods, from here to queryBuyDiamond, are told but neither recorded as trouble nor
// counted in tipsUnseen_: ScreenWatch reports only boxes of the tip type, so a counted query could
// hide a real tip box.
void TranscriptShell::queryVip(const std::string& text) {
    Tip("VIP", text);
    app_.queryVip(text);
}

void TranscriptShell::queryBuyEnergy() {
    Tip("buy energy?", "");
    app_.queryBuyEnergy();
}

void TranscriptShell::queryBuyGold(bool fromShop) {
    Tip(fromShop ? "buy gold? (shop)" : "buy gold?", "");
    app_.queryBuyGold(fromShop);
}

void TranscriptShell::queryBuyDiamond(bool fromShop) {
    Tip(fromShop ? "buy diamonds? (shop)" : "buy diamonds?", "");
    app_.queryBuyDiamond(fromShop);
}

void TranscriptShell::onEnterGame() {
    out_.Line("    entering the game");
    app_.onEnterGame();
}

int TranscriptShell::getLastSceneID() { return app_.getLastSceneID(); }

void TranscriptShell::showDownloadView() {
    out_.Line("    download view: %zu files", handler_.getKroNetworkService()->GetDownloadList().size());
    app_.showDownloadView();
}

void TranscriptShell::loadInstances() {
    out_.Detail("    (campaign progress read again)");
    app_.loadInstances();
}

ChapterSectionItem* TranscriptShell::getInstanceSection(uint32_t sectionId) {
    return app_.getInstanceSection(sectionId);
}

// A null player gets no line but is still handed on, so the application decides what to do with
// it.
void TranscriptShell::showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) {
    if (player) {
        out_.Line("    popup: player %u %s, level %u", player->playerId, Text(player->name).c_str(),
                  player->level);
    }
    app_.showArenaPlayerInfo(player);
}

void TranscriptShell::showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) {
    if (field)
        out_.Line("    popup: magnetic field of player %u %s", field->playerId, Text(field->name).c_str());
    app_.showOtherPlayerMagnetic(field);
}

tw::Kro::KroPlayerInfo* TranscriptShell::getKroPlayerInfo() { return app_.getKroPlayerInfo(); }

// Passes through untold, as the requests are told by ProtocolSteps when they leave.
void TranscriptShell::sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) {
    app_.sendCommand(command, waitDelay);
}

void TranscriptShell::viewOpen(int levelsGained) {
    out_.Line("    popup: new features (%d levels gained)", levelsGained);
    app_.viewOpen(levelsGained);
}

void TranscriptShell::queryVipLvUp(unsigned vipLevel) {
    Tip(("raise VIP to " + std::to_string(vipLevel) + "?").c_str(), "");
    app_.queryVipLvUp(vipLevel);
}

void TranscriptShell::notificationEnergyFull() { app_.notificationEnergyFull(); }

// The comma is written only when there is a second text: "Title, Second (2 rewards)" against
// "Title (2 rewards)".
void TranscriptShell::showAwardItems(const std::string& title, const std::string& second,
                                     const std::vector<tw::Kro::KroMailAttachment>& rewards) {
    out_.Line("    popup: %s%s%s (%zu rewards)", HeadlessTranscript::Clean(title).c_str(),
              second.empty() ? "" : ", ", HeadlessTranscript::Clean(second).c_str(), rewards.size());
    app_.showAwardItems(title, second, rewards);
}

void TranscriptShell::setStatisticsPlayerData(PlayerDatas* player) { app_.setStatisticsPlayerData(player); }

}  // namespace headless
}  // namespace kro
