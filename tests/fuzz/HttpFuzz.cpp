// The HTTP client's response reading (Http::FeedResponse: the client's own receive loop over the
// bytes instead of a socket's), in pieces of any size: the header end, the status line and headers,
// chunked and fixed bodies into the growing buffer, the end of the response, redirects resolved
// against the current URL; then the headers asked for through the client (length, dates).
//   input: one byte of piece sizes seed (its low bits also pick the request's settings), then the
//   response
#include <vector>

#include "framework/net/Http.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using namespace tw;
using namespace tw::http_v1;

const char* const kAskedHeaders[] = {"Content-Length", "Content-Type",      "Date",       "Last-Modified",
                                     "Location",       "Transfer-Encoding", "Connection", "Expires"};
const char* const kUrls[] = {"http://127.0.0.1:8080/dl/res/file.zip", "http://127.0.0.1/a?q=1",
                             "127.0.0.1/x"};

// The request settings the responses meet: a GET followed through redirects with its body in
// memory, one that takes a redirect as the answer, one that streams a large body, a HEAD.
enum Setting { kGet, kNoFollow, kStreamed, kHead, kSettingCount };

void Configure(Http* http, uint8_t seed) {
    http->SetStringOption(HttpOptionUrl, kUrls[(seed / kSettingCount) % 3]);
    http->SetOption(HttpOptionMaxRetries, 0);
    switch (seed % kSettingCount) {
        case kNoFollow:
            http->SetOption(HttpOptionFollowRedirects, 0);
            break;
        case kStreamed:
            http->SetOption(HttpOptionBodyInMemory, 0);
            break;
        case kHead:
            http->SetStringOption(HttpOptionMethod, "HEAD");
            break;
        default:
            break;
    }
}

void ReadHeaders(const Http& http) {
    for (const char* name : kAskedHeaders) {
        const char* value = nullptr;
        int n = 0;
        if (!http.GetResponseHeader(name, &value, &n)) continue;
        KRO_FUZZ_CHECK(value != nullptr && n >= 0);
        int64_t number = 0;
        http.GetResponseHeaderInt(name, &number);
        int64_t when = 0;
        http.GetResponseHeaderDate(name, &when);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    const uint8_t seed = in.U8();
    uint32_t pieces = seed * 2654435761u + 1;
    const std::string response = in.Rest();

    tw::Ref<Http> http(new Http());
    Configure(http.Get(), seed);
    // Each piece in a block of its exact size: a read past it is a sanitizer report.
    size_t fed = 0;
    int state = HttpStateIdle;
    while (fed < response.size()) {
        pieces = pieces * 1103515245u + 12345u;
        size_t n = 1 + (pieces >> 16) % 700;
        if (n > response.size() - fed) n = response.size() - fed;
        const std::vector<char> piece(response.begin() + static_cast<long>(fed),
                                      response.begin() + static_cast<long>(fed + n));
        fed += n;
        state = http->FeedResponse(piece.data(), static_cast<int>(n));
        if (state != HttpStateReceivingHeader && state != HttpStateReceivingBody) break;
    }
    state = http->FeedResponse(nullptr, 0);  // the peer closes
    KRO_FUZZ_CHECK(state == HttpStateCompleted || state == HttpStateFailed || state == HttpStateReadStream);

    int status = 0, bodyLength = 0;
    int64_t contentLength = 0;
    const char* body = nullptr;
    http->GetResponse(&status, &contentLength, &body, &bodyLength);
    KRO_FUZZ_CHECK(bodyLength >= 0 && static_cast<size_t>(bodyLength) <= response.size());
    if (state == HttpStateCompleted) {
        KRO_FUZZ_CHECK(contentLength == bodyLength);
        KRO_FUZZ_CHECK(body != nullptr && body[bodyLength] == 0);
    }
    ReadHeaders(*http);
    return 0;
}
