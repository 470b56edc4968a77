// The many-bytes-at-a-time transform against the byte-at-a-time rule it replaces, over every key
// length, lengths around the pattern's periods, random tables, keys and header bytes; with and
// without the working key kept.
#include "framework/net/XorVB1Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "framework/net/ByteArrayUtils.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint8_t RotL(uint8_t v, int s) { return static_cast<uint8_t>((v << s) | (v >> ((8 - s) & 7))); }
uint8_t RotR(uint8_t v, int s) { return static_cast<uint8_t>((v >> s) | (v << ((8 - s) & 7))); }

// For byte i: t = T[i % 16]; c = key[i % KL] ^ t, stored back; s = (h + i + t + c) % 8.
void ByteRule(bool reverse, Bytes& data, Bytes& key, uint8_t h, const uint8_t* table) {
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t t = table[i % 16];
        uint8_t& slot = key[i % key.size()];
        slot = static_cast<uint8_t>(slot ^ t);
        const int s = (h + static_cast<int>(i) + t + slot) & 7;
        data[i] = reverse ? RotR(static_cast<uint8_t>(data[i] ^ slot), s)
                          : static_cast<uint8_t>(RotL(data[i], s) ^ slot);
    }
}

// Where a frame's payload, output and key lie: in two buffers (the key before the payload, as a
// decoder finds it, or before the output, as an encoder writes it) or in one, at byte offsets.
struct FrameLayout {
    const char* name;
    bool oneBuffer;
    int in, out;
    bool keyBeforeOut;
};
const FrameLayout kFrameLayouts[] = {
    {"apart", false, 0, 0, false},
    {"apart, odd starts", false, 5, 3, true},
    {"in place", true, 0, 0, false},
    {"output 3 bytes below", true, 3, 0, false},
    {"output 3 bytes above", true, 0, 3, false},
};

TEST(XorVB1Transform, EveryKeyLengthAndLengthGivesTheByteRule) {
    std::mt19937 random(4242);
    auto bytes = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) x = static_cast<uint8_t>(random());
        return b;
    };
    for (int keyLength = 1; keyLength <= tw::ByteArrayUtils::kXorVB1MaxKeyLength; ++keyLength) {
        // Around the 16-byte table, the 32-byte steps and the periods 2 * lcm(KL, 16).
        int lcm = 16;
        while (lcm % keyLength != 0) lcm += 16;
        std::vector<int> lengths = {0,  1,   15,  16,  17,  31,  32,  33,   63,   64,
                                    65, 127, 128, 129, 255, 256, 257, 1024, 1500, 4099};
        for (int n : {lcm, 2 * lcm, 3 * lcm}) lengths.insert(lengths.end(), {n - 1, n, n + 1, n + 33});
        for (int n : lengths) {
            const Bytes table = bytes(16), payload = bytes(static_cast<size_t>(n)), key = bytes(keyLength);
            const uint8_t h = static_cast<uint8_t>(random());
            SCOPED_TRACE(testing::Message() << "KL " << keyLength << " n " << n << " h " << int(h));
            for (bool reverse : {false, true}) {
                Bytes expected = payload, expectedKey = key;
                ByteRule(reverse, expected, expectedKey, h, table.data());
                auto run = [&](uint8_t* out, const uint8_t* in, uint8_t* k) {
                    if (reverse) {
                        tw::XorVB1Transform::Reverse(out, in, n, k, keyLength, h, table.data());
                    } else {
                        tw::XorVB1Transform::Forward(out, in, n, k, keyLength, h, table.data());
                    }
                };
                Bytes out(payload.size() + 1, 0xEE), k = key;
                run(out.data(), payload.data(), k.data());
                ASSERT_EQ(expected, Bytes(out.begin(), out.end() - 1)) << "reverse " << reverse;
                ASSERT_EQ(0xEE, out.back());  // nothing past the payload
                ASSERT_EQ(expectedKey, k);
                Bytes inPlace = payload;
                k = key;
                run(inPlace.data(), inPlace.data(), k.data());
                ASSERT_EQ(expected, inPlace);
                ASSERT_EQ(expectedKey, k);
                // Output overlapping the input a few bytes lower, as a reader moving bytes down does.
                Bytes shifted(payload.size() + 3);
                std::copy(payload.begin(), payload.end(), shifted.begin() + 3);
                k = key;
                run(shifted.data(), shifted.data() + 3, k.data());
                ASSERT_EQ(expected, Bytes(shifted.begin(), shifted.begin() + n));
                // A frame's variant: the same bytes, the key only read, wherever the bytes lie.
                auto frame = reverse ? tw::XorVB1Transform::ReverseFrame : tw::XorVB1Transform::ForwardFrame;
                for (const FrameLayout& layout : kFrameLayouts) {
                    SCOPED_TRACE(layout.name);
                    Bytes inBuffer(static_cast<size_t>(n) + 128, 0xEE), outBuffer = inBuffer;
                    uint8_t* in = inBuffer.data() + 64 + layout.in;
                    uint8_t* out = (layout.oneBuffer ? inBuffer : outBuffer).data() + 64 + layout.out;
                    uint8_t* frameKey = (layout.keyBeforeOut ? out
                                         : layout.oneBuffer  ? std::min(in, out)
                                                             : in) -
                                        keyLength;
                    std::copy(payload.begin(), payload.end(), in);
                    std::copy(key.begin(), key.end(), frameKey);
                    frame(out, in, n, frameKey, keyLength, h, table.data());
                    ASSERT_EQ(expected, Bytes(out, out + n));
                    ASSERT_EQ(key, Bytes(frameKey, frameKey + keyLength));
                    if (!layout.oneBuffer) {
                        ASSERT_EQ(payload, Bytes(in, in + n));
                        Bytes untouched = outBuffer;  // nothing written around the output
                        std::fill(untouched.begin() + (out - outBuffer.data()),
                                  untouched.begin() + (out - outBuffer.data()) + n, 0xEE);
                        if (layout.keyBeforeOut)
                            std::fill(untouched.begin() + (frameKey - outBuffer.data()),
                                      untouched.begin() + (out - outBuffer.data()), 0xEE);
                        ASSERT_EQ(Bytes(outBuffer.size(), 0xEE), untouched);
                    }
                }
            }
        }
    }
}

// Frames of codecs with other tables on other threads at once (what is kept per table is the
// thread's own).
TEST(XorVB1Transform, FramesOnThreadsWithTheirOwnTablesGiveTheByteRule) {
    constexpr int kThreads = 3;
    std::vector<int> allRight(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &allRight] {
            std::mt19937 random(77 + t);
            Bytes table(16), payload(300), key(5);
            for (Bytes* b : {&table, &payload, &key})
                for (uint8_t& x : *b) x = static_cast<uint8_t>(random());
            Bytes expected = payload, workingKey = key;
            ByteRule(false, expected, workingKey, 9, table.data());
            bool right = true;
            for (int round = 0; round < 300 && right; ++round) {
                Bytes out(payload.size());
                tw::XorVB1Transform::ForwardFrame(out.data(), payload.data(),
                                                  static_cast<int>(payload.size()), key.data(), 5, 9,
                                                  table.data());
                right = out == expected;
            }
            allRight[t] = right ? 1 : 0;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::vector<int>(kThreads, 1), allRight);
}

TEST(XorVB1Transform, RefusedKeyLengthsChangeNothing) {
    Bytes data(40, 7), key(40, 9);
    for (int keyLength : {0, -1, tw::ByteArrayUtils::kXorVB1MaxKeyLength + 1}) {
        tw::XorVB1Transform::Forward(data.data(), data.data(), 40, key.data(), keyLength, 1,
                                     tw::ByteArrayUtils::kXorVB1Table);
        tw::XorVB1Transform::Reverse(data.data(), data.data(), 40, key.data(), keyLength, 1,
                                     tw::ByteArrayUtils::kXorVB1Table);
    }
    EXPECT_EQ(Bytes(40, 7), data);
    EXPECT_EQ(Bytes(40, 9), key);
}

}  // namespace
