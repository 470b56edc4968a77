/*
 * Hands a replay from the calling thread to the main loop and blocks until it has run or was
 * dropped. Both sides share a CheckJob through shared pointers, so it outlives whichever side
 * finishes first, and its mutex decides the race between starting and dropping.
 */
#include "apps/headless/client/MainThreadCheck.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "framework/net/HostRunLoop.h"

namespace kro {
namespace headless {

namespace {

struct CheckJob {
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false, done = false, dropped = false;
    std::function<void()> replay;
};

// On the main loop: runs the replay unless the server gave up on it. Owns one reference.
void RunCheckJob(void* context, void*) {
    std::unique_ptr<std::shared_ptr<CheckJob>> held(static_cast<std::shared_ptr<CheckJob>*>(context));
    CheckJob& job = **held;
    {
        std::lock_guard<std::mutex> lock(job.mutex);
        if (job.dropped) return;
        job.started = true;
    }
    job.replay();
    {
        std::lock_guard<std::mutex> lock(job.mutex);
        job.done = true;
    }
    job.cv.notify_all();
}

}  // namespace

gs::WorldServer::CheckRunner MainThreadCheckRunner(int limitMs) {
    return [limitMs](const std::function<void()>& replay) {
        auto job = std::make_shared<CheckJob>();
        job->replay = replay;
        auto* context = new std::shared_ptr<CheckJob>(job);
        // When scheduling fails, RunCheckJob will not take over the reference, so it is freed
        // here.
        if (!tw::HostRunLoop::GetMainLoop()->Schedule(&RunCheckJob, context, 0, 0)) {
            delete context;
            return;
        }
        std::unique_lock<std::mutex> lock(job->mutex);
        // The limit covers the start alone: with 30000, a replay begun after 29 seconds is still
        // waited for until done.
        if (!job->cv.wait_for(lock, std::chrono::milliseconds(limitMs),
                              [&] { return job->done || job->started; }))
            job->dropped = true;
        else
            job->cv.wait(lock, [&] { return job->done; });
    };
}

}  // namespace headless
}  // namespace kro
