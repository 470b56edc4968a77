/*
 * Builds projection and view matrices, multiplies and inverts matrices, and rotates them in place,
 * all over arrays of 16 floats. The static builders write into the caller's array, and SetLookAtM
 * finishes through TranslateM, which works on what is already there. LoadInvert chooses between a
 * shorter route through Matrix3x3 and the general InvertM, and turns a failure of either into the
 * identity. The inverses and rotations gather their results in local arrays before copying them
 * over the old elements.
 */
#include "framework/gkro/math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/gkro/math/Matrix3x3.h"
#include "framework/gkro/math/Vector3.h"

namespace tw {

namespace {

// The inverses check their result with this before copying it out, since dividing by a small
// determinant can overflow even when the determinant passed its own test.
bool AllFinite(const float* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

// Group k is elements 4k … 4k+3: out_k = a·Ga + b·Gb over four elements at once.
void Combine(float* out, float a, const float* ga, float b, const float* gb) {
    for (int i = 0; i < 4; ++i) out[i] = a * ga[i] + b * gb[i];
}

}  // namespace

Matrix4x4::Matrix4x4() { LoadIdentity(); }

void Matrix4x4::LoadIdentity() {
    // Elements 0, 5, 10 and 15 form the diagonal.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

bool Matrix4x4::OrthoM(float* m, float left, float right, float bottom, float top, float near, float far) {
    if (left == right || bottom == top || near == far) return false;
    float width = right - left, height = top - bottom, depth = far - near;
    std::memset(m, 0, sizeof(float) * 16);
    // Scale and offset together map left…right to −1…1. With left 0 and right 800 the scale is
    // 0.0025 and the offset −1, so x = 0 gives −1 and x = 800 gives 1.
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // Negative because the view looks down −z: z = −near comes out as −1 and z = −far as 1.
    m[10] = -2.0f / depth;
    m[12] = -(right + left) / width;
    m[13] = -(top + bottom) / height;
    m[14] = -(far + near) / depth;
    m[15] = 1.0f;
    return true;
}

bool Matrix4x4::PerspectiveM(float* m, float fovy, float aspect, float near, float far) {
    if (near == far) return false;
    // The cotangent of half the field: 60° gives about 1.732, which brings a point on the upper
    // edge of the field to exactly 1 after the division by w.
    float f = 1.0f / std::tan(fovy / 2.0f);
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = f / aspect;
    m[5] = f;
    // With near 1 and far 100 this is about −1.0202 and m[14] about −2.0202. A point at z = −1
    // gets depth −1 with w = 1, and one at z = −100 gets 100 with w = 100, which divides to 1.
    m[10] = (far + near) / (near - far);
    // Puts −z into w, so that the later division by w shrinks things with distance.
    m[11] = -1.0f;
    m[14] = 2.0f * far * near / (near - far);
    return true;
}

void Matrix4x4::SetLookAtM(float* m, float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                           float centerZ, float upX, float upY, float upZ) {
    Vector3 f = Vector3(centerX - eyeX, centerY - eyeY, centerZ - eyeZ).Normalized();
    // The up vector must not be parallel to the line of sight: the cross product would be zero,
    // Normalized would leave it zero, and the view would collapse.
    Vector3 s = f.Cross(Vector3(upX, upY, upZ)).Normalized();
    // Already unit length, since s and f are perpendicular unit vectors.
    Vector3 u = s.Cross(f);
    // The axes lie along the rows, which makes this the inverse of the camera's own rotation; −f
    // in the third row makes forward point down −z.
    const float columns[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0, 0, 0, 0, 1};
    std::memcpy(m, columns, sizeof(columns));
    // Multiplied on the right, the translation acts first: the eye moves to the origin, then the
    // axes are turned.
    TranslateM(m, -eyeX, -eyeY, -eyeZ);
}

void Matrix4x4::TranslateM(float* m, float x, float y, float z) {
    // Only the last group is written and only the first three are multiplied, so working in place
    // is fine. Translating an identity by (3, 0, 0) just sets m[12] to 3.
    for (int i = 0; i < 4; ++i) m[12 + i] += m[i] * x + m[4 + i] * y + m[8 + i] * z;
}

void Matrix4x4::MultiplyMM(float* result, const float* lhs, const float* rhs) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += lhs[4 * k + row] * rhs[4 * column + k];
            // Written while lhs and rhs are still being read, which is why result may be neither
            // of them.
            result[4 * column + row] = sum;
        }
    }
}

void Matrix4x4::MultiplyMV(float* result4, const float* lhs, const float* rhs4) {
    for (int i = 0; i < 4; ++i) {
        float sum = 0;
        for (int j = 0; j < 4; ++j) sum += lhs[4 * j + i] * rhs4[j];
        result4[i] = sum;
    }
}

bool Matrix4x4::InvertM(float* result, const float* m) {
    // Laplace expansion over the 2×2 minors of the first two and the last two groups. The
    // inverse of the transpose is the transpose of the inverse, so reading groups as rows is fine.
    auto a = [m](int i, int j) { return m[4 * i + j]; };
    // s0 to s5 take the element pairs 01, 02, 03, 12, 13 and 23 of groups 0 and 1, and c0 to c5
    // the same pairs of groups 2 and 3. In the determinant s(k) meets c(5−k), the complementary
    // pair.
    float s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1), s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    float s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3), s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    float s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3), s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    float c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3), c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    float c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2), c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    float c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2), c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Below the smallest normal float the determinant has lost its precision (and whether 1/det
    // overflows depends on the machine's float evaluation): not invertible.
    if (!(std::fabs(det) >= std::numeric_limits<float>::min()) || !std::isfinite(det)) return false;
    float inv = 1.0f / det;
    float r[16] = {
        (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * inv,
        (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * inv,
        (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * inv,
        (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * inv,
        (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * inv,
        (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * inv,
        (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * inv,
        (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * inv,
        (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * inv,
        (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * inv,
        (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * inv,
        (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * inv,
        (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * inv,
        (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * inv,
        (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * inv,
        (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * inv,
    };
    if (!AllFinite(r, 16)) return false;
    // Copied only once r is complete and checked, so result may be the same array as m. LoadInvert
    // depends on that when a matrix is loaded with its own inverse.
    std::memcpy(result, r, sizeof(r));
    return true;
}

void Matrix4x4::Load(const Matrix4x4& other) { std::memcpy(m, other.m, sizeof(m)); }

bool Matrix4x4::LoadInvert(const Matrix4x4& other) {
    const float* o = other.m;
    // An exact comparison. A column-major matrix with a translation has it in elements 12 to 14,
    // so it fails this test and takes the general route below.
    if (o[12] == 0.0f && o[13] == 0.0f && o[14] == 0.0f && o[15] == 1.0f) {
        // Affine when the groups are read as rows: invert the 3×3 block, then the offset column.
        static const int kBlock[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
        Matrix3x3 block;
        for (int i = 0; i < 9; ++i) block.m[i] = o[kBlock[i]];
        if (!block.Invert()) {
            LoadIdentity();
            return false;
        }
        const float* b = block.m;
        float r[16];
        for (int i = 0; i < 9; ++i) r[kBlock[i]] = b[i];
        // The inverse of x → A·x + t is x → A⁻¹·x − A⁻¹·t, so the offset needs the inverted block.
        // With an identity block and t = (3, 0, 0) it is (−3, 0, 0).
        r[3] = -(b[0] * o[3] + b[1] * o[7] + b[2] * o[11]);
        r[7] = -(b[3] * o[3] + b[4] * o[7] + b[5] * o[11]);
        r[11] = -(b[6] * o[3] + b[7] * o[7] + b[8] * o[11]);
        r[12] = r[13] = r[14] = 0.0f;
        r[15] = 1.0f;
        // The block may invert well and its products with a large offset still overflow.
        if (!AllFinite(r, 16)) {
            LoadIdentity();
            return false;
        }
        std::memcpy(m, r, sizeof(r));
        return true;
    }
    // InvertM leaves m untouched when it fails, so the identity has to be loaded here.
    if (!InvertM(m, o)) {
        LoadIdentity();
        return false;
    }
    return true;
}

// G1 ← c·G1 − s·G2, G2 ← s·G1 + c·G2 (both from the old groups).
void Matrix4x4::RotateX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float g1[4], g2[4];
    // Both combinations need the old groups, so neither is copied back before the second is
    // computed. A quarter turn of the identity makes G1 about (0, 0, −1, 0) and G2 about (0, 1, 0,
    // 0).
    Combine(g1, c, m + 4, -s, m + 8);
    Combine(g2, s, m + 4, c, m + 8);
    std::memcpy(m + 4, g1, sizeof(g1));
    std::memcpy(m + 8, g2, sizeof(g2));
}

// G0 ← c·G0 + s·G2, G2 ← c·G2 − s·G0.
void Matrix4x4::RotateY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float g0[4], g2[4];
    // The same pattern as the other two with G2 as the first group and G0 as the second, following
    // the cycle of the axes; hence the minus falls in G2.
    Combine(g0, c, m, s, m + 8);
    Combine(g2, c, m + 8, -s, m);
    std::memcpy(m, g0, sizeof(g0));
    std::memcpy(m + 8, g2, sizeof(g2));
}

// G0 ← c·G0 − s·G1, G1 ← s·G0 + c·G1.
void Matrix4x4::RotateZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float g0[4], g1[4];
    Combine(g0, c, m, -s, m + 4);
    Combine(g1, s, m, c, m + 4);
    std::memcpy(m, g0, sizeof(g0));
    std::memcpy(m + 4, g1, sizeof(g1));
}

}  // namespace tw
