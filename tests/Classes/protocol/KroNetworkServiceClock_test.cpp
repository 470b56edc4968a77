// The protocol client under the engine's virtual clock stepping as fast as frames run: a reply the
// in-repo server is about to send is never timed out, while a silent link still times out on the
// virtual clock.
#include <chrono>

#include "Classes/protocol/KroResultCodes.h"
#include "platform/engine/core/Director.h"
#include "platform/host/HostFrameDriver.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

namespace code = gs::code;
using Service = KroNetworkService;
using tw::platform::host::HostClockMode;
using tw::platform::host::HostFrameDriver;

// The client and the server with frames of the virtual clock, whatever KRO_TEST_CLOCK says.
class FastClockTest : public testing::Test {
  protected:
    void SetUp() override {
        frames_.reset(new HostFrameDriver(HostClockMode::Virtual));
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kTestWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        service_.reset(new KroNetworkService());
        service_->SetProtocolHandler(&recorder_);
        service_->Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_->SetLoginServer(server_->Address().c_str());
    }
    void TearDown() override {
        service_.reset();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        server_->Stop();
        frames_.reset();
        eng::Director::destroyInstance();
    }
    // Frames back to back until `done`; a real-time bound only guards a hang.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames_->RunFrame();
        }
        return true;
    }
    static double Now() { return eng::Director::getInstance()->getTotalTime(); }

    std::unique_ptr<HostFrameDriver> frames_;
    std::unique_ptr<gs::WorldServer> server_;
    Recorder recorder_;
    std::unique_ptr<KroNetworkService> service_;
};

tw::Ref<KroGameServerCommand> UseItem(uint32_t id) {
    return tw::Ref<KroGameServerCommand>(new tw::Kro::KroGameServerUseItemCommand(
        tw::Kro::KroGameServerUseItemCommand::UsageUse, 3, tw::Kro::KroPlayerItemTypeItem, id, 1));
}

TEST_F(FastClockTest, RepliesOnTheirWayAreNeverTimedOut) {
    // Each late reply comes after the frames have run up to the data time-out.
    const int delays[] = {0, 150, 400};
    ASSERT_TRUE(service_->Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(RunUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    ASSERT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
    for (int delay : delays) {
        const int answered = recorder_.Count(E::EventTypeUseItem);
        server_->Expect(code::kUseItemReq, [delay](gs::Session& s, const gs::Message& m) {
            s.SendAfter(delay, code::kUseItemRes, m.sequence, gs::BodyWriter().U8(1).Take());
        });
        const double start = Now();
        service_->SendCommand(UseItem(201));
        ASSERT_TRUE(RunUntil([&] { return recorder_.Count(E::EventTypeUseItem) == answered + 1; })) << delay;
        EXPECT_NE(tw::Kro::KroResultNetworkError, recorder_.Last(E::EventTypeUseItem)->result) << delay;
        // The clock may run up to the time-out, and waits there for the reply.
        EXPECT_LE(Now() - start, Service::kDataTimeoutMs / 1000.0 + 0.02) << delay;
    }
    EXPECT_EQ(0, recorder_.Count(E::EventTypeConnection));
    EXPECT_GT(frames_->GetNetworkWaits(), 0u);
    EXPECT_EQ(Service::GameLinkReady, service_->GetGameLink());
}

TEST_F(FastClockTest, AnIdleLinkTimesOutOnTheVirtualClockAfterOneBoundedWait) {
    // A server that keeps no link alive.
    server_->SetKeepAliveInterval(0);
    ASSERT_TRUE(service_->Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(RunUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    ASSERT_TRUE(RunUntil([&] { return !service_->isHasCommand(); }));
    frames_->SetNetworkWaitLimit(50);
    const uint64_t waits = frames_->GetNetworkWaits();
    const double start = Now();
    const auto realStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] { return service_->GetGameLink() == Service::GameLinkLost; }));
    EXPECT_EQ(frames_->GetNetworkWaits(), waits + 1);  // only the frame that reached the time-out
    EXPECT_NEAR(Now() - start, Service::kDataTimeoutMs / 1000.0, 0.05);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(10));
    ASSERT_EQ(1, recorder_.Count(E::EventTypeConnection));
    EXPECT_EQ(tw::Kro::KroResultIdleLinkLost, recorder_.Last(E::EventTypeConnection)->result);
}

// The in-repo server keeps a logged-in link alive as a real one does: a link quiet for several data
// time-outs (a long battle) stays up, the client taking the notices it does not handle in silence,
// and the virtual clock goes on past each time-out once a notice came in its bounded wait.
TEST_F(FastClockTest, AKeptAliveLinkOutlivesSeveralDataTimeOuts) {
    server_->SetKeepAliveInterval(20);
    ASSERT_TRUE(service_->Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(RunUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    ASSERT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
    ASSERT_TRUE(RunUntil([&] { return !service_->isHasCommand(); }));
    frames_->SetNetworkWaitLimit(5000);
    const size_t events = recorder_.events.size();
    const double start = Now();
    ASSERT_TRUE(RunUntil([&] {
        return Now() - start > 3.5 * Service::kDataTimeoutMs / 1000.0 ||
               service_->GetGameLink() != Service::GameLinkReady;
    }));
    EXPECT_EQ(Service::GameLinkReady, service_->GetGameLink());
    EXPECT_EQ(0, recorder_.Count(E::EventTypeConnection));
    EXPECT_EQ(events, recorder_.events.size());
    EXPECT_GE(server_->KeepAlivesSent(), 3);
    // The server's notices are no requests of the client's.
    EXPECT_EQ(0, server_->Count(code::kKeepAliveNotify));
}

// A program whose clock is virtual beats the server's keep-alive on that clock (the server's own
// timer off): the notices come well inside each data time-out, so the frames never reach one and
// never wait on the network while nothing is awaited.
TEST_F(FastClockTest, AKeepAliveBeatenOnTheVirtualClockSparesEveryWaitAtTheDataTimeOut) {
    server_->SetKeepAliveInterval(0);
    ASSERT_TRUE(service_->Login(0, "demo", "demo-pass"));
    ASSERT_TRUE(RunUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
    ASSERT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
    ASSERT_TRUE(RunUntil([&] { return !service_->isHasCommand(); }));
    const uint64_t waits = frames_->GetNetworkWaits();
    const size_t events = recorder_.events.size();
    const double start = Now();
    double lastBeat = start;
    ASSERT_TRUE(RunUntil([&] {
        if (Now() - lastBeat >= Service::kDataTimeoutMs / 3000.0) {
            lastBeat = Now();
            const int sent = server_->KeepAlivesSent();
            const uint64_t received = service_->GetClient()->GetBytesReceived();
            server_->KeepAliveNow();
            // Delivered before the clock moves on (a loopback notice is prompt; the frames here
            // run far faster than real time).
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (service_->GetClient()->GetBytesReceived() == received &&
                   std::chrono::steady_clock::now() < end)
                tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
            EXPECT_EQ(server_->KeepAlivesSent(), sent + 1);
        }
        return Now() - start > 3.5 * Service::kDataTimeoutMs / 1000.0 ||
               service_->GetGameLink() != Service::GameLinkReady;
    }));
    EXPECT_EQ(Service::GameLinkReady, service_->GetGameLink());
    EXPECT_EQ(events, recorder_.events.size());
    EXPECT_EQ(waits, frames_->GetNetworkWaits());
    EXPECT_GE(server_->KeepAlivesSent(), 10);
}

}  // namespace
}  // namespace kro_test
