#include "apps/headless/client/HeadlessFrames.h"

#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "platform/engine/core/Director.h"

namespace kro {
namespace headless {

HeadlessFrames::HeadlessFrames(HeadlessClockMode mode) : mode_(mode) {}

HeadlessFrames::~HeadlessFrames() = default;

void HeadlessFrames::RunFrame() {
    eng::Director* director = eng::Director::getInstance();
    tw::HostRunLoop* loop = tw::HostRunLoop::GetMainLoop();
    const long long intervalMs = static_cast<long long>(director->getAnimationInterval() * 1000.0 + 0.5);
    const long long now = tw::SystemMonotonicMillis();
    if (mode_ == HeadlessClockMode::Paced) {
        // Run-loop work that comes while the frame is not yet due is taken as it comes.
        if (nextDueMs_ < 0 || now - nextDueMs_ > 10 * intervalMs) nextDueMs_ = now;
        while (tw::SystemMonotonicMillis() < nextDueMs_)
            loop->WaitAndRunPending(static_cast<int>(nextDueMs_ - tw::SystemMonotonicMillis()));
        nextDueMs_ += intervalMs;
    } else {
        // Without the shared clock a fast frame cannot tell whether a reply is on its way: it waits
        // for run-loop work up to a frame interval and goes on at the first that comes, so it is
        // never slower than a paced one and never runs past a loopback reply.
        loop->WaitAndRunPending(intervalMs);
    }
    loop->RunPending();
    director->mainLoop();
}

}  // namespace headless
}  // namespace kro
