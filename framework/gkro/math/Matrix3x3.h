#pragma once

namespace tw {

// A 3×3 float matrix, elements 0-8. Inversion is element-wise the same for either reading of
// the layout (rows or columns), since the inverse of the transpose is the transpose of the inverse.
class Matrix3x3 {
  public:
    // Identity.
    Matrix3x3();

    // In place, by cofactors. A matrix whose determinant is too small (|det| ≤ 1e-5) becomes the
    // identity and the answer is false.
    bool Invert();
    float Determinant() const;
    void LoadIdentity();

    float m[9];
};

}  // namespace tw
