/*
 * Compares tw::Rand draw by draw with numbers from a real java.util.Random, then checks its
 * seeding, stepping and look-ahead. One table of seeds serves both the Java comparison and the
 * look-ahead test. Drawing changes a generator, so two ways of drawing are compared on separate
 * generators built from one seed. Equal GetState() values show that both stand at the same point.
 */
#include "framework/net/Rand.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/JavaNumbers.h"

namespace {

const int64_t kSeeds[] = {
    0, 1, -1, 42, 0x5DEECE66DLL, 1735344000123LL, INT64_MIN, INT64_MAX, -987654321012345LL};
const int kDraws = 200;

// Asks the JDK's java.util.Random for the first draws of nextInt() for every seed.
std::vector<std::vector<int32_t>> JavaDraws() {
    std::string args = std::to_string(kDraws);
    for (int64_t seed : kSeeds) args += " " + std::to_string(seed);
    std::vector<std::vector<int32_t>> draws;
    for (const auto& line : kro_test::RunJavaNumbers(
             KRO_JAVAC, KRO_JAVA, std::string(KRO_TEST_SOURCE_DIR) + "/framework/net/java/RandVectors.java",
             "RandVectors", args)) {
        // Row s must belong to kSeeds[s], so blank lines add no row; skipping them also keeps
        // begin() + 1 valid.
        if (!line.empty()) draws.emplace_back(line.begin() + 1, line.end());  // after the seed
    }
    return draws;
}

TEST(Rand, EqualsJavaUtilRandom) {
    std::vector<std::vector<int32_t>> java = JavaDraws();
    const size_t seedCount = sizeof(kSeeds) / sizeof(kSeeds[0]);
    ASSERT_EQ(seedCount, java.size()) << "javac/java at " << KRO_JAVAC << " did not answer";
    for (size_t s = 0; s < seedCount; ++s) {
        ASSERT_EQ(static_cast<size_t>(kDraws), java[s].size());
        tw::Rand bytes(kSeeds[s]);
        tw::Rand ints(kSeeds[s]);
        for (int k = 0; k < kDraws; ++k) {
            // NextByte() must be the low eight bits of the same draw: a Java value of -2 has to
            // come out as 254.
            ASSERT_EQ(java[s][k] & 0xFF, bytes.NextByte()) << "seed " << kSeeds[s] << " draw " << k;
            ASSERT_EQ(java[s][k], ints.NextInt()) << "seed " << kSeeds[s] << " draw " << k;
        }
    }
}

TEST(Rand, ReseedingRestartsTheSequence) {
    tw::Rand a(7);
    uint8_t first[8];
    tw::Rand::NextBytes(a, first, 8);
    a.SetSeed(7);
    for (uint8_t b : first) EXPECT_EQ(b, a.NextByte());
}

TEST(Rand, NextBytesTakesOneStepPerByte) {
    tw::Rand a(99), b(99);
    uint8_t buffer[13];
    tw::Rand::NextBytes(a, buffer, 13);
    for (uint8_t v : buffer) EXPECT_EQ(b.NextByte(), v);
    EXPECT_EQ(b.GetState(), a.GetState());
}

TEST(Rand, LookingAheadGivesTheStepsOneAfterAnother) {
    for (int64_t seed : kSeeds) {
        tw::Rand stepped(seed);
        std::vector<uint64_t> states;
        // Runs to kLookahead inclusive so that states[k] is the state after k steps, with
        // states[0] the seeded one.
        for (int k = 0; k <= tw::Rand::kLookahead; ++k) {
            states.push_back(stepped.GetState());
            stepped.NextByte();
        }
        for (int k = 1; k <= tw::Rand::kLookahead; ++k) {
            // Fresh generators for each k keep the count from the seed: PeekByte(3) must equal the
            // third byte from NextByte().
            tw::Rand ahead(seed);
            tw::Rand serial(seed);
            uint8_t last = 0;
            for (int i = 0; i < k; ++i) last = serial.NextByte();
            EXPECT_EQ(last, ahead.PeekByte(k)) << "seed " << seed << " k " << k;
            EXPECT_EQ(states[0], ahead.GetState());  // peeking takes no step
            ahead.Skip(k);
            EXPECT_EQ(states[k], ahead.GetState()) << "seed " << seed << " k " << k;
        }
    }
}

TEST(Rand, DefaultGeneratorStartsFromTheFixedSeed) {
    tw::Rand& d = tw::Rand::GetDefault();
    EXPECT_EQ(&d, &tw::Rand::GetDefault());
    // Holds only as long as nothing earlier in the process has drawn from this shared generator.
    EXPECT_EQ(tw::Rand(tw::Rand::kDefaultSeed).GetState(), d.GetState());
    EXPECT_EQ(tw::Rand().GetState(), d.GetState());
}

}  // namespace
