/*
 * Fills buffers from a given generator and builds the shared one on first use.
 */
#include "framework/net/Rand.h"

namespace tw {

void Rand::NextBytes(Rand& generator, void* buffer, int length) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    // A length of zero or less draws nothing and leaves the generator's state unchanged.
    for (int i = 0; i < length; ++i) p[i] = generator.NextByte();
}

Rand& Rand::GetDefault() {
    static Rand generator(kDefaultSeed);
    return generator;
}

}  // namespace tw
