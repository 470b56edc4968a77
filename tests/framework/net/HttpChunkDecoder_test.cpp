// Chunked decoding in place, fed in every possible split.
#include "framework/net/HttpChunkDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tw::http_v1::HttpChunkDecoder;

struct Outcome {
    HttpChunkDecoder::Result result = HttpChunkDecoder::kMore;
    std::string body;
    size_t consumed = 0;  // input bytes used in total
};

// Feeds `wire` in pieces ending at the given cut points, each piece decoded in its own buffer.
Outcome FeedPieces(const std::string& wire, const std::vector<size_t>& cuts) {
    HttpChunkDecoder decoder;
    Outcome out;
    size_t at = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(wire.size());
    for (size_t end : ends) {
        if (end < at) continue;
        std::string piece = wire.substr(at, end - at);
        int decoded = 0, consumed = 0;
        out.result = decoder.Feed(&piece[0], static_cast<int>(piece.size()), &decoded, &consumed);
        out.body.append(piece.data(), static_cast<size_t>(decoded));
        out.consumed += static_cast<size_t>(consumed);
        at = end;
        if (out.result != HttpChunkDecoder::kMore) break;
    }
    return out;
}

const char* const kGood[][2] = {
    {"5\r\nhello\r\n0\r\n\r\n", "hello"},
    {"5;name=value\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world"},
    {"A\r\n0123456789\r\n0;last\r\nTrailer: yes\r\nX: y\r\n\r\n", "0123456789"},
    {"0000000003\r\nabc\r\n00\r\n\r\n", "abc"},
    {"0\r\n\r\n", ""},
};

TEST(HttpChunkDecoder, EverySplitInTwoAndThreeGivesTheSameBody) {
    for (const auto& c : kGood) {
        const std::string wire = c[0];
        for (size_t i = 0; i <= wire.size(); ++i) {
            Outcome one = FeedPieces(wire, {i});
            ASSERT_EQ(HttpChunkDecoder::kDone, one.result) << wire << " cut " << i;
            ASSERT_EQ(c[1], one.body) << wire << " cut " << i;
            ASSERT_EQ(wire.size(), one.consumed);
            for (size_t j = i; j <= wire.size(); ++j) {
                Outcome two = FeedPieces(wire, {i, j});
                ASSERT_EQ(HttpChunkDecoder::kDone, two.result) << wire << " cuts " << i << "," << j;
                ASSERT_EQ(c[1], two.body);
            }
        }
    }
}

TEST(HttpChunkDecoder, TerminatingChunkAloneInALaterRead) {
    HttpChunkDecoder d;
    std::string a = "3\r\nabc\r\n";
    int decoded = 0, consumed = 0;
    EXPECT_EQ(HttpChunkDecoder::kMore, d.Feed(&a[0], static_cast<int>(a.size()), &decoded, &consumed));
    EXPECT_EQ(3, decoded);
    std::string b = "0\r\n\r\n";
    EXPECT_EQ(HttpChunkDecoder::kDone, d.Feed(&b[0], static_cast<int>(b.size()), &decoded, &consumed));
    EXPECT_EQ(0, decoded);
    EXPECT_EQ(3, d.TotalDecoded());
}

TEST(HttpChunkDecoder, StopsAtTheEndAndLeavesWhatFollows) {
    HttpChunkDecoder d;
    std::string wire = "2\r\nok\r\n0\r\n\r\nHTTP/1.1 200 OK";
    int decoded = 0, consumed = 0;
    EXPECT_EQ(HttpChunkDecoder::kDone, d.Feed(&wire[0], static_cast<int>(wire.size()), &decoded, &consumed));
    EXPECT_EQ(12, consumed);
    EXPECT_EQ("ok", wire.substr(0, 2));
}

TEST(HttpChunkDecoder, MalformedAndOverflowingSizesFail) {
    const char* bad[] = {
        "\r\n",                      // no digits
        "g\r\n",                     // not hexadecimal
        "5\nhello\r\n0\r\n\r\n",     // LF without CR
        "5\r\nhelloX\r\n0\r\n\r\n",  // data longer than its size
        "5\r\nhello\r\r\n",          // CR not followed by LF
        "5;ext\n",                   // LF inside the size line
        "0\r\nTrailer\n\r\n",        // bare LF in a trailer
        "0\r\n\n",                   // bare LF for the empty line
        "80000000\r\n",              // above what a buffer can hold
        "FFFFFFFFFFFFFFFFF\r\n",     // would wrap 64 bits
        " 5\r\n",                    // space before the digits
    };
    for (const char* wire : bad) {
        Outcome o = FeedPieces(wire, {});
        EXPECT_EQ(HttpChunkDecoder::kError, o.result) << wire;
        // Fed one byte at a time it fails the same way.
        std::vector<size_t> cuts;
        for (size_t i = 1; i < std::string(wire).size(); ++i) cuts.push_back(i);
        EXPECT_EQ(HttpChunkDecoder::kError, FeedPieces(wire, cuts).result) << wire;
    }
    Outcome largest = FeedPieces("7FFFFFFF\r\n", {});
    EXPECT_EQ(HttpChunkDecoder::kMore, largest.result);
}

}  // namespace
