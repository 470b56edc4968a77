#include "Classes/battle/model/BattleMath.h"

#include <cmath>

namespace battlemath {

int32_t truncFloat(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

// Kept in its own function, compiled without contraction (-ffp-contract=off), so no fused
// multiply-add or wider intermediate changes the rounding of the two quotients and the product.
int32_t lowAttackDamage(int32_t atk, int32_t limit) {
    volatile float a50 = static_cast<float>(mul(atk, 50));
    volatile float q1 = a50 / 150.0f;
    volatile float q2 = static_cast<float>(atk) / static_cast<float>(limit);
    volatile float product = q1 * q2;
    return truncFloat(product);
}

}  // namespace battlemath
