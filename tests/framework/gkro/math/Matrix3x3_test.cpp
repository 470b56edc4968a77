/*
 * Compares the 3×3 inverse with GLM's on random matrices, then checks which determinants are
 * refused. A refused matrix must answer false and be left as the identity.
 */
#include "framework/gkro/math/Matrix3x3.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/framework/gkro/math/MathOracle.h"

namespace tw {
namespace test {
namespace {

TEST(Matrix3x3Test, InvertMatchesGlm) {
    RandomMatrices random;
    for (int i = 0; i < 50; ++i) {
        glm::mat3 g;
        for (int k = 0; k < 9; ++k) glm::value_ptr(g)[k] = random.Next();
        // Adds 3 to the diagonal, moving it from [-2, 2] to [1, 5], which makes nearly singular
        // samples unlikely.
        g += glm::mat3(3.0f);
        Matrix3x3 m;
        std::memcpy(m.m, glm::value_ptr(g), sizeof(m.m));
        ASSERT_TRUE(m.Invert());
        glm::mat3 expected = glm::inverse(g);
        EXPECT_TRUE(FloatsNear(m.m, glm::value_ptr(expected), 9, 1e-3f));
    }
}

TEST(Matrix3x3Test, DeterminantAtOrBelowTheLimitGivesTheIdentity) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    struct Case {
        const char* what;
        float m[9];
        bool inverts;
    };
    // Small determinants of either sign are refused: 0.01³ = 1e-6 fails, while 0.2³ = 8e-3 passes
    // and gives 1 / 0.2 = 5 on the diagonal.
    const Case cases[] = {
        {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"rank two", {1, 2, 3, 2, 4, 6, 0, 1, 1}, false},
        {"determinant 1e-6", {0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f}, false},
        {"determinant -1e-6", {-0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f}, false},
        {"determinant 8e-3", {0.2f, 0, 0, 0, 0.2f, 0, 0, 0, 0.2f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix3x3 m;
        std::memcpy(m.m, c.m, sizeof(c.m));
        EXPECT_EQ(m.Invert(), c.inverts);
        if (c.inverts) {
            EXPECT_NEAR(m.m[0], 5.0f, 1e-4f);
        } else {
            // Tolerance 0 asks for the exact identity.
            EXPECT_TRUE(FloatsNear(m.m, identity, 9, 0));
        }
    }
}

}  // namespace
}  // namespace test
}  // namespace tw
