/*
 * Runs one complete login from the command line and prints what each step brought. RunHeadless
 * picks a server, either a given address or one embedded in the process, then starts the client
 * and turns the main run loop until the client is done or time is up. The client is a chain of
 * events: the server list leads to a stored account or a registration, either leads to the login,
 * and the login leads to the player report. Failures go through Fail, which prints the reason and
 * ends the chain; the exit code is 0 only after a full login.
 */
#include "platform/host/headless/HeadlessClient.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "Classes/app/KroChannelService.h"
#include "Classes/app/KroNetworkHandler.h"
#include "Classes/protocol/KroNetworkService.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/ByteArrayUtils.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/host/headless/AccountStore.h"
#include "platform/host/headless/HeadlessChannelSdk.h"
#include "tools/gameserver/WorldServer.h"

namespace kro {
namespace headless {

namespace {

using tw::Kro::KroNetworkService;
using tw::Kro::KroNetworkServiceEvent;

// Drops each line; the default sink of a run, so that only the client's own report is printed.
void QuietSink(int, const char*, const char*) {}

// A code's name without the blank some names carry in the code table.
std::string Name(uint16_t code) {
    std::string s = tw::Kro::getCmdName(code);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Drives the service through the login and prints what each step brought.
class HeadlessClient : public tw::Kro::IKroNerworkServiceHandler {
  public:
    HeadlessClient(const HeadlessOptions& options, AccountStore& store, HeadlessChannelSdk& sdk,
                   HeadlessChannelHost& channelHost)
        : options_(options), store_(store), sdk_(sdk), channelHost_(channelHost) {}

    // The handler is set before the query goes out, so no event can arrive without a receiver. The
    // login server and the frame table are likewise in place before the first request.
    void Start(const std::string& address) {
        service_.SetProtocolHandler(this);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_.SetLoginServer(address.c_str());
        KroNetworkHandler::applyFrameTable(service_.GetSerialization(), options_.frameTable);
        Print("[1] %s", Name(tw::Kro::TOUCH_REQ_V18).c_str());
        if (!service_.QueryServerList()) Fail("cannot connect to %s", address.c_str());
    }

    bool done() const { return done_; }
    bool ok() const { return ok_; }

    void HandleServiceEvent(KroNetworkServiceEvent& e) override {
        using E = KroNetworkServiceEvent;
        // The first outcome stands: events that come after a failure or a finished login cannot
        // change the verdict or start another step.
        if (done_) return;
        // Failed results of every event type end here, so the handlers below deal only with result
        // 0.
        if (e.result != 0) {
            Fail("%s: result %d%s%s", tw::Kro::GetEventTypeName(e.type), e.result, e.message.IsEmpty() ? "" : ", ",
                 e.message.c_str());
            return;
        }
        switch (e.type) {
            case E::EventTypeServerList: OnServerList(); break;
            case E::EventTypeRegister: OnRegistered(static_cast<tw::Kro::KroRegisterEvent&>(e)); break;
            case E::EventTypeLogin: OnLoggedIn(); break;
            // An update or a download is not carried out by this client, so either offer ends the
            // run as a failure instead of leaving it to wait for the time limit.
            case E::EventTypeUpdateApp: Fail("the server asks for an application update"); break;
            case E::EventTypeResourceUpdate: Fail("the server offers a resource download"); break;
            default: break;
        }
    }
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}

  private:
    // The attribute lets the compiler check the arguments against the format. The positions are 2
    // and 3 because the implicit `this` counts as 1.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vfprintf(options_.out, format, args);
        va_end(args);
        std::fputc('\n', options_.out);
        // Flushed line by line, so progress shows at once even when the output goes to a pipe or a
        // file.
        std::fflush(options_.out);
    }
    // Only records the failure and returns; a caller with more steps to take must return by
    // itself.
    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::fprintf(options_.out, "FAILED: ");
        std::vfprintf(options_.out, format, args);
        va_end(args);
        std::fputc('\n', options_.out);
        done_ = true;
        ok_ = false;
    }

    void OnServerList() {
        Print("    %s: result 0, %zu servers", Name(tw::Kro::SERVER_LIST_RES_V18).c_str(), service_.GetServerList().size());
        for (const auto& s : service_.GetServerList()) Print("      %u %s (status %u)", s.id, s.name.c_str(), s.status);
        if (!service_.GetNotice().IsEmpty()) Print("    notice: %s", service_.GetNotice().c_str());
        // A usable stored account skips the registration. Both ways go on as step 3, so the
        // numbering of the output is the same.
        if (store_.Load(&account_, &secret_)) {
            Print("[2] stored account %s", account_.c_str());
            StartLogin(3);
            return;
        }
        Print("[2] %s (automatic)", Name(tw::Kro::REGISTER_REQ).c_str());
        if (!service_.AutoRegister()) Fail("cannot connect for the registration");
    }

    void OnRegistered(tw::Kro::KroRegisterEvent& e) {
        account_ = e.accountName.c_str();
        // Checked before the copy below, which reads exactly as many bytes as secret_ holds.
        if (e.passwordDigest.size() != secret_.size()) {
            Fail("registration gave no key");
            return;
        }
        std::memcpy(secret_.data(), e.passwordDigest.data(), secret_.size());
        // Stored before the login starts, so a login that fails later does not lose the new
        // account: the next run finds it and does not register again.
        const bool saved = store_.Save(account_, secret_);
        Print("    %s: result 0, account %s (%s)", Name(tw::Kro::REGISTER_RES).c_str(), account_.c_str(),
              saved ? "stored" : "NOT stored");
        if (!saved) {
            // An account that could not be kept ends the run here, before any login with it.
            Fail("cannot store the account in %s", store_.AccountPath().c_str());
            return;
        }
        StartLogin(3);
    }

    void StartLogin(int step) {
        Print("[%d] %s, %s, %s, %s, %s", step, Name(tw::Kro::PRE_LOGIN_REQ).c_str(), Name(tw::Kro::LOGIN_REQ).c_str(),
              Name(tw::Kro::LOGIN_GAME_REQ).c_str(), Name(tw::Kro::GET_CHAR_LIST_REQ).c_str(),
              Name(tw::Kro::GET_ITEM_LIST_REQ).c_str());
        if (!service_.Login(0, account_.c_str(), secret_.data(), "")) Fail("cannot connect for the login");
        // Runs whether or not the login could start, because Fail returns. After this the client
        // can't log in again without loading the secret anew.
        tw::Kro::KroWipe(secret_.data(), secret_.size());
    }

    void OnLoggedIn() {
        tw::Kro::KroPlayerInfo& p = *service_.GetPlayerInfo();
        Print("    %s: result 0, logged in at %s", Name(tw::Kro::LOGIN_GAME_RES).c_str(),
              service_.GetGameServerAddress().c_str());
        // The player's level is counted from 0, so a stored 0 prints as level 1. The hero levels
        // below are printed as they are.
        Print("player: %s (id %u), level %u, exp %u/%u, VIP %u", p.name.c_str(), p.playerId, p.level + 1, p.exp,
              p.expMax, p.vipLevel);
        Print("currencies: gold %llu, diamonds %u, energy %u/%u, skill points %u", static_cast<unsigned long long>(p.gold),
              p.diamond, p.energy, p.energyMax, p.skillPoints);
        Print("badges: ranking %u, pvp %u, tour %u, guild gold %u, guild points %u", p.coins[0], p.coins[1], p.coins[2],
              p.coins[3], p.coins[4]);
        Print("heroes: %zu", p.characters.size());
        for (const auto& h : p.characters)
            Print("  hero %u: level %u, grade %u, star %u", h->characterId, h->level, h->grade, h->star);
        size_t items = 0;
        // The total covers all the lists the player has, while the line below breaks out only the
        // first four.
        for (const auto& list : p.items) items += list.size();
        Print("items: %zu (items %zu, equipment %zu, hero fragments %zu, equipment fragments %zu)", items,
              p.items[0].size(), p.items[1].size(), p.items[2].size(), p.items[3].size());
        // After the game login the role goes to the channel, as the login controller does.
        channelHost_.SetPlayer(&p);
        // The role is submitted only when the service has an instance. The player must already be
        // set on the host at this point, and the calls the SDK recorded are taken and printed
        // afterwards.
        if (KroChannelService* channel = KroChannelService::getInstance()) channel->submitRoleInfo(false, false);
        for (const std::string& call : sdk_.TakeCalls()) Print("channel: %s", call.c_str());
        // The player belongs to service_, and the channel host outlives this client, so the
        // pointer is taken back before it could dangle.
        channelHost_.SetPlayer(nullptr);
        done_ = true;
        ok_ = true;
    }

    // The four references are borrowed: RunHeadless declares those objects before the client, so
    // they are destroyed after it.
    const HeadlessOptions& options_;
    AccountStore& store_;
    HeadlessChannelSdk& sdk_;
    HeadlessChannelHost& channelHost_;
    KroNetworkService service_;
    std::string account_;
    std::array<uint8_t, 16> secret_{};
    bool done_ = false;
    bool ok_ = false;
};

}  // namespace

// Fills the options from left to right and stops at the first bad argument with `error` set;
// options read before it keep their new values. A repeated option takes its last value.
bool ParseHeadlessArgs(int argc, char** argv, HeadlessOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves the loop's own index past the value: for "--world w.txt" at i = 1 it takes argv[2]
        // and leaves i at 2, so the loop goes on at 3.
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
            // Parsed here only to reject a bad table early. The result is dropped, and the text is
            // what the options keep and the client and the embedded server use later.
            uint8_t table[tw::ByteArrayUtils::kXorVB1TableSize];
            if (!tw::ByteArrayUtils::ParseXorVB1Table(options->frameTable.c_str(), table)) {
                *error = "--frame-table needs 32 hex digits";
                return false;
            }
        } else if (a == "--verbose") {
            options->verbose = true;
        } else {
            *error = "unknown option " + a +
                     " (options: --server host:port, --world file, --data-dir dir, --key-dir dir, --server-dir dir, "
                     "--frame-table hex, --verbose)";
            return false;
        }
    }
    return true;
}

// Each way out after the sink is changed puts the previous one back, so a new early return must do
// the same.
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
    // No address means an embedded server, whose own address then takes the place of the missing
    // one.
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
        // The server gets the same table text that the client applies in Start, so both ends use
        // one table.
        if (!options.frameTable.empty() && tw::ByteArrayUtils::ParseXorVB1Table(options.frameTable.c_str(), table)) {
            gs::FrameCodec::Table serverTable;
            std::copy(table, table + sizeof table, serverTable.begin());
            server->SetFrameTable(serverTable);
        }
        if (!options.serverDir.empty()) {
            // The result is not looked at, since the folder normally exists after the first run.
            // Only the last level is made.
            mkdir(options.serverDir.c_str(), 0700);
            server->SetAccountStore(options.serverDir + "/accounts.json");
        }
        if (!server->Start()) {
            std::fprintf(options.out, "FAILED: the embedded server cannot listen\n");
            tw::SetLogSink(previous);
            return 1;
        }
        // Asked for only after Start has succeeded, as the client connects to what this returns.
        address = server->Address();
        std::fprintf(options.out, "kro-headless: embedded game server on %s (world %s)\n", address.c_str(),
                     options.worldFile.c_str());
    } else {
        std::fprintf(options.out, "kro-headless: server %s\n", address.c_str());
    }

    // Failure unless the client says otherwise.
    int result = 1;
    {
        // The channel service's objects are the engine's: they need a pool.
        eng::AutoreleasePoolScope pool;
        HeadlessChannelSdk sdk;
        HeadlessChannelHost channelHost;
        // The service gets plain pointers to these two locals, so they are set before the client
        // runs and cleared before the block ends.
        KroChannelService::setSdk(&sdk);
        KroChannelService::setHost(&channelHost);
        HeadlessClient client(options, store, sdk, channelHost);
        client.Start(address);
        tw::HostRunLoop* loop = tw::HostRunLoop::GetMainLoop();
        // Measured on the monotonic clock, so a change of the system time neither shortens nor
        // stretches the limit. The loop waits in short turns to look at the clock again between
        // them.
        const int64_t end = tw::SystemMonotonicMillis() + options.timeoutMs;
        while (!client.done() && tw::SystemMonotonicMillis() < end) loop->WaitAndRunPending(50);
        if (!client.done()) std::fprintf(options.out, "FAILED: no answer within %d ms\n", options.timeoutMs);
        // Both are needed: a client that ran out of time is not done, and one that failed is done
        // but not ok.
        result = client.done() && client.ok() ? 0 : 1;
        // The instance goes first, while the host and the SDK it was given still exist.
        KroChannelService::destroyInstance();
        KroChannelService::setHost(nullptr);
        KroChannelService::setSdk(nullptr);
    }
    // Closing items of the client drain before the server goes.
    tw::HostRunLoop::GetMainLoop()->RunPending();
    // Empty when an outside server was used; then there is nothing to stop.
    if (server) server->Stop();
    tw::SetLogSink(previous);
    return result;
}

}  // namespace headless
}  // namespace kro
