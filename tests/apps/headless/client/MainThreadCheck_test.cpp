// The embedded server's replays run on the client's main loop: the server's thread waits for the
// replay it handed over, and one the loop has not begun within the limit is dropped, never run
// later against a report that is gone.
#include "apps/headless/client/MainThreadCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/net/HostRunLoop.h"

namespace {

TEST(MainThreadCheck, TheReplayRunsOnTheMainLoopAndOneNotBegunInTimeIsDropped) {
    tw::HostRunLoop* loop = tw::HostRunLoop::GetMainLoop();
    loop->RunPending();
    const gs::WorldServer::CheckRunner runner = kro::headless::MainThreadCheckRunner();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread server([&] {
        runner([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    while (!returned) loop->WaitAndRunPending(10);
    server.join();
    EXPECT_EQ(std::this_thread::get_id(), ranOn);

    // Nobody runs the loop within the limit: the server's thread goes on, and the replay is not
    // run when the loop runs afterwards.
    const gs::WorldServer::CheckRunner impatient = kro::headless::MainThreadCheckRunner(0);
    bool ran = false;
    std::thread late([&] { impatient([&] { ran = true; }); });
    late.join();
    loop->RunPending();
    EXPECT_FALSE(ran);
}

}  // namespace
