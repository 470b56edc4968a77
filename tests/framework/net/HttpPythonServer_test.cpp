// The HTTP client against a server we did not write: Python's http.server on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/framework/net/HttpTestKit.h"
#include "tests/support/TempDir.h"

namespace {

using namespace httptest;

// Python's http.server on 127.0.0.1, serving one folder; stopped when the test ends.
class PythonServer {
  public:
    // Port 0 lets the system pick a free port, and the child announces it on its standard output,
    // which is read here through a pipe. The result is false if the pipe or the fork fails, or if
    // no port is announced before the child exits or 20 seconds pass.
    bool Start(const std::string& folder) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            close(out[0]);
            close(out[1]);
            // Without -u Python buffers output that goes to a pipe, and the announcement might not
            // arrive before the deadline.
            execl(KRO_PYTHON3, KRO_PYTHON3, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                  "--directory", folder.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied
            // from the test process.
            _exit(127);
        }
        // The parent must give up its write end, or read would not report the end of the pipe when
        // the child dies early.
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return false;
        }
        // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..." once it listens.
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop check the deadline even when the child
            // prints nothing.
            if (poll(&p, 1, 100) != 1) continue;
            char c[256];
            ssize_t n = read(out[0], c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<size_t>(n));
        }
        close(out[0]);
        size_t at = line.find(" port ");
        if (at == std::string::npos) return false;
        // 6 is the length of " port "; atoi stops at the space after the number, so " port 8000
        // (http" gives 8000.
        port_ = std::atoi(line.c_str() + at + 6);
        return port_ > 0;
    }
    ~PythonServer() {
        // The check matters because kill with -1 signals every process the caller may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            // Waiting reaps the child, so it neither stays a zombie nor outlives the test.
            waitpid(pid_, &status, 0);
        }
    }
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(Http, FetchesAFileFromPythonHttpServer) {
    tw::test::TempDir dir;
    std::string content;
    uint32_t x = 12345;
    for (int i = 0; i < 300000; ++i) {
        // A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run. The top
        // byte is used because the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        content += static_cast<char>(x >> 24);
    }
    tw::test::TempDir::WriteFile(dir / "fixture.bin", content);
    PythonServer server;
    ASSERT_TRUE(server.Start(dir.Path()));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/fixture.bin";

    {  // the whole body in memory
        Client client;
        // 1 << 20 is 1048576, enough for the 300000 byte file.
        client.http->SetOption(tw::HttpOptionMaxBuffer, 1 << 20);
        client.Start(url);
        ASSERT_TRUE(client.WaitEnd(20000));
        ASSERT_EQ(std::vector<int>{tw::EventCompleted}, client.events) << client.http->GetError();
        EXPECT_EQ(200, client.Status());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the binary content.
        EXPECT_TRUE(client.Body() == content);
        int64_t modified = 0;
        EXPECT_TRUE(client.http->GetResponseHeaderDate("Last-Modified", &modified));
        // The date is in milliseconds; a value in seconds would be about a thousand times smaller
        // and fail.
        EXPECT_GT(modified, 1600000000000LL);
    }
    {  // the default maximum is too small: read the rest through the stream
        Client client;
        client.http->SetOption(tw::HttpOptionBodyInMemory, 0);
        client.Start(url);
        ASSERT_TRUE(client.WaitEnd(20000));
        ASSERT_EQ(std::vector<int>{tw::EventCompletedPartially}, client.events);
        std::string got = client.Body() + ReadRest(client.http.Get());
        EXPECT_TRUE(got == content) << got.size();
    }
    {  // a missing file
        Client client;
        client.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/missing.bin");
        ASSERT_TRUE(client.WaitEnd(20000));
        // A 404 is a complete answer, so it ends with EventCompleted and not with an error.
        ASSERT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
        EXPECT_EQ(404, client.Status());
    }
}

}  // namespace
