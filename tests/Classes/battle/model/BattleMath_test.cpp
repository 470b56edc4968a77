#include "Classes/battle/model/BattleMath.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace battlemath;

TEST(BattleMath, ProductsWrapLikeThirtyTwoBitArithmetic) {
    EXPECT_EQ(INT32_MIN, add(INT32_MAX, 1));
    EXPECT_EQ(-1294967296, mul(100000, 30000));  // 3e9 wrapped
    // The product wraps first, then the truncating division.
    EXPECT_EQ(-1294967296 / 10000, mulDiv(100000, 30000, 10000));
    EXPECT_EQ(-7 / 2, mulDiv(-7, 1, 2));
    EXPECT_EQ(0, mulDiv(5, 5, 0));
    EXPECT_EQ(0, share(100, 0));
    EXPECT_EQ(5000, share(50, 100));
}

TEST(BattleMath, FloatConversionSaturatesAndMapsNanToZero) {
    EXPECT_EQ(0, truncFloat(__builtin_nanf("")));
    EXPECT_EQ(INT32_MAX, truncFloat(3e9f));
    EXPECT_EQ(INT32_MIN, truncFloat(-3e9f));
    EXPECT_EQ(-2, truncFloat(-2.9f));
    EXPECT_EQ(2, truncFloat(2.9f));
}

TEST(BattleMath, LowAttackBranchInSinglePrecision) {
    struct Case {
        int atk, limit, expected;
    } cases[] = {
        {150, 150, 50},                  // 150*50/150 x 150/150
        {100, 150, 22},                  // 33.333334f x 0.6666667f = 22.222223f
        {0, 0, 0},                       // 0/0: nothing to deal
        {1, 3, 0},      {299, 300, 99},  // 99.666664f x 0.99666667f = 99.33444f
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, lowAttackDamage(c.atk, c.limit)) << c.atk << "/" << c.limit;
        // Same steps in plain floats, as a device computes them.
        if (c.limit != 0) {
            float q1 = static_cast<float>(c.atk * 50) / 150.0f;
            float q2 = static_cast<float>(c.atk) / static_cast<float>(c.limit);
            EXPECT_EQ(static_cast<int>(q1 * q2), lowAttackDamage(c.atk, c.limit));
        }
    }
}

}  // namespace
