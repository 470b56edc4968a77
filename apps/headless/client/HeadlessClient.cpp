#include "apps/headless/client/HeadlessClient.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Classes/app/ChatMessages.h"
#include "Classes/app/KroChannelService.h"
#include "Classes/app/KroNetworkHandler.h"
#include "Classes/app/SystemUpdateDispatcher.h"
#include "Classes/app/UpdateListenerEvent.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroShopReplies.h"
#include "Classes/protocol/KroSignInRecords.h"
#include "apps/headless/client/AccountStore.h"
#include "apps/headless/client/HeadlessChannelSdk.h"
#include "apps/headless/client/HeadlessGameApp.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/ByteArrayUtils.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/resources/FileUtils.h"
#include "tools/gameserver/WorldServer.h"

namespace kro {
namespace headless {

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

void QuietSink(int, const char*, const char*) {}

// A code's name without the blank some names carry in the code table.
std::string Name(uint16_t code) {
    std::string s = tw::Kro::getCmdName(code);
    while (!s.empty() && s.back() == ' ') s.pop_back();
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
    const std::string kind =
        r.kind < sizeof kKinds / sizeof kKinds[0] ? kKinds[r.kind] : "kind " + std::to_string(r.kind);
    if (r.kind <= tw::Kro::KroPlayerItemTypeHeroCard)
        return kind + " " + std::to_string(r.id) + " x" + std::to_string(r.count);
    return std::to_string(r.count) + " " + kind;
}

std::string Rewards(const std::vector<tw::Kro::KroMailAttachment>& rewards) {
    std::string out;
    for (const auto& r : rewards) out += (out.empty() ? "" : ", ") + Reward(r);
    return out.empty() ? "nothing" : out;
}

std::string Currency(uint32_t currency) {
    static const char* const kNames[] = {"gold",        "diamonds",   "ranking points", "pvp points",
                                         "tour points", "guild gold", "guild points"};
    return currency < sizeof kNames / sizeof kNames[0] ? kNames[currency]
                                                       : "currency " + std::to_string(currency);
}

tw::Kro::KroNetworkServiceEvent* ServiceEvent(UpdateListenerEvent& e) {
    return static_cast<UpdateTypeNetworkEventHandValue&>(e).getEvent();
}

// The game requests of the script: what goes out through the handler, the bus code its answer
// comes under and the line that tells what the answer brought (read while the event lives).
struct GameRequest {
    uint16_t request;
    uint16_t reply;
    int32_t answer;
    std::function<void(KroNetworkHandler&)> send;
    std::function<std::string(KroNetworkHandler&, UpdateListenerEvent&)> describe;
};

const char* const kChatText = "大家好！";

std::vector<GameRequest> GameRequests() {
    using namespace tw::Kro;
    return {
        {GET_MAIL_LIST_REQ, GET_MAIL_LIST_RES, E::EventTypeGetMailList,
         [](KroNetworkHandler& h) { h.onReqMailList(); },
         [](KroNetworkHandler& h, UpdateListenerEvent&) {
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
}

// The override file that points the network handler at the server, in a folder of its own on
// the engine's search paths for the run.
class DebugUrlFolder {
  public:
    ~DebugUrlFolder() {
        if (dir_.empty()) return;
        unlink((dir_ + "/debugUrl.json").c_str());
        rmdir(dir_.c_str());
    }
    bool Make(const std::string& address) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kro-headless-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return false;
        dir_ = name.data();
        // Written by a JSON writer: the address (from the command line) cannot change the document.
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> w(text);
        w.StartObject();
        w.Key("url");
        w.String(address.c_str(), static_cast<rapidjson::SizeType>(address.size()));
        w.EndObject();
        const std::string path = dir_ + "/debugUrl.json";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool written = std::fwrite(text.GetString(), 1, text.GetSize(), f) == text.GetSize();
        if (std::fclose(f) != 0 || !written) return false;
        eng::FileUtils::getInstance()->addSearchPath(dir_ + "/", true);
        return true;
    }

  private:
    std::string dir_;
};

// The script: the login scene's steps through the network handler, then the game requests; the
// bus listener prints each awaited reply.
class HeadlessScript {
  public:
    HeadlessScript(HeadlessTranscript& out, AccountStore& store, HeadlessChannelSdk& sdk,
                   HeadlessChannelHost& channelHost, KroNetworkHandler& handler)
        : out_(out),
          store_(store),
          sdk_(sdk),
          channelHost_(channelHost),
          handler_(handler),
          requests_(GameRequests()) {
        std::vector<int32_t> codes = {E::EventTypeRegister, E::EventTypeLogin, E::EventTypeUpdateApp,
                                      E::EventTypeResourceUpdate};
        for (const GameRequest& r : requests_) codes.push_back(r.answer);
        SystemUpdateDispatcher::getInstance()->addListener(
            this, [this](void*, UpdateListenerEvent& e) { OnBus(e); }, codes);
    }
    ~HeadlessScript() {
        tw::Kro::KroWipe(secret_.data(), secret_.size());
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->removeListenerByTarget(this);
    }

    void Start() {
        out_.Line("[1] %s", Name(tw::Kro::TOUCH_REQ_V18).c_str());
        phase_ = kServerList;
        handler_.OnClickKroGetServerList();
    }

    // After each turn of the run loop: the next step once the current one ended.
    void Poll() {
        if (done_) return;
        switch (phase_) {
            case kServerList:
                if (handler_.getLoginRequestState() != 0) return;
                if (!handler_.isHasServerList()) return Fail("no server list");
                serverId_ = handler_.getServerList()[0].id;
                if (store_.Load(&account_, &secret_)) {
                    out_.Line("[2] stored account %s", account_.c_str());
                    return StartLogin();
                }
                out_.Line("[2] %s (automatic)", Name(tw::Kro::REGISTER_REQ).c_str());
                phase_ = kRegister;
                handler_.OnClickKroAutoRegister();
                return;
            case kRegister:
                if (handler_.getLoginRequestState() != 0) return;
                if (!registered_) return Fail("the registration did not go through");
                return StartLogin();
            case kLogin:
                if (loggedIn_) return EnterGame();
                if (handler_.getLoginRequestState() == 0) return Fail("the login did not go through");
                return;
            case kRequests:
                if (answered_) return NextRequest();
                if (!handler_.getKroNetworkService()->isHasCommand())
                    return Fail("%s ended without its reply", Name(requests_[next_ - 1].request).c_str());
                return;
            case kIdle:
                return;
        }
    }

    bool done() const { return done_; }
    bool ok() const { return ok_; }

  private:
    enum Phase { kIdle, kServerList, kRegister, kLogin, kRequests };

    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        out_.Line("FAILED: %s", text);
        done_ = true;
        ok_ = false;
    }

    void OnBus(UpdateListenerEvent& e) {
        if (done_) return;
        if (phase_ == kRequests && next_ > 0 && e.type == requests_[next_ - 1].answer && !answered_) {
            const GameRequest& r = requests_[next_ - 1];
            if (e.type != kUpdateRecvChatMessage && ServiceEvent(e)->result != 0)
                return Fail("%s: result %d", Name(r.reply).c_str(), ServiceEvent(e)->result);
            answered_ = true;
            out_.Line("    %s: result 0, %s", Name(r.reply).c_str(), r.describe(handler_, e).c_str());
            return;
        }
        switch (e.type) {
            case E::EventTypeRegister:
                OnRegistered(static_cast<tw::Kro::KroRegisterEvent&>(*ServiceEvent(e)));
                break;
            case E::EventTypeLogin:
                loggedIn_ = phase_ == kLogin && ServiceEvent(e)->result == 0;
                break;
            case E::EventTypeUpdateApp:
                Fail("the server asks for an application update");
                break;
            case E::EventTypeResourceUpdate:
                Fail("the server offers a resource download");
                break;
            default:
                break;
        }
    }

    void OnRegistered(tw::Kro::KroRegisterEvent& e) {
        if (phase_ != kRegister || e.result != 0) return;
        account_ = std::string(e.accountName.c_str(), e.accountName.Length());
        if (e.passwordDigest.size() != secret_.size()) return Fail("registration gave no key");
        std::memcpy(secret_.data(), e.passwordDigest.data(), secret_.size());
        const bool saved = store_.Save(account_, secret_);
        out_.Line("    %s: result 0, account %s (%s)", Name(tw::Kro::REGISTER_RES).c_str(),
                  HeadlessTranscript::Clean(account_).c_str(), saved ? "stored" : "NOT stored");
        if (!saved) return Fail("cannot store the account in %s", store_.AccountPath().c_str());
        registered_ = true;
    }

    // The token login of the login scene: the stored (or just registered) account on the first server.
    void StartLogin() {
        out_.Line("[3] %s, %s, %s, %s, %s (server %u)", Name(tw::Kro::PRE_LOGIN_REQ).c_str(),
                  Name(tw::Kro::LOGIN_REQ).c_str(), Name(tw::Kro::LOGIN_GAME_REQ).c_str(),
                  Name(tw::Kro::GET_CHAR_LIST_REQ).c_str(), Name(tw::Kro::GET_ITEM_LIST_REQ).c_str(),
                  serverId_);
        phase_ = kLogin;
        handler_.setLoginData(account_, secret_.data(), "");
        tw::Kro::KroWipe(secret_.data(), secret_.size());
        handler_.OnClickKroLoginGame(serverId_);
    }

    void EnterGame() {
        tw::Kro::KroPlayerInfo& p = *handler_.getKroPlayerInfo();
        out_.Line("    %s: result 0, logged in at %s", Name(tw::Kro::LOGIN_GAME_RES).c_str(),
                  Text(handler_.getKroNetworkService()->GetGameServerAddress()).c_str());
        out_.Line("player: %s (id %u), level %u, exp %u/%u, VIP %u", Text(p.name).c_str(), p.playerId,
                  p.level + 1, p.exp, p.expMax, p.vipLevel);
        out_.Line("currencies: gold %llu, diamonds %u, energy %u/%u, skill points %u",
                  static_cast<unsigned long long>(p.gold), p.diamond, p.energy, p.energyMax, p.skillPoints);
        out_.Line("badges: ranking %u, pvp %u, tour %u, guild gold %u, guild points %u", p.coins[0],
                  p.coins[1], p.coins[2], p.coins[3], p.coins[4]);
        out_.Line("heroes: %zu", p.characters.size());
        for (const auto& h : p.characters)
            out_.Line("  hero %u: level %u, grade %u, star %u", h->characterId, h->level, h->grade, h->star);
        size_t items = 0;
        for (const auto& list : p.items) items += list.size();
        out_.Line("items: %zu (items %zu, equipment %zu, hero fragments %zu, equipment fragments %zu)", items,
                  p.items[0].size(), p.items[1].size(), p.items[2].size(), p.items[3].size());
        // After the game login the role goes to the channel, as the login controller does.
        channelHost_.SetPlayer(&p);
        if (KroChannelService* channel = KroChannelService::getInstance()) {
            channel->m_serverId = serverId_;
            channel->submitRoleInfo(false, false);
        }
        for (const std::string& call : sdk_.TakeCalls()) out_.Line("channel: %s", call.c_str());
        channelHost_.SetPlayer(nullptr);
        phase_ = kRequests;
        NextRequest();
    }

    void NextRequest() {
        answered_ = false;
        if (next_ == requests_.size()) {
            out_.Line("done: %zu game requests answered", requests_.size());
            phase_ = kIdle;
            done_ = true;
            ok_ = true;
            return;
        }
        const GameRequest& r = requests_[next_++];
        out_.Line("[%zu] %s", next_ + 3, Name(r.request).c_str());
        r.send(handler_);
    }

    HeadlessTranscript& out_;
    AccountStore& store_;
    HeadlessChannelSdk& sdk_;
    HeadlessChannelHost& channelHost_;
    KroNetworkHandler& handler_;
    const std::vector<GameRequest> requests_;
    Phase phase_ = kIdle;
    size_t next_ = 0;
    bool answered_ = false;
    bool registered_ = false;
    bool loggedIn_ = false;
    uint32_t serverId_ = 0;
    std::string account_;
    std::array<uint8_t, 16> secret_{};
    bool done_ = false;
    bool ok_ = false;
};

}  // namespace
bool ParseHeadlessArgs(int argc, char** argv, HeadlessOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        if (a == "--server") {
            if (!value(&options->serverAddress)) return false;
        } else if (a == "--world") {
            if (!value(&options->worldFile)) return false;
        } else if (a == "--data-dir") {
            if (!value(&options->dataDir)) return false;
        } else if (a == "--server-dir") {
            if (!value(&options->serverDir)) return false;
        } else if (a == "--key-dir") {
            if (!value(&options->keyDir)) return false;
        } else if (a == "--frame-table") {
            if (!value(&options->frameTable)) return false;
            uint8_t table[tw::ByteArrayUtils::kXorVB1TableSize];
            if (!tw::ByteArrayUtils::ParseXorVB1Table(options->frameTable.c_str(), table)) {
                *error = "--frame-table needs 32 hex digits";
                return false;
            }
        } else if (a == "--verbose") {
            options->verbose = true;
        } else {
            *error = "unknown option " + a +
                     " (options: --server host:port, --world file, --data-dir dir, --key-dir dir, "
                     "--server-dir dir, "
                     "--frame-table hex, --verbose)";
            return false;
        }
    }
    return true;
}

int RunHeadless(const HeadlessOptions& options) {
    AccountStore store(options.dataDir, options.keyDir);
    // Before the log sink is chosen: the host platform installs its own.
    const bool prepared = store.PrepareDataDir();
    tw::LogSink previous = tw::SetLogSink(options.verbose ? nullptr : &QuietSink);
    if (!prepared) {
        std::fprintf(options.out, "FAILED: cannot make %s\n", options.dataDir.c_str());
        tw::SetLogSink(previous);
        return 1;
    }
    std::unique_ptr<gs::WorldServer> server;
    std::string address = options.serverAddress;
    if (address.empty()) {
        gs::World world;
        std::string error;
        if (!world.LoadFile(options.worldFile, &error)) {
            std::fprintf(options.out, "FAILED: %s\n", error.c_str());
            tw::SetLogSink(previous);
            return 1;
        }
        server.reset(new gs::WorldServer(world));
        uint8_t table[tw::ByteArrayUtils::kXorVB1TableSize];
        if (!options.frameTable.empty() &&
            tw::ByteArrayUtils::ParseXorVB1Table(options.frameTable.c_str(), table)) {
            gs::FrameCodec::Table serverTable;
            std::copy(table, table + sizeof table, serverTable.begin());
            server->SetFrameTable(serverTable);
        }
        if (!options.serverDir.empty()) {
            mkdir(options.serverDir.c_str(), 0700);
            server->SetAccountStore(options.serverDir + "/accounts.json");
        }
        if (!server->Start()) {
            std::fprintf(options.out, "FAILED: the embedded server cannot listen\n");
            tw::SetLogSink(previous);
            return 1;
        }
        address = server->Address();
        std::fprintf(options.out, "kro-headless: embedded game server on %s (world %s)\n", address.c_str(),
                     options.worldFile.c_str());
    } else {
        std::fprintf(options.out, "kro-headless: server %s\n", address.c_str());
    }

    int result = 1;
    DebugUrlFolder debugUrl;
    if (!debugUrl.Make(address)) {
        std::fprintf(options.out, "FAILED: cannot write the server address for the network handler\n");
    } else {
        // The engine's objects (channel service, player model) need a pool.
        eng::AutoreleasePoolScope pool;
        HeadlessTranscript out(options.out, options.verbose);
        SystemUpdateDispatcher bus;
        HeadlessChannelSdk sdk;
        HeadlessChannelHost channelHost;
        KroChannelService::setSdk(&sdk);
        KroChannelService::setHost(&channelHost);
        HeadlessGameApp app(out);
        AppShell* previousShell = AppShell::set(&app);
        KroNetworkHandler::setFrameTableSetting(options.frameTable);
        {
            KroNetworkHandler handler(&app);
            app.SetHandler(&handler);
            {
                HeadlessScript script(out, store, sdk, channelHost, handler);
                script.Start();
                tw::HostRunLoop* loop = tw::HostRunLoop::GetMainLoop();
                const int64_t end = tw::SystemMonotonicMillis() + options.timeoutMs;
                while (!script.done() && tw::SystemMonotonicMillis() < end) {
                    loop->WaitAndRunPending(50);
                    script.Poll();
                }
                if (!script.done()) out.Line("FAILED: no answer within %d ms", options.timeoutMs);
                result = script.done() && script.ok() ? 0 : 1;
            }
            // Leaving the game, as the game does on exit: the notice has no reply, but closing drops
            // what the client has not written yet, so the queue is let out first (briefly).
            tw::Kro::KroNetworkService* service = handler.getKroNetworkService();
            if (service->IsConnectedToGameServer()) {
                handler.onReqLogout();
                const int64_t until = tw::SystemMonotonicMillis() + 1000;
                tw::NWClientService* client = service->GetClient();
                while (client && client->GetQueuedCount() > 0 && tw::SystemMonotonicMillis() < until)
                    tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
            }
            service->disconnect();
            // Closing items of the client drain before it goes.
            tw::HostRunLoop::GetMainLoop()->RunPending();
            app.SetHandler(nullptr);
        }
        KroNetworkHandler::resetDebugUrl();
        AppShell::set(previousShell);
        ChatMessages::destroy();
        KroChannelService::destroyInstance();
        KroChannelService::setHost(nullptr);
        KroChannelService::setSdk(nullptr);
    }
    tw::HostRunLoop::GetMainLoop()->RunPending();
    eng::FileUtils::destroyInstance();
    if (server) server->Stop();
    tw::SetLogSink(previous);
    return result;
}

}  // namespace headless
}  // namespace kro
