// The HTTP client's response reading, step by step as the client takes bytes off the socket in
// pieces of any size: the header end, the status line and headers, the headers it asks for (length,
// dates, the redirect's Location resolved against the current URL), then a chunked body through the
// chunk decoder or a fixed body against its length.
//   input: one byte of piece sizes seed, then the response
#include <cstring>
#include <vector>

#include "framework/net/HttpChunkDecoder.h"
#include "framework/net/HttpText.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using namespace tw::http_v1;

const char* const kAskedHeaders[] = {"Content-Length", "Content-Type",      "Date",       "Last-Modified",
                                     "Location",       "Transfer-Encoding", "Connection", "Expires"};
const char* const kCurrentUrls[] = {"http://127.0.0.1:8080/dl/res/file.zip", "https://127.0.0.1/a",
                                    "127.0.0.1/x"};

void ReadHeaders(const char* header, int length) {
    for (const char* name : kAskedHeaders) {
        const char* value = nullptr;
        int n = 0;
        if (!FindResponseHeader(header, length, name, &value, &n)) continue;
        KRO_FUZZ_CHECK(n >= 0 && value >= header && value + n <= header + length);
        int64_t number = 0;
        ParseHeaderInt(value, n, &number);
        int64_t when = 0;
        if (ParseHttpDate(value, n, &when)) KRO_FUZZ_CHECK(FormatHttpDate(when).Length() > 0);
        for (const char* current : kCurrentUrls) {
            tw::String next;
            ResolveRedirect(tw::String(current), value, n, &next);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kro_fuzz::FuzzInput in(data, size);
    uint32_t pieces = in.U8() * 2654435761u + 1;
    const std::string response = in.Rest();
    auto nextPiece = [&](size_t left) {
        pieces = pieces * 1103515245u + 12345u;
        size_t piece = 1 + (pieces >> 16) % 700;
        return piece < left ? piece : left;
    };

    // The header, found as the bytes arrive (the search restarts a little before the new bytes).
    std::vector<char> buffer;
    int headerEnd = -1;
    size_t fed = 0;
    while (fed < response.size() && headerEnd < 0) {
        const int first = static_cast<int>(buffer.size());
        const size_t piece = nextPiece(response.size() - fed);
        buffer.insert(buffer.end(), response.begin() + static_cast<long>(fed),
                      response.begin() + static_cast<long>(fed + piece));
        fed += piece;
        // Searched in a block of the exact size held, so that a read past it is a sanitizer report.
        const std::vector<char> held(buffer);
        headerEnd = FindHeaderEnd(held.data(), static_cast<int>(held.size()), first - 3);
        KRO_FUZZ_CHECK(headerEnd <= static_cast<int>(buffer.size()));
    }
    if (headerEnd < 0) return 0;
    const std::vector<char> header(buffer.begin(), buffer.begin() + headerEnd);
    ResponseHead head;
    if (ParseResponseHead(header.data(), headerEnd, &head) != 0) return 0;
    ReadHeaders(header.data(), headerEnd);

    // The body: what came with the header, then the rest in pieces.
    std::vector<char> body(buffer.begin() + headerEnd, buffer.end());
    if (head.chunked) {
        HttpChunkDecoder chunks;
        std::vector<char> piece(body);
        int64_t total = 0;
        for (;;) {
            int decoded = 0, consumed = 0;
            const HttpChunkDecoder::Result r =
                chunks.Feed(piece.data(), static_cast<int>(piece.size()), &decoded, &consumed);
            KRO_FUZZ_CHECK(decoded >= 0 && decoded <= static_cast<int>(piece.size()));
            KRO_FUZZ_CHECK(consumed >= 0 && consumed <= static_cast<int>(piece.size()));
            KRO_FUZZ_CHECK(r != HttpChunkDecoder::kMore || consumed == static_cast<int>(piece.size()));
            total += decoded;
            KRO_FUZZ_CHECK(chunks.TotalDecoded() == total);
            if (r != HttpChunkDecoder::kMore || fed == response.size()) break;
            const size_t n = nextPiece(response.size() - fed);
            piece = std::vector<char>(response.begin() + static_cast<long>(fed),
                                      response.begin() + static_cast<long>(fed + n));  // exact size
            fed += n;
        }
    } else {
        KRO_FUZZ_CHECK(head.contentLength >= -1);
    }
    return 0;
}
