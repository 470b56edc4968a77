#include "Classes/battle/model/BattleRandom.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/JavaNumbers.h"

namespace {

const int64_t kSeeds[] = {0, 1, -1, 42, 1735344000123LL, INT64_MIN, -987654321012345LL};
// Bounds that are not powers of two follow nextInt(n) exactly; 1073741825 rejects about half of
// the raw values, 2147483647 a few. Powers of two follow the battle's own rule.
const int kBounds[] = {10000, 10, 3, 7, 1, 2, 4, 1024, 65536, 1 << 30, 1073741825, 2147483647, 5, 6, 100, 9};
const int kRounds = 40;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Asks the JDK for java.util.Random(seed).nextInt(bound) over the bound list, kRounds times.
std::vector<std::vector<int32_t>> JavaDraws() {
    std::string bounds;
    for (int b : kBounds) bounds += (bounds.empty() ? "" : ",") + std::to_string(b);
    std::string args = std::to_string(kRounds) + " " + bounds;
    for (int64_t seed : kSeeds) args += " " + std::to_string(seed);
    std::vector<std::vector<int32_t>> draws;
    for (const auto& line : kro_test::RunJavaNumbers(
             KRO_JAVAC, KRO_JAVA,
             std::string(KRO_TEST_SOURCE_DIR) + "/Classes/battle/model/java/BattleDraws.java", "BattleDraws",
             args)) {
        if (!line.empty()) draws.emplace_back(line.begin() + 1, line.end());  // after the seed
    }
    return draws;
}

TEST(BattleRandom, FollowsJavaUtilRandomAndThePowerOfTwoRule) {
    std::vector<std::vector<int32_t>> java = JavaDraws();
    const size_t seedCount = sizeof(kSeeds) / sizeof(kSeeds[0]);
    const size_t boundCount = sizeof(kBounds) / sizeof(kBounds[0]);
    ASSERT_EQ(seedCount, java.size()) << "javac/java at " << KRO_JAVAC << " did not answer";
    BattleRandom rnd;
    for (size_t s = 0; s < seedCount; ++s) {
        ASSERT_EQ(kRounds * boundCount, java[s].size());
        rnd.setSeed(kSeeds[s], false);
        size_t k = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (int bound : kBounds) {
                int32_t expected = java[s][k++];
                // nextInt(2^k) is r >> (31 - k); the battle keeps only bit (31 - k) of r.
                if (IsPowerOfTwo(bound)) expected &= 1;
                ASSERT_EQ(expected, rnd.getRand(bound)) << "seed " << kSeeds[s] << " draw " << k - 1;
            }
        }
        EXPECT_EQ(static_cast<int>(kRounds * boundCount), rnd.getRandCount());
    }
}

TEST(BattleRandom, SmallBoundsCountOneDrawAndStepOnce) {
    BattleRandom a;
    BattleRandom b;
    a.setSeed(7, false);
    b.setSeed(7, false);
    // 0, 1 and a negative bound answer 0 and take one step like any other draw.
    EXPECT_EQ(0, a.getRand(0));
    EXPECT_EQ(0, a.getRand(1));
    EXPECT_EQ(0, a.getRand(-5));
    b.getRand(10);
    b.getRand(10);
    b.getRand(10);
    EXPECT_EQ(a.getState(), b.getState());
    EXPECT_EQ(3, a.getRandCount());
    for (int i = 0; i < 200; ++i) {
        int v = a.getRand(4);
        EXPECT_TRUE(v == 0 || v == 1);
        int w = a.getRand(1 << 20);
        EXPECT_TRUE(w == 0 || w == 1);
    }
}

TEST(BattleRandom, CounterCountsCallsNotStepsAndRestartsOnSeed) {
    BattleRandom rnd;
    rnd.setSeed(123456789, false);
    // Near 2^30 + 1 about half of the raw values are rejected: more steps, still one count each.
    for (int i = 0; i < 50; ++i) rnd.getRand(1073741825);
    EXPECT_EQ(50, rnd.getRandCount());
    rnd.setSeed(99, false);
    EXPECT_EQ(0, rnd.getRandCount());
}

TEST(BattleRandom, TraceHookSeesIndexBoundAndResult) {
    BattleRandom rnd;
    rnd.setSeed(0, false);
    std::vector<std::tuple<int, int, int>> trace;
    rnd.setTraceHook([&](int index, int bound, int result) { trace.emplace_back(index, bound, result); });
    int a = rnd.getRand(10000);
    int b = rnd.getRand(10);
    rnd.setTraceHook(nullptr);
    rnd.getRand(3);
    ASSERT_EQ(2u, trace.size());
    EXPECT_EQ(std::make_tuple(0, 10000, a), trace[0]);
    EXPECT_EQ(std::make_tuple(1, 10, b), trace[1]);
    EXPECT_EQ(3, rnd.getRandCount());
}

// FNV-1a, 64 bits, over bytes, as its authors define it, from the given start.
constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
uint64_t fnv1a(const std::vector<unsigned char>& bytes, uint64_t start = kFnvOffsetBasis) {
    uint64_t h = start;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

TEST(BattleRandom, TheDigestIsFnv1aOverEachDrawsIndexBoundAndResult) {
    // The published test vectors of FNV-1a 64: the reference above is the real one.
    ASSERT_EQ(0xaf63dc4c8601ec8cull, fnv1a({'a'}));
    ASSERT_EQ(0x85944171f73967e8ull, fnv1a({'f', 'o', 'o', 'b', 'a', 'r'}));

    BattleRandom rnd;
    rnd.setSeed(42, false);
    rnd.getRand(7);  // before the digest starts: not in it
    std::vector<unsigned char> bytes;
    rnd.setTraceHook([&](int index, int bound, int result) {
        for (int v : {index, bound, result})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    });
    rnd.startDigest();
    // Powers of two, a negative bound and rejected raw values take their own paths.
    for (int bound : {10000, 3, 1, 0, 16, -5, 1073741825, 10})
        for (int i = 0; i < 5; ++i) rnd.getRand(bound);
    const uint64_t digest = rnd.stopDigest();
    EXPECT_EQ(fnv1a(bytes, BattleRandom::kDigestStart), digest);
    rnd.setTraceHook(nullptr);

    // Stopped, nothing more is mixed in; started again, it begins afresh.
    rnd.getRand(100);
    EXPECT_EQ(digest, rnd.stopDigest());
    rnd.startDigest();
    EXPECT_EQ(BattleRandom::kDigestStart, rnd.stopDigest());
}

TEST(BattleRandom, TheDigestsWordStepIsTheByteLoop) {
    // The word step takes short cuts by a word's size: every size, its edges, negatives seen as
    // words, and words of every byte length from a sweep, each from several starting digests.
    std::vector<uint32_t> words = {0u,          1u,          0x7fu,       0xffu,       0x100u,
                                   0x2710u,     0xfffeu,     0xffffu,     0x10000u,    0x10001u,
                                   0xffffffu,   0x1000000u,  0x7fffffffu, 0x80000000u, 0xfffffffbu,
                                   0xffffffffu, 0x00ff00ffu, 0xff000000u, 0x0000ff00u, 0x00010000u};
    uint32_t x = 2463534242u;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        words.push_back(x >> (8 * (i % 4)));  // one to four significant bytes
    }
    const uint64_t starts[] = {BattleRandom::kDigestStart, kFnvOffsetBasis, 0u, ~uint64_t(0),
                               0x0123456789abcdefull};
    for (uint64_t start : starts) {
        for (uint32_t w : words) {
            std::vector<unsigned char> bytes;
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(w >> (8 * i)));
            ASSERT_EQ(fnv1a(bytes, start), BattleRandom::digestWord(start, w))
                << "word " << w << " from " << start;
        }
    }
}

}  // namespace
