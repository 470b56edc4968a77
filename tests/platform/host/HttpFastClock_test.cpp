// The HTTP client under the engine's virtual clock stepping as fast as frames run: an answer a
// loopback server sends late in real time is never timed out, while a silent server still times
// out at the configured virtual time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "framework/core/Time.h"
#include "framework/net/IHttp.h"
#include "platform/engine/core/Director.h"
#include "platform/host/HostFrameDriver.h"
#include "tests/framework/net/SocketTestKit.h"

namespace tw {
namespace platform {
namespace host {
namespace {

const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";

// A loopback server of one exchange on a thread of its own: it reads the request, then answers
// `delayMs` of real time later (never, for a negative delay; it then holds the connection open).
class LateServer {
  public:
    explicit LateServer(int delayMs) : delayMs_(delayMs) {
        EXPECT_TRUE(listener_.Listen(AF_INET));
        thread_ = std::thread([this] { Serve(); });
    }
    ~LateServer() {
        stop_ = true;
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(listener_.port) + "/late"; }

  private:
    void Serve() {
        const int fd = listener_.Accept(5000);
        if (fd < 0) return;
        std::string in;
        char buf[1024];
        while (!stop_ && in.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) != 1) continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
        }
        if (delayMs_ >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
        }
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(fd);
    }

    const int delayMs_;
    nettest::Listener listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class HttpFastClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Frames of exactly 10 ms, so a time-out falls due on a frame boundary.
        eng::Director::getInstance()->setAnimationInterval(0.01);
        frames_.reset(new HostFrameDriver(HostClockMode::Virtual));
        http_ = CreateHttp();
        http_->SetEventCallback(HttpEventCallback(&OnEvent, this), nullptr);
    }
    void TearDown() override {
        http_.Reset();
        frames_.reset();
        eng::Director::destroyInstance();
    }
    static void OnEvent(void* context, IHttp*, int event) {
        auto* self = static_cast<HttpFastClockTest*>(context);
        if (self->ended_ == 0) {
            self->ended_ = event;
            self->endedAt_ = GetSteadyMillis();
        }
    }
    // Frames back to back until the exchange ends; `frame` runs after each. A real-time bound
    // only guards a hang.
    bool RunToEnd(const std::function<void()>& frame = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ended_ == 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames_->RunFrame();
            if (frame) frame();
        }
        return true;
    }
    std::string Body() const {
        const char* body = nullptr;
        int n = 0;
        http_->GetResponse(nullptr, nullptr, &body, &n);
        return body ? std::string(body, static_cast<size_t>(n)) : std::string();
    }

    std::unique_ptr<HostFrameDriver> frames_;
    Ref<IHttp> http_;
    int ended_ = 0;
    int64_t endedAt_ = -1;
};

TEST_F(HttpFastClockTest, LateAnswersAreNeverTimedOut) {
    // Each answer comes long after frames could have run past both time-outs.
    const int delays[] = {0, 150, 400};
    for (int delay : delays) {
        LateServer server(delay);
        ended_ = 0;
        http_->SetOption(HttpOptionConnectTimeout, 100);
        http_->SetOption(HttpOptionDataTimeout, 100);
        ASSERT_TRUE(http_->SetStringOption(HttpOptionUrl, server.Url().c_str()));
        const uint64_t waits = frames_->GetNetworkWaits();
        const int64_t start = GetSteadyMillis();
        ASSERT_EQ(0, http_->Start());
        ASSERT_TRUE(RunToEnd()) << delay;
        EXPECT_EQ(EventCompleted, ended_) << delay << " error " << http_->GetError();
        EXPECT_EQ("hello", Body()) << delay;
        // The clock may run up to the connect time-out, waiting there for the connection, then
        // up to the data time-out, waiting there for the answer.
        EXPECT_LE(endedAt_ - start, 100 + 100 + 20) << delay;
        if (delay > 0) {
            EXPECT_GT(frames_->GetNetworkWaits(), waits) << delay;
        }
    }
}

TEST_F(HttpFastClockTest, ASilentServerTimesOutAtTheConfiguredVirtualTime) {
    LateServer server(-1);
    frames_->SetNetworkWaitLimit(50);
    http_->SetOption(HttpOptionDataTimeout, 5000);
    ASSERT_TRUE(http_->SetStringOption(HttpOptionUrl, server.Url().c_str()));
    ASSERT_EQ(0, http_->Start());
    // The data time-out counts from the frame in which the request went out.
    int64_t requestOut = -1;
    uint64_t waits = 0;
    const auto realStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunToEnd([&] {
        if (requestOut < 0 && http_->GetState() == HttpStateReceivingHeader) {
            requestOut = GetSteadyMillis();
            waits = frames_->GetNetworkWaits();
        }
    }));
    ASSERT_GE(requestOut, 0);
    EXPECT_EQ(EventError, ended_);
    EXPECT_EQ(HttpErrorTimeout, http_->GetError());
    // Due on a frame boundary; the error event is delivered in that frame or the next.
    EXPECT_GE(endedAt_ - requestOut, 5000);
    EXPECT_LE(endedAt_ - requestOut, 5010);
    EXPECT_EQ(frames_->GetNetworkWaits(), waits + 1);  // only the frame that reached the time-out
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(10));
}

}  // namespace
}  // namespace host
}  // namespace platform
}  // namespace tw
