/*
 * Drives the client's protocol level from script commands: four PlayerCommand classes share one
 * ProtocolSteps, start work through the network handler and are polled until they report Done or
 * Failed. Answers come back through OnBus, which turns bus events into the flags and the phase
 * that the Poll methods read, while the constructor's login hook and command observer tell what
 * the game does by itself. "login" goes the whole way into the game; "answered" and "entered"
 * follow a login sent elsewhere, in that order, because "entered" clears loggedIn_. AfterFrame
 * reports channel calls and the answers to requests that screens sent.
 */
#include "apps/headless/client/ProtocolSteps.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/AccountData.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/login/LoginController.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroShopReplies.h"
#include "Classes/protocol/KroSignInRecords.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "apps/headless/client/AccountStore.h"
#include "apps/headless/client/HeadlessChannelSdk.h"
#include "apps/headless/client/HeadlessTranscript.h"

namespace kro {
namespace headless {

// A game request of the script: what goes out through the handler, the bus code its answer
// comes under and the line that tells what the answer brought (read while the event lives).
struct GameRequest {
    uint16_t request;
    uint16_t reply;
    // The bus event type that OnBus compares with e.type; the two codes above serve for names in
    // the transcript and for finding the request by name.
    int32_t answer;
    std::function<void(KroNetworkHandler&)> send;
    std::function<std::string(KroNetworkHandler&, UpdateListenerEvent&)> describe;
};

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

// A code's name without the blank some names carry in the code table.
// The code's name; a code the protocol leaves unnamed shows as its number, so that a transcript
// still says what went and came.
std::string Name(uint16_t code) {
    std::string s = tw::Kro::getCmdName(code);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%X", static_cast<unsigned>(code));
        s = number;
    }
    return s;
}

std::string Text(const tw::StringT<char>& s) { return HeadlessTranscript::Clean(s.c_str(), s.Length()); }

// "1 replay", "2 replays".
std::string Count(size_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

std::string Reward(const tw::Kro::KroMailAttachment& r) {
    static const char* const kKinds[] = {
        "item",          "equipment",    "hero fragment",  "equipment fragment", "hero",
        "gold",          "diamonds",     "energy",         "team exp",           "courage badges",
        "honour badges", "power badges", "protection fee", "team badges"};
    // The kind indexes the table, so 5 gives "gold"; a kind past the end, such as 14, is told as
    // "kind 14" instead of reading outside the array.
    const std::string kind =
        r.kind < sizeof kKinds / sizeof kKinds[0] ? kKinds[r.kind] : "kind " + std::to_string(r.kind);
    // Kinds up to the hero card need an id to say which thing is meant, as in "item 12 x3". The
    // later ones are plain amounts, as in "500 gold", and their id is left out.
    if (r.kind <= tw::Kro::KroPlayerItemTypeHeroCard)
        return kind + " " + std::to_string(r.id) + " x" + std::to_string(r.count);
    return std::to_string(r.count) + " " + kind;
}

std::string Rewards(const std::vector<tw::Kro::KroMailAttachment>& rewards) {
    std::string out;
    for (const auto& r : rewards) out += (out.empty() ? "" : ", ") + Reward(r);
    return out.empty() ? "nothing" : out;
}

// Names a price's currency by index: 1 is "diamonds", and 7, the first value past the table,
// becomes "currency 7".
std::string Currency(uint32_t currency) {
    static const char* const kNames[] = {"gold",        "diamonds",   "ranking points", "pvp points",
                                         "tour points", "guild gold", "guild points"};
    return currency < sizeof kNames / sizeof kNames[0] ? kNames[currency]
                                                       : "currency " + std::to_string(currency);
}

// The cast is unchecked, so pass only events that carry a network service event. The chat answer
// is a different event type, which is why OnBus tests for it before it reads a result.
tw::Kro::KroNetworkServiceEvent* ServiceEvent(UpdateListenerEvent& e) {
    return static_cast<UpdateTypeNetworkEventHandValue&>(e).getEvent();
}

const char* const kChatText = "大家好！";

// Built on first use and constant from then on, so the pointers that Find returns into it stay
// valid while awaited_ holds them. A new entry is at once accepted by "request", listed in its
// error text and listened for on the bus.
const std::vector<GameRequest>& GameRequests() {
    using namespace tw::Kro;
    static const std::vector<GameRequest> requests = {
        {GET_MAIL_LIST_REQ, GET_MAIL_LIST_RES, E::EventTypeGetMailList,
         [](KroNetworkHandler& h) { h.onReqMailList(); },
         [](KroNetworkHandler& h, UpdateListenerEvent&) {
             // This line comes from the handler's player data and not from the event, so the
             // handler must have stored the list before the event is raised.
             const auto& mails = h.getKroPlayerInfo()->mails;
             size_t unread = 0;
             for (const auto& m : mails) unread += m && m->state == 0;
             std::string line = Count(mails.size(), "mail") + ", " + std::to_string(unread) + " unread";
             if (!mails.empty() && mails[0])
                 line += "; first \"" + Text(mails[0]->title) + "\" from " + Text(mails[0]->sender);
             return line;
         }},
        {GET_SIGN_IN_INFO_REQ, GET_SIGN_IN_INFO_RES, E::EventTypeGetSignInInfo,
         [](KroNetworkHandler& h) { h.onReqSignList(); },
         [](KroNetworkHandler&, UpdateListenerEvent& e) {
             const auto& list = static_cast<KroGetSignInInfoList&>(*ServiceEvent(e));
             char head[96];
             std::snprintf(head, sizeof head, "calendar %u-%02u, day %u, %zu days listed", list.year,
                           list.month, list.signedCount, list.days.size());
             std::string line = head;
             if (!list.days.empty() && list.days[0]) line += "; day 1: " + Rewards(list.days[0]->rewards);
             return line;
         }},
        {GET_SHOP_INFO_REQ, GET_SHOP_INFO_RES, E::EventTypeGetShopInfo,
         [](KroNetworkHandler& h) { h.onReqStoreItemList(1); },
         [](KroNetworkHandler&, UpdateListenerEvent& e) {
             const auto& shop = static_cast<KroGetShopInfoEvent&>(*ServiceEvent(e)).shop;
             if (!shop) return std::string("no shop");
             std::string line = "shop " + std::to_string(shop->shopId) + " \"" + Text(shop->shopName) +
                                "\", " + Count(shop->items.size(), "good");
             if (!shop->items.empty() && shop->items[0]) {
                 const ShopItem& g = *shop->items[0];
                 // The good is copied into a mail attachment so that Reward can word it; this
                 // relies on shop goods and mail attachments numbering their kinds alike.
                 KroMailAttachment what;
                 what.kind = g.kind;
                 what.id = g.itemId;
                 what.count = g.count;
                 line += "; slot " + std::to_string(g.slot) + ": " + Reward(what) + " for " +
                         std::to_string(g.price) + " " + Currency(g.priceCurrency);
             }
             return line;
         }},
        {GET_MISSION_LIST_REQ, GET_MISSION_LIST_RES, E::EventTypeGetMissionList,
         [](KroNetworkHandler& h) { h.onReqMissionList(0); },
         [](KroNetworkHandler& h, UpdateListenerEvent& e) {
             const auto& list = static_cast<KroGetMissionList&>(*ServiceEvent(e));
             std::string line = Count(list.missions.size(), "mission") + " (" +
                                std::to_string(h.getMainMissions().size()) + " main)";
             size_t shown = 0;
             for (const auto& m : list.missions) {
                 // At most three missions are named. The test sees the count before it is raised,
                 // so shown is 1 to 3 for the printed ones, which also picks ": " for the first,
                 // and the fourth mission meets 3 and ends the loop. A null entry ends it too.
                 if (!m || shown++ == 3) break;
                 line += (shown == 1 ? ": " : ", ") + std::to_string(m->id) + " \"" + Text(m->title) + "\" " +
                         std::to_string(m->progress) + "/" + std::to_string(m->target) +
                         (m->done ? " done" : "");
             }
             return line;
         }},
        {CHAT_REQ, CHAT_RES, kUpdateRecvChatMessage,
         [](KroNetworkHandler& h) {
             h.onReqChat(ChatMessageData::ChannelWorld, 0, kChatText, 0, 0, ChatMessageData::ChatSubType(0));
         },
         [](KroNetworkHandler&, UpdateListenerEvent& e) {
             const ChatMessageData* m = static_cast<UpdateTypeRecvChatMessageValue&>(e).message.Get();
             const ChatMessages* chat = ChatMessages::getInstance();
             if (!m) return std::string("no message");
             return "world chat " + Text(m->m_senderName) + ": " + Text(m->m_text) + "; " +
                    std::to_string(chat->m_world.size()) + " in the world channel, " +
                    std::to_string(chat->m_freeCount) + " free messages left";
         }},
        {PVP_RANKING_GET_INFO_REQ, PVP_RANKING_GET_INFO_RES, E::EventTypePvpRankingGetInfo,
         [](KroNetworkHandler& h) { h.onReqGetPvpRankingInfo(); },
         [](KroNetworkHandler& h, UpdateListenerEvent&) {
             const auto& info = h.getArenaRankingInfo();
             if (!info) return std::string("no ranking info");
             std::string line = "arena rank " + std::to_string(info->rank) + ", challenges " +
                                std::to_string(info->chances) + "/" + std::to_string(info->chancesMax) +
                                ", " + Count(info->opponents.size(), "opponent");
             if (!info->opponents.empty() && info->opponents[0])
                 line += "; first " + Text(info->opponents[0]->name) + " (rank " +
                         std::to_string(info->opponents[0]->rank) + ")";
             return line;
         }},
        {PVP_LIST_REPLAYS_REQ, PVP_LIST_REPLAYS_RES, E::EventTypePvpListReplays,
         [](KroNetworkHandler& h) { h.onReqPvpReplayList(0, 10); },
         [](KroNetworkHandler& h, UpdateListenerEvent&) {
             const auto& replays = h.getReplayList();
             std::string line = Count(replays.size(), "replay");
             if (!replays.empty() && replays[0])
                 line += "; first against " + Text(replays[0]->opponentName) + " (level " +
                         std::to_string(replays[0]->opponentLevel) + "), outcome " +
                         std::to_string(replays[0]->outcome);
             return line;
         }},
    };
    return requests;
}

}  // namespace

// "login": the phases of the login scene, each ended by the handler's state or a bus event.
class ProtocolSteps::Login : public PlayerCommand {
  public:
    explicit Login(ProtocolSteps& p) : p_(p) {}
    std::string Check(const std::vector<std::string>& args) const override {
        return args.empty() ? "" : "\"login\" takes nothing";
    }
    void Start(const std::vector<std::string>&) override {
        // Each command clears the failure when it starts, because Poll looks at it first and would
        // otherwise fail the new step with the last one's reason.
        p_.failure_.clear();
        p_.out_.Line("    %s", Name(tw::Kro::TOUCH_REQ_V18).c_str());
        p_.phase_ = kServerList;
        p_.handler_.OnClickKroGetServerList();
    }
    StepStatus Poll(std::string* why) override;
    std::string Waiting() const override {
        const char* what = p_.phase_ == kServerList ? "the server list"
                           : p_.phase_ == kRegister ? "the registration"
                           : p_.phase_ == kLogin    ? "the token login"
                                                    : "nothing";
        // The request state is part of the text because the phases up to the token login wait for
        // it to return to 0.
        return std::string(what) + ", login request state " +
               std::to_string(p_.handler_.getLoginRequestState());
    }

  private:
    ProtocolSteps& p_;
};

// "request NAME": one game request, done when its answer came on the bus.
class ProtocolSteps::Request : public PlayerCommand {
  public:
    explicit Request(ProtocolSteps& p) : p_(p) {}
    std::string Check(const std::vector<std::string>& args) const override {
        if (args.size() != 1) return "\"request\" takes the name of a game request";
        // Start uses the result of the same lookup without a test, so a name has to pass here
        // before the command is started.
        if (!Find(args[0])) {
            std::string known;
            for (const GameRequest& r : GameRequests())
                known += (known.empty() ? "" : ", ") + Name(r.request);
            return "no game request " + args[0] + " (" + known + ")";
        }
        return "";
    }
    void Start(const std::vector<std::string>& args) override {
        p_.failure_.clear();
        p_.awaited_ = Find(args[0]);
        p_.answered_ = false;
        p_.phase_ = kRequest;
        // Counted before sending, so that a refusal the game shows while send is still running is
        // already seen as a new toast.
        toastsBefore_ = p_.out_.ToastCount();
        p_.awaited_->send(p_.handler_);
    }
    std::string Waiting() const override {
        return p_.awaited_ ? Name(p_.awaited_->reply) : std::string("nothing");
    }
    StepStatus Poll(std::string* why) override {
        if (!p_.failure_.empty()) {
            *why = p_.failure_;
            return StepStatus::Failed;
        }
        // This has to come before the test for outstanding commands: after a good answer the
        // service may have none left, and the step would then be reported as ended without its
        // reply.
        if (p_.answered_) {
            p_.phase_ = kIdle;
            return StepStatus::Done;
        }
        if (!p_.handler_.getKroNetworkService()->isHasCommand()) {
            // The game shows a refusal as a toast and raises no answer.
            if (p_.out_.ToastCount() != toastsBefore_) {
                *why = Name(p_.awaited_->request) + " was refused: " + HeadlessTranscript::Clean(p_.out_.LastToast());
            } else {
                *why = Name(p_.awaited_->request) + " ended without its reply";
            }
            return StepStatus::Failed;
        }
        return StepStatus::Running;
    }

  private:
    uint64_t toastsBefore_ = 0;
    static const GameRequest* Find(const std::string& name) {
        for (const GameRequest& r : GameRequests()) {
            // Compares with the trimmed name, the same form that Check lists, so a script writes a
            // request without the blank at its end.
            if (Name(r.request) == name) return &r;
        }
        return nullptr;
    }
    ProtocolSteps& p_;
};

// "answered": the game login the start button sent has its answer: the game world is being
// entered, or the server asked for a resource update (whose popup the login scene then shows).
class ProtocolSteps::Answered : public PlayerCommand {
  public:
    explicit Answered(ProtocolSteps& p) : p_(p) {}
    std::string Check(const std::vector<std::string>& args) const override {
        return args.empty() ? "" : "\"answered\" takes nothing";
    }
    // The result flags are left alone here: the login may have been answered before this step
    // begins, and clearing them would lose that answer.
    void Start(const std::vector<std::string>&) override { p_.failure_.clear(); }
    std::string Waiting() const override { return "the answer to the game login"; }
    StepStatus Poll(std::string* why) override {
        if (!p_.failure_.empty()) {
            *why = p_.failure_;
            return StepStatus::Failed;
        }
        if (p_.updateOffered_ || p_.loggedIn_) {
            // An update offer is used up by this step, so that the next "answered" waits for its
            // own. loggedIn_ stays set because "entered" needs it to get past its first phase.
            p_.updateOffered_ = false;
            return StepStatus::Done;
        }
        if (p_.handler_.getLoginRequestState() != 0) return StepStatus::Running;
        // Refused, or never sent (the toast says which).
        *why = "the login ended with neither the game world nor a resource update";
        return StepStatus::Failed;
    }

  private:
    ProtocolSteps& p_;
};

// "entered": the login the start button sent went through and the staged entering is over, with
// what it asked for answered.
class ProtocolSteps::Entered : public PlayerCommand {
  public:
    explicit Entered(ProtocolSteps& p) : p_(p) {}
    std::string Check(const std::vector<std::string>& args) const override {
        return args.empty() ? "" : "\"entered\" takes nothing";
    }
    void Start(const std::vector<std::string>&) override { p_.failure_.clear(); }
    std::string Waiting() const override {
        return !p_.loggedIn_  ? "the game-server login"
               : !p_.entered_ ? "the end of the staged entering"
                              : "the entering's answers";
    }
    StepStatus Poll(std::string* why) override {
        if (!p_.failure_.empty()) {
            *why = p_.failure_;
            return StepStatus::Failed;
        }
        // The first poll that finds the login done prints the player and moves to kEntering; the
        // phase then keeps later polls from printing it again.
        if (p_.phase_ != kEntering) {
            if (!p_.loggedIn_) {
                if (p_.handler_.getLoginRequestState() != 0) return StepStatus::Running;
                *why = "no login under way";
                return StepStatus::Failed;
            }
            // The server was chosen outside this class, so its id is fetched from the channel
            // service. EnterGame writes serverId_ back to that service and would otherwise
            // overwrite the choice with an older value.
            p_.serverId_ = KroChannelService::getInstance()->m_serverId;
            p_.EnterGame();
            p_.phase_ = kEntering;
        }
        // Entering can be over while its requests are still outstanding, so both conditions must
        // hold before the step is done.
        if (!p_.entered_ || p_.handler_.getKroNetworkService()->isHasCommand()) return StepStatus::Running;
        p_.phase_ = kIdle;
        // A later "entered" then needs a new login. entered_ stays set, since the observer and
        // AfterFrame use it to tell that the game is running.
        p_.loggedIn_ = false;
        return StepStatus::Done;
    }

  private:
    ProtocolSteps& p_;
};

ProtocolSteps::ProtocolSteps(HeadlessTranscript& out, AccountStore& store, HeadlessChannelSdk& sdk,
                             KroNetworkHandler& handler)
    : out_(out),
      store_(store),
      sdk_(sdk),
      handler_(handler),
      requests_(GameRequests()),
      login_(new Login(*this)),
      request_(new Request(*this)),
      answered_step_(new Answered(*this)),
      entered_step_(new Entered(*this)) {
    // One listener serves the login events and the answers of the whole request table. Without its
    // code in this list, an answer would not reach OnBus and its request could not finish.
    std::vector<int32_t> codes = {E::EventTypeRegister, E::EventTypeLogin, E::EventTypeUpdateApp,
                                  E::EventTypeResourceUpdate};
    for (const GameRequest& r : requests_) codes.push_back(r.answer);
    SystemUpdateDispatcher::getInstance()->addListener(
        this, [this](void*, UpdateListenerEvent& e) { OnBus(e); }, codes);
    // Standing in for the login scene, which opens the first game scene once the game's staged
    // entering is over; what the entering sends is told as it leaves.
    // The login controller, when its scene is registered, opens the first game scene after this.
    previousOnLogin_ = GameAppHooks::get().login.onLogin;
    GameAppHooks::get().login.onLogin = [this](tw::Kro::KroPlayerInfo* player) {
        out_.Line("    entered the game (%d steps)", GameApp::getInstance()->getEnterStep());
        entered_ = true;
        if (!previousOnLogin_) return;
        previousOnLogin_(player);
        // Read after the earlier hook has run, because that call is what opens the scene. With no
        // earlier hook, the lambda has already returned and no scene is told.
        const int scene = GameApp::getInstance()->getLastSceneID();
        if (scene == SCENE_MAIN_CITY)
            out_.Line("    the login scene opens scene %d (the main city)", scene);
        else
            out_.Line("    the login scene opens scene %d (the opening story)", scene);
    };
    // Sorts each command by the moment it leaves: during the staged entering it is told with its
    // step number, afterwards as a screen's request. Commands of the login phases before entering,
    // and those sent during a "request" step, are not told here.
    handler_.setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& command, bool, float) {
        GameApp* app = GameApp::peekInstance();
        if (app && app->isEntering()) {
            out_.Line("    entering, step %d: %s", app->getEnterStep(),
                      Name(command->GetRequestCode()).c_str());
        } else if (entered_ && phase_ != kRequest && command) {
            // A screen's request (the request step tells its own).
            out_.Line("    sent: %s", Name(command->GetRequestCode()).c_str());
            // The reference kept in sent_ holds the command alive after the protocol client lets
            // go of it, so AfterFrame can still ask for its state and its response code.
            if (command->ExpectsReply()) sent_.push_back(command);
        }
    });
}

ProtocolSteps::~ProtocolSteps() {
    tw::Kro::KroWipe(secret_.data(), secret_.size());
    // The observer, the login hook and the bus listener all capture this object, so each is taken
    // back before its members go. The bus itself may already be gone, hence the test.
    handler_.setCommandObserver(nullptr);
    GameAppHooks::get().login.onLogin = previousOnLogin_;
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void ProtocolSteps::AfterFrame() {
    // What the screens asked of the channel (a recharge's pay call).
    if (entered_)
        for (const std::string& call : sdk_.TakeCalls()) out_.Line("channel: %s", call.c_str());
    // The protocol client keeps a command in its pending or in-flight list until its answer came
    // (or the connection went, which the game tells as a tip).
    for (auto it = sent_.begin(); it != sent_.end();) {
        // A command that is no longer linked has left the client's lists and is reported once,
        // then erased. The iterator moves on by itself only for linked commands, since erase
        // already returns the next one.
        if (tw::ListT<tw::Kro::KroGameServerCommand>::IsLinked(it->Get())) {
            ++it;
            continue;
        }
        out_.Line("    answer: %s", Name((*it)->GetResponseCode()).c_str());
        ++answeredCount_;
        it = sent_.erase(it);
    }
}

void ProtocolSteps::AddTo(ScreenPlayer& player) {
    player.AddCommand("login", login_.get());
    player.AddCommand("request", request_.get());
    player.AddCommand("answered", answered_step_.get());
    player.AddCommand("entered", entered_step_.get());
}

// Takes at most one step along the phases per call: server list, registration if no account is
// stored, token login, entering. Both ways to an account meet in StartLogin, which expects
// account_ and secret_ to be filled.
StepStatus ProtocolSteps::Login::Poll(std::string* why) {
    ProtocolSteps& p = p_;
    if (!p.failure_.empty()) {
        *why = p.failure_;
        return StepStatus::Failed;
    }
    // Going back to kIdle means that a further poll ends in the last line's failure instead of
    // repeating the phase that failed.
    auto fail = [&](const char* text) {
        *why = text;
        p.phase_ = kIdle;
        return StepStatus::Failed;
    };
    switch (p.phase_) {
        case kServerList:
            if (p.handler_.getLoginRequestState() != 0) return StepStatus::Running;
            // The request can end without a list, and the next line takes the first entry, so an
            // empty result has to stop here.
            if (!p.handler_.isHasServerList()) return fail("no server list");
            p.serverId_ = p.handler_.getServerList()[0].id;
            if (p.store_.Load(&p.account_, &p.secret_)) {
                p.out_.Line("    stored account %s", p.account_.c_str());
                p.StartLogin();
                return StepStatus::Running;
            }
            p.out_.Line("    %s (automatic)", Name(tw::Kro::REGISTER_REQ).c_str());
            // Set before the request goes out, because OnRegistered ignores a registration event
            // that arrives in any other phase.
            p.phase_ = kRegister;
            p.handler_.OnClickKroAutoRegister();
            return StepStatus::Running;
        case kRegister:
            if (p.handler_.getLoginRequestState() != 0) return StepStatus::Running;
            // The flag is set by OnRegistered after the account was stored. A registration the
            // server refused leaves it unset and ends here.
            if (!p.registered_) return fail("the registration did not go through");
            p.StartLogin();
            return StepStatus::Running;
        case kLogin:
            // Tested before the request state: once the login has succeeded, a state of 0 must not
            // be taken for a failed login.
            if (p.loggedIn_) {
                p.EnterGame();
                p.phase_ = kEntering;
                return StepStatus::Running;
            }
            if (p.handler_.getLoginRequestState() == 0) return fail("the login did not go through");
            return StepStatus::Running;
        case kEntering:
            // Done once the game world is entered and what the entering asked for has come.
            if (!p.entered_ || p.handler_.getKroNetworkService()->isHasCommand()) return StepStatus::Running;
            p.phase_ = kIdle;
            return StepStatus::Done;
        case kIdle:
        case kRequest:
            break;
    }
    return fail("the login is not under way");
}

void ProtocolSteps::OnBus(UpdateListenerEvent& e) {
    // The awaited answer is taken first and once; answered_ keeps a second event of the same type
    // from being told and counted again. Anything else falls through to the login events below.
    if (phase_ == kRequest && awaited_ && e.type == awaited_->answer && !answered_) {
        // A result other than 0 fails the step with that number. Chat is let through without this
        // test because its event holds a message and no result.
        if (e.type != kUpdateRecvChatMessage && ServiceEvent(e)->result != 0) {
            return Fail(Name(awaited_->reply) + ": result " + std::to_string(ServiceEvent(e)->result));
        }
        answered_ = true;
        ++answeredCount_;
        out_.Line("    %s: result 0, %s", Name(awaited_->reply).c_str(),
                  awaited_->describe(handler_, e).c_str());
        return;
    }
    switch (e.type) {
        case E::EventTypeRegister:
            OnRegistered(e);
            break;
        case E::EventTypeLogin:
            // A refused login sets this back to false, and the polling command then fails when the
            // request state reaches 0.
            loggedIn_ = ServiceEvent(e)->result == 0;
            break;
        case E::EventTypeUpdateApp:
            Fail("the server asks for an application update");
            break;
        case E::EventTypeResourceUpdate:
            // The login scene shows the update's popup; at the protocol level nothing fetches it.
            if (phase_ == kLogin) Fail("the server offers a resource download");
            updateOffered_ = true;
            break;
        default:
            break;
    }
}

// Keeps the new account for the token login. An event from outside the registration phase, or one
// with a result other than 0, changes nothing, and Login::Poll notices the missing flag.
void ProtocolSteps::OnRegistered(UpdateListenerEvent& event) {
    auto& e = static_cast<tw::Kro::KroRegisterEvent&>(*ServiceEvent(event));
    if (phase_ != kRegister || e.result != 0) return;
    account_ = std::string(e.accountName.c_str(), e.accountName.Length());
    // secret_ has a fixed size, so a digest of another length is refused before the copy, which
    // would otherwise read past its end or cut it short.
    if (e.passwordDigest.size() != secret_.size()) return Fail("registration gave no key");
    std::memcpy(secret_.data(), e.passwordDigest.data(), secret_.size());
    // Stored before the login uses it, since StartLogin wipes secret_ and a later run finds the
    // account through the store.
    const bool saved = store_.Save(account_, secret_);
    out_.Line("    %s: result 0, account %s (%s)", Name(tw::Kro::REGISTER_RES).c_str(),
              HeadlessTranscript::Clean(account_).c_str(), saved ? "stored" : "NOT stored");
    if (!saved) return Fail("cannot store the account in " + store_.AccountPath());
    registered_ = true;
}

// The token login of the login scene: the stored (or just registered) account on the first server.
void ProtocolSteps::StartLogin() {
    out_.Line("    %s, %s, %s, %s, %s (server %u)", Name(tw::Kro::PRE_LOGIN_REQ).c_str(),
              Name(tw::Kro::LOGIN_REQ).c_str(), Name(tw::Kro::LOGIN_GAME_REQ).c_str(),
              Name(tw::Kro::GET_CHAR_LIST_REQ).c_str(), Name(tw::Kro::GET_ITEM_LIST_REQ).c_str(), serverId_);
    phase_ = kLogin;
    // Cleared before the request, so that an earlier login's success cannot end this phase.
    loggedIn_ = false;
    handler_.setLoginData(account_, secret_.data(), "");
    // The secret is wiped once it is handed over. Another StartLogin therefore needs Load or
    // OnRegistered to fill it again first.
    tw::Kro::KroWipe(secret_.data(), secret_.size());
    handler_.OnClickKroLoginGame(serverId_);
}

// Prints the player as the login left it, so it must run after a successful login; both callers
// test loggedIn_ first. It sends no request itself: entering goes on by the game's own steps.
void ProtocolSteps::EnterGame() {
    tw::Kro::KroPlayerInfo& p = *handler_.getKroPlayerInfo();
    out_.Line("    %s: result 0, logged in at %s", Name(tw::Kro::LOGIN_GAME_RES).c_str(),
              Text(handler_.getKroNetworkService()->GetGameServerAddress()).c_str());
    // The player's level is counted from 0 and shown from 1, so a stored 0 prints as "level 1".
    // The hero levels below are printed as they are stored.
    out_.Line("player: %s (id %u), level %u, exp %u/%u, VIP %u", Text(p.name).c_str(), p.playerId,
              p.level + 1, p.exp, p.expMax, p.vipLevel);
    out_.Line("currencies: gold %llu, diamonds %u, energy %u/%u, skill points %u",
              static_cast<unsigned long long>(p.gold), p.diamond, p.energy, p.energyMax, p.skillPoints);
    // The five coins follow the order of Currency from its index 2 on: coins[2], the tour badges,
    // is currency 4.
    out_.Line("badges: ranking %u, pvp %u, tour %u, guild gold %u, guild points %u", p.coins[0], p.coins[1],
              p.coins[2], p.coins[3], p.coins[4]);
    out_.Line("heroes: %zu", p.characters.size());
    for (const auto& h : p.characters)
        out_.Line("  hero %u: level %u, grade %u, star %u", h->characterId, h->level, h->grade, h->star);
    size_t items = 0;
    // The total runs over each list the player has, while the line names the first four, so it can
    // be larger than their sum.
    for (const auto& list : p.items) items += list.size();
    out_.Line("items: %zu (items %zu, equipment %zu, hero fragments %zu, equipment fragments %zu)", items,
              p.items[0].size(), p.items[1].size(), p.items[2].size(), p.items[3].size());
    // The role goes to the channel from the game itself (the login controller decides when);
    // the transcript only shows what the channel was told.
    if (KroChannelService* channel = KroChannelService::getInstance()) channel->m_serverId = serverId_;
    for (const std::string& call : sdk_.TakeCalls()) out_.Line("channel: %s", call.c_str());
}

}  // namespace headless
}  // namespace kro
