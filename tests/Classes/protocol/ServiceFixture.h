/*
 * Runs the protocol client against a game server started inside the test and keeps a record of
 * what comes back. SetUp loads one fixed world, starts the server and points the client at its
 * address, so a test begins connected to nothing and calls LogIn first if it needs a session.
 * Commands go out through service_, events land in recorder_ while clock_ is pumped, and the
 * server's own record shows what reached it. TearDown takes the client down before the server.
 */
#pragma once

// The protocol client against the in-repo game server on 127.0.0.1: a fixture that logs in, records
// every event and pumps the main run loop, under the system clock or the engine's virtual clock
// (tests/support/TestClock.h).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "tests/support/TestClock.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace kro_test {

using tw::Kro::KroGameServerCommand;
using tw::Kro::KroNetworkService;
using tw::Kro::KroNetworkServiceEvent;
using E = tw::Kro::KroNetworkServiceEvent;

struct Seen {
    int type;
    int result;
    std::string message;
    // A bare pointer taken from the event, which does not keep the payload alive; read it only
    // while something else still owns the payload.
    KroGameServerCommand* payload;
    std::string account;  // a registration's account
};

// An event is stored before onEvent runs, so a callback that looks at events, Count or Last
// already finds the event it is being called for.
class Recorder : public tw::Kro::IKroNerworkServiceHandler {
  public:
    void HandleServiceEvent(KroNetworkServiceEvent& e) override {
        Seen s{e.type, e.result, e.message.c_str(), e.payload.Get(), ""};
        // The downcast rests on the type code alone, so it is made only for a registration event,
        // and the account is kept only when the result is 0.
        if (e.type == E::EventTypeRegister && e.result == 0)
            s.account = static_cast<tw::Kro::KroRegisterEvent&>(e).accountName.c_str();
        events.push_back(s);
        if (onEvent) onEvent(e);
    }
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}

    int Count(int type) const {
        int n = 0;
        for (const Seen& s : events) n += s.type == type;
        return n;
    }
    // Searches from the newest event back and gives nullptr when none of that type came. The
    // pointer goes into the events vector, so it may dangle once another event is recorded.
    const Seen* Last(int type) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    std::vector<Seen> events;
    std::function<void(KroNetworkServiceEvent&)> onEvent;
};

// The gold of 4294967301 is 2^32 + 5, so a client that cut it to 32 bits would show 5.
inline const char* kTestWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}, {"id": 8, "name": "beta", "status": 2}],
  "notice": "hello", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 4294967301, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2,
             "autoFightLevel": 10, "autoFightPrice": 5, "seatPrice": 3},
  "heroes": [{"id": 1, "level": 3, "grade": 1, "star": 1, "skills": [1, 2, 3, 4],
              "equipment": [{"id": 101, "param": 1}]},
             {"id": 2, "level": 5, "grade": 2, "star": 2, "skills": [2]}],
  "items": [{"kind": 0, "id": 201, "count": 12}, {"kind": 1, "id": 103, "count": 1}],
  "field": {"values": [3, 1, 0], "points": 1, "formation": 2, "diamondPrice": 4},
  "tips": [{"id": 7, "state": 1}, {"id": 9, "state": 0}]
})";

class ServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kTestWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        service_.SetProtocolHandler(&recorder_);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        // The address is asked of the running server, so this has to come after Start.
        service_.SetLoginServer(server_->Address().c_str());
    }
    // The order matters: after the disconnect the loop runs what is still pending while the
    // recorder and the server exist, and only then is the server stopped.
    void TearDown() override {
        service_.disconnect();
        Loop()->RunPending();
        server_->Stop();
    }

    static tw::HostRunLoop* Loop() { return tw::HostRunLoop::GetMainLoop(); }
    bool PumpUntil(const std::function<bool()>& done, int64_t realMs = 20000) {
        return clock_.PumpUntil(done, realMs);
    }
    void PumpFor(int64_t realMs) { clock_.PumpFor(realMs); }
    // Pumps 20 ms of real time first, so that work already under way can be handled at the old
    // time before the clock jumps.
    void Advance(int64_t ms) {
        PumpFor(20);
        clock_.Advance(ms);
    }

    // Logs in as the demo account; the first login's list refresh included.
    void LogIn() {
        // A failed ASSERT here leaves only LogIn, not the calling test. The wait is for a login
        // count of exactly 1, so this serves the first login of a test.
        ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
        ASSERT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
        ASSERT_EQ(KroNetworkService::GameLinkReady, service_.GetGameLink());
    }

    // The codes the server received, in order.
    std::vector<uint16_t> Codes() const {
        std::vector<uint16_t> out;
        for (const gs::Message& m : server_->Received()) out.push_back(m.code);
        return out;
    }
    std::vector<gs::Message> ReceivedOf(uint16_t code) const {
        std::vector<gs::Message> out;
        for (const gs::Message& m : server_->Received())
            if (m.code == code) out.push_back(m);
        return out;
    }

    // Members are destroyed in reverse order: the service goes first, while the recorder it was
    // given, the server and the clock still exist.
    tw::test::TestClock clock_;
    std::unique_ptr<gs::WorldServer> server_;
    Recorder recorder_;
    KroNetworkService service_;
};

}  // namespace kro_test
