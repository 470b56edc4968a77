#pragma once

// GLM (Debian's libglm-dev) as the reference for the toolkit's math: its matrices are
// column-major like ours, so glm::value_ptr gives the same sixteen floats.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <random>

namespace tw {
namespace test {

// Each element within tolerance × max(1, |expected|).
inline ::testing::AssertionResult FloatsNear(const float* actual, const float* expected, int count,
                                             float tolerance = 1e-4f) {
    for (int i = 0; i < count; ++i) {
        float limit = tolerance * std::fmax(1.0f, std::fabs(expected[i]));
        if (!(std::fabs(actual[i] - expected[i]) <= limit)) {
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << actual[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const float* actual, const glm::mat4& expected,
                                             float tolerance = 1e-4f) {
    return FloatsNear(actual, glm::value_ptr(expected), 16, tolerance);
}

// Matrices with elements in [-2, 2], the same sequence on every run.
class RandomMatrices {
  public:
    explicit RandomMatrices(unsigned seed = 20261227) : engine_(seed) {}
    float Next() { return std::uniform_real_distribution<float>(-2.0f, 2.0f)(engine_); }
    glm::mat4 Mat4() {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = Next();
        return m;
    }

  private:
    std::mt19937 engine_;
};

}  // namespace test
}  // namespace tw
