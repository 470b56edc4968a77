#include "framework/net/Rand.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a shell command and answers its standard output; exit status in *status.
std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) out.append(buffer, n);
    *status = pclose(p);
    return out;
}

const int64_t kSeeds[] = {
    0, 1, -1, 42, 0x5DEECE66DLL, 1735344000123LL, INT64_MIN, INT64_MAX, -987654321012345LL};
const int kDraws = 200;

// Asks the JDK's java.util.Random for the first draws of nextInt() for every seed.
std::vector<std::vector<int32_t>> JavaDraws() {
    char dir[] = "/tmp/kro-rand-XXXXXX";
    if (mkdtemp(dir) == nullptr) return {};
    std::string out = std::string(dir);
    int status = 0;
    RunCommand(std::string("'") + KRO_JAVAC + "' -d " + out + " '" + KRO_TEST_SOURCE_DIR +
                   "/framework/net/java/RandVectors.java' 2>&1",
               &status);
    std::vector<std::vector<int32_t>> draws;
    if (status == 0) {
        std::string command =
            std::string("'") + KRO_JAVA + "' -cp " + out + " RandVectors " + std::to_string(kDraws);
        for (int64_t seed : kSeeds) command += " " + std::to_string(seed);
        std::istringstream lines(RunCommand(command, &status));
        std::string line;
        while (status == 0 && std::getline(lines, line)) {
            std::istringstream fields(line);
            int64_t seed;
            fields >> seed;
            std::vector<int32_t> values;
            int64_t v;
            while (fields >> v) values.push_back(static_cast<int32_t>(v));
            draws.push_back(values);
        }
    }
    RunCommand("rm -rf " + out, &status);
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

TEST(Rand, DefaultGeneratorStartsFromTheFixedSeed) {
    tw::Rand& d = tw::Rand::GetDefault();
    EXPECT_EQ(&d, &tw::Rand::GetDefault());
    EXPECT_EQ(tw::Rand(tw::Rand::kDefaultSeed).GetState(), d.GetState());
    EXPECT_EQ(tw::Rand().GetState(), d.GetState());
}

}  // namespace
