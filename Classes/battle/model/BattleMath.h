// The battle's 32-bit arithmetic. Both ends of a live battle compute with wrapping 32-bit
// integers and truncating division; C++ leaves signed overflow undefined, so products and sums
// that may leave the range are formed in 64 bits and wrapped the way the other ends wrap them.
#pragma once

#include <cstdint>

namespace battlemath {

inline int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
inline int32_t add(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) + b); }
inline int32_t sub(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) - b); }
inline int32_t mul(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) * b); }
// a x b / d with the product wrapped first; 0 for d = 0 (a missing maximum divides nothing).
inline int32_t mulDiv(int32_t a, int32_t b, int32_t d) {
    if (d == 0) return 0;
    int32_t p = mul(a, b);
    if (d == -1) return wrap(-static_cast<int64_t>(p));
    return p / d;
}
// Share of a maximum in 1/10000 (v x 10000 / max), 0 without maximum.
inline int32_t share(int32_t v, int32_t max) { return mulDiv(v, 10000, max); }

// Float to int as the devices convert it: toward zero, saturating, NaN to 0.
int32_t truncFloat(float f);

// The low-attack branch of the base damage, in single precision:
// (atk x 50) / 150 x (atk / limit), both quotients first, then the product, truncated.
int32_t lowAttackDamage(int32_t atk, int32_t limit);

}  // namespace battlemath
