/*
 * Compares the 4×4 matrix functions with GLM: products, both ways of inverting, projections, the
 * look-at view, translation and rotation. Random inputs come from a fixed seed, so a failure
 * repeats. The other half of the checks is about refusal: singular matrices and projections of no
 * extent must answer false and leave a defined result, which the tests prove by filling the output
 * with marker values first.
 */
#include "framework/gkro/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/framework/gkro/math/MathOracle.h"

namespace tw {
namespace test {
namespace {

bool AllFinite(const float* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

// A plain copy is enough because both sides store sixteen floats column by column.
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    std::memcpy(m.m, glm::value_ptr(g), sizeof(m.m));
    return m;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(Matrix4x4Test, ProductsMatchGlm) {
    RandomMatrices random;
    for (int i = 0; i < 50; ++i) {
        glm::mat4 a = random.Mat4(), b = random.Mat4();
        glm::vec4 v(random.Next(), random.Next(), random.Next(), random.Next());
        float product[16], vector[4];
        Matrix4x4::MultiplyMM(product, glm::value_ptr(a), glm::value_ptr(b));
        EXPECT_TRUE(MatrixNear(product, a * b));
        Matrix4x4::MultiplyMV(vector, glm::value_ptr(a), glm::value_ptr(v));
        glm::vec4 expected = a * v;
        EXPECT_TRUE(FloatsNear(vector, glm::value_ptr(expected), 4));
    }
}

TEST(Matrix4x4Test, InversesMatchGlmOnBothPaths) {
    RandomMatrices random;
    for (int i = 0; i < 50; ++i) {
        // General matrices go through the cofactor inverse; those with elements 12-14 zero and 15
        // one through the 3×3 block.
        glm::mat4 general = random.Mat4() + glm::mat4(4.0f);
        glm::mat4 affine = general;
        // These are the first three elements of the last column. Elements 3, 7 and 11 stay random,
        // so the inverse has to account for them as well as for the 3×3 block.
        glm::value_ptr(affine)[12] = glm::value_ptr(affine)[13] = glm::value_ptr(affine)[14] = 0;
        glm::value_ptr(affine)[15] = 1;
        for (const glm::mat4& g : {general, affine}) {
            float inverse[16];
            ASSERT_TRUE(Matrix4x4::InvertM(inverse, glm::value_ptr(g)));
            EXPECT_TRUE(MatrixNear(inverse, glm::inverse(g), 1e-3f));
            Matrix4x4 loaded;
            // The same matrix goes through the member function, which must agree with the static
            // one.
            ASSERT_TRUE(loaded.LoadInvert(FromGlm(g)));
            EXPECT_TRUE(MatrixNear(loaded.m, glm::inverse(g), 1e-3f));
        }
    }
}

// A rotation's columns are perpendicular and of length one, so its transpose is its inverse; that
// allows a tighter tolerance than for random matrices.
TEST(Matrix4x4Test, LoadInvertOfARotationIsItsTranspose) {
    glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    Matrix4x4 inverse;
    ASSERT_TRUE(inverse.LoadInvert(FromGlm(rotation)));
    EXPECT_TRUE(MatrixNear(inverse.m, glm::transpose(rotation), 1e-5f));
}

// Matrices that cannot be inverted: the answer is false and the result the identity, never
// infinities; InvertM leaves its output as it was.
TEST(Matrix4x4Test, SingularMatricesFallBackToIdentity) {
    struct Case {
        const char* what;
        float m[16];
    };
    // Three tiny factors multiply to 1e-42, below the smallest normal float, and any product of
    // two huge ones overflows to infinity.
    const float tiny = 1e-14f, huge = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"two equal columns", {1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0}},
        {"element 15 is 2, block singular", {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}},
        {"determinant below the smallest float, general path",
         {tiny, 0, 0, 0, 0, tiny, 0, 0, 0, 0, tiny, 0, 5, 0, 0, 1}},
        {"tiny block, affine path", {tiny, 0, 0, 7, 0, tiny, 0, 8, 0, 0, tiny, 9, 0, 0, 0, 1}},
        {"affine path, determinant 1e-6", {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1}},
        {"huge elements", {huge, huge, 0, 0, huge, -huge, 0, 0, 0, 0, huge, 0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4x4 source;
        std::memcpy(source.m, c.m, sizeof(c.m));
        Matrix4x4 result;
        // A marker, so that the identity found below must have been written by LoadInvert and not
        // left from before.
        result.m[0] = 42;
        EXPECT_FALSE(result.LoadInvert(source));
        EXPECT_TRUE(FloatsNear(result.m, kIdentity, 16, 0));
        float out[16];
        std::memcpy(out, c.m, sizeof(out));
        out[1] = 99;
        bool inverted = Matrix4x4::InvertM(out, c.m);
        // InvertM may accept a matrix that LoadInvert refuses, but then every element must be
        // finite. If it refuses, the 99 must still be there.
        EXPECT_TRUE(AllFinite(out, 16) || !inverted);
        if (!inverted) {
            EXPECT_EQ(out[1], 99);
        }
    }
}

TEST(Matrix4x4Test, ProjectionsMatchGlm) {
    float m[16];
    // Bottom 480 and top 0 turn y downwards, as on a screen; the second call has y upwards and an
    // off-centre volume.
    ASSERT_TRUE(Matrix4x4::OrthoM(m, 0, 320, 480, 0, -10000, 10000));
    EXPECT_TRUE(MatrixNear(m, glm::ortho(0.0f, 320.0f, 480.0f, 0.0f, -10000.0f, 10000.0f)));
    ASSERT_TRUE(Matrix4x4::OrthoM(m, -3, 5, -1, 2, 0.5f, 40));
    EXPECT_TRUE(MatrixNear(m, glm::ortho(-3.0f, 5.0f, -1.0f, 2.0f, 0.5f, 40.0f)));
    ASSERT_TRUE(Matrix4x4::PerspectiveM(m, 1.1f, 1.5f, 0.1f, 250));
    EXPECT_TRUE(MatrixNear(m, glm::perspective(1.1f, 1.5f, 0.1f, 250.0f)));
    Matrix4x4::SetLookAtM(m, 3, 4, 5, -1, 0.5f, 2, 0, 1, 0.2f);
    EXPECT_TRUE(
        MatrixNear(m, glm::lookAt(glm::vec3(3, 4, 5), glm::vec3(-1, 0.5f, 2), glm::vec3(0, 1, 0.2f))));
}

// Each call has one pair of equal limits, left and right, bottom and top, or near and far, whose
// difference would be a zero divisor. The sevens show that nothing was written before the refusal.
TEST(Matrix4x4Test, DegenerateProjectionsLeaveTheOutputAlone) {
    float m[16];
    for (float& v : m) v = 7;
    EXPECT_FALSE(Matrix4x4::OrthoM(m, 1, 1, 0, 1, 0, 1));
    EXPECT_FALSE(Matrix4x4::OrthoM(m, 0, 1, 2, 2, 0, 1));
    EXPECT_FALSE(Matrix4x4::OrthoM(m, 0, 1, 0, 1, 3, 3));
    EXPECT_FALSE(Matrix4x4::PerspectiveM(m, 1, 1, 5, 5));
    for (float v : m) EXPECT_EQ(v, 7);
}

TEST(Matrix4x4Test, TranslateAndRotateMatchGlm) {
    RandomMatrices random;
    glm::mat4 g = random.Mat4();
    Matrix4x4 m = FromGlm(g);
    // The translation is multiplied on the right, in place, as glm::translate does with g.
    Matrix4x4::TranslateM(m.m, 1.5f, -2, 0.25f);
    EXPECT_TRUE(MatrixNear(m.m, glm::translate(g, glm::vec3(1.5f, -2, 0.25f))));
    // The member rotations combine the groups (the columns) so that a positive angle turns the
    // axes the other way round from glm::rotate.
    struct Case {
        void (Matrix4x4::*rotate)(float);
        glm::vec3 axis;
    };
    const Case cases[] = {
        {&Matrix4x4::RotateX, {1, 0, 0}}, {&Matrix4x4::RotateY, {0, 1, 0}}, {&Matrix4x4::RotateZ, {0, 0, 1}}};
    for (const Case& c : cases) {
        // Every rotation starts from a new copy of g, so the axes do not build on each other.
        Matrix4x4 r = FromGlm(g);
        (r.*c.rotate)(0.6f);
        EXPECT_TRUE(MatrixNear(r.m, glm::rotate(g, -0.6f, c.axis)));
    }
}

}  // namespace
}  // namespace test
}  // namespace tw
