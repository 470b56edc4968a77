#pragma once

namespace tw {

// A 4×4 float matrix, elements 0-15. The static operations take plain arrays of 16 (and 4)
// floats in column-major order, translation in elements 12-14: what GL ES expects of a uniform
// matrix. Results go into the first argument.
class Matrix4x4 {
  public:
    // Identity.
    Matrix4x4();

    // Orthographic projection; false (m untouched) when a pair of planes coincide.
    static bool OrthoM(float* m, float left, float right, float bottom, float top, float near, float far);
    // Perspective projection, fovy in radians; false (m untouched) when near = far.
    static bool PerspectiveM(float* m, float fovy, float aspect, float near, float far);
    static void SetLookAtM(float* m, float eyeX, float eyeY, float eyeZ, float centerX, float centerY,
                           float centerZ, float upX, float upY, float upZ);
    // In place: m × translation(x, y, z).
    static void TranslateM(float* m, float x, float y, float z);
    // result = lhs × rhs; result must not alias either input.
    static void MultiplyMM(float* result, const float* lhs, const float* rhs);
    // result4 = lhs × rhs4; result4 must not alias rhs4.
    static void MultiplyMV(float* result4, const float* lhs, const float* rhs4);
    // Full inverse by cofactors. False, result untouched, when the determinant is 0 or below the
    // smallest normal float, or the inverse would not be finite.
    static bool InvertM(float* result, const float* m);

    void LoadIdentity();
    void Load(const Matrix4x4& other);
    // This becomes the inverse of other. When other cannot be inverted this becomes the identity
    // and the answer is false (never a matrix of infinities).
    bool LoadInvert(const Matrix4x4& other);
    // In place rotations by an angle in radians, over the groups of four elements (see .cpp).
    void RotateX(float angle);
    void RotateY(float angle);
    void RotateZ(float angle);

    float* Data() { return m; }
    const float* Data() const { return m; }

    float m[16];
};

}  // namespace tw
