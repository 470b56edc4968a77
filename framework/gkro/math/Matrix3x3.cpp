/*
 * Computes the determinant of nine floats and inverts them in place. Invert asks Determinant
 * first, then replaces the matrix either by its inverse or by the identity, so the old contents
 * are lost both ways.
 */
#include "framework/gkro/math/Matrix3x3.h"

#include <cmath>

namespace tw {

namespace {
// Below this the inverse would be mostly rounding noise, or infinite.
const float kSmallestDeterminant = 1e-5f;
}  // namespace

Matrix3x3::Matrix3x3() { LoadIdentity(); }

void Matrix3x3::LoadIdentity() {
    // Elements 0, 4 and 8 form the diagonal.
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

float Matrix3x3::Determinant() const {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool Matrix3x3::Invert() {
    float det = Determinant();
    if (!(std::fabs(det) > kSmallestDeterminant)) {  // also catches a NaN determinant
        LoadIdentity();
        return false;
    }
    const float* a = m;
    // Each cofactor reads old elements, so all nine are gathered in r before m is overwritten.
    float r[9] = {
        a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
        a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
        a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3],
    };
    for (int i = 0; i < 9; ++i) m[i] = r[i] / det;
    return true;
}

}  // namespace tw
