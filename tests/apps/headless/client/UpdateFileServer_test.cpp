// The update's file server against libcurl, the client the game fetches with.
#include "apps/headless/client/UpdateFileServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace kro {
namespace headless {
namespace {

// The length starts at -1, which is also what libcurl reports when the answer names no length. A
// reply without Content-Length therefore can't pass for one that declares 0.
struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    curl_off_t length = -1;
    std::string body;
};

size_t Append(char* data, size_t size, size_t count, void* body) {
    // libcurl may hand over one body in several pieces, so they are joined here. Returning any
    // other count than the one given makes it abort the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The path goes out as written ("..", escapes and all).
Reply Fetch(const std::string& url, const char* method = nullptr) {
    Reply r;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Without this libcurl folds dot segments itself: "../outside.dat" would leave as
    // "outside.dat", and the server's own refusal would go untested.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    // A server that accepts and then stays silent ends the test with an error code instead of
    // hanging it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (method) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    r.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &r.length);
    curl_easy_cleanup(curl);
    return r;
}

class UpdateFileServerTest : public testing::Test {
  protected:
    void SetUp() override {
        // 7 shares no factor with 256, so the pattern runs through every byte value, zero
        // included, before it repeats. A body cut at a NUL, or short of its 70000 bytes, shows.
        for (int i = 0; i < 70000; ++i) table_ += static_cast<char>(i * 7 % 256);
        tw::test::TempDir::WriteFile(dir_ / "files/item.dat", table_);
        tw::test::TempDir::WriteFile(dir_ / "files/empty.dat", "");
        // The hidden, nested and outside files really exist, so a 404 for them is a refusal and
        // not a missing file.
        tw::test::TempDir::WriteFile(dir_ / "files/.hidden", "secret");
        tw::test::TempDir::WriteFile(dir_ / "files/sub/inner.dat", "inner");
        tw::test::TempDir::WriteFile(dir_ / "outside.dat", "outside");
        server_.reset(new UpdateFileServer(dir_ / "files"));
        ASSERT_TRUE(server_->Start());
    }

    tw::test::TempDir dir_;
    std::string table_;
    std::unique_ptr<UpdateFileServer> server_;
};

TEST_F(UpdateFileServerTest, ServesThePlainFilesOfItsFolderOnly) {
    const std::string base = server_->BaseUrl();
    ASSERT_EQ(base.compare(0, 17, "http://127.0.0.1:"), 0) << base;
    struct Case {
        const char* path;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"item.dat", 200, table_},
        {"empty.dat", 200, ""},
        {"none.dat", 404, ""},
        {"sub", 404, ""},
        {"sub/inner.dat", 404, ""},
        {"../outside.dat", 404, ""},
        {"%2e%2e/outside.dat", 404, ""},
        {"it%65m.dat", 404, ""},
        {".hidden", 404, ""},
        {"item.dat?x=1", 404, ""},
        {"", 404, ""},
    };
    // Counts the expected 200s, two here (item.dat and empty.dat). Served() must equal it, so
    // refused requests don't count as served.
    int whole = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reply r = Fetch(base + c.path);
        ASSERT_EQ(r.code, CURLE_OK) << curl_easy_strerror(r.code);
        EXPECT_EQ(r.status, c.status);
        // Holds for refusals too: a 404 has to declare a length of 0.
        EXPECT_EQ(r.length, static_cast<curl_off_t>(c.body.size()));
        // Compared inside EXPECT_TRUE so that a mismatch prints a size, not 70000 binary bytes.
        EXPECT_TRUE(r.body == c.body) << r.body.size() << " bytes";
        whole += c.status == 200;
    }
    EXPECT_EQ(server_->Served(), whole);
    // Only GET: nothing is changed or sent for another method.
    Reply r = Fetch(base + "item.dat", "DELETE");
    EXPECT_EQ(r.status, 405);
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(tw::test::TempDir::ReadFile(dir_ / "files/item.dat"), table_);
}

TEST_F(UpdateFileServerTest, StopEndsTheServer) {
    const std::string url = server_->BaseUrl() + "item.dat";
    ASSERT_EQ(Fetch(url).status, 200);
    server_->Stop();
    EXPECT_EQ(Fetch(url).code, CURLE_COULDNT_CONNECT);
    // A second Stop on a server already stopped must do no harm and leave it able to start.
    server_->Stop();
    // Started again, on a port of its own.
    ASSERT_TRUE(server_->Start());
    // The base URL is asked for again because the port may have changed; the old url string may no
    // longer lead here.
    EXPECT_EQ(Fetch(server_->BaseUrl() + "item.dat").body, table_);
}

}  // namespace
}  // namespace headless
}  // namespace kro
