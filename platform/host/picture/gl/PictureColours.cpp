#include "platform/host/picture/gl/PictureColours.h"

#include <cmath>

namespace tw {
namespace platform {
namespace host {

namespace {
// FNV-1a: a spread of the name's bytes that does not depend on the library or the word size.
uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

uint32_t Pack(float r, float g, float b) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
    };
    return byte(r) << 16 | byte(g) << 8 | byte(b);
}
}  // namespace

uint32_t PictureBoxColour(const std::string& name) {
    const uint32_t h = Fnv1a(name);
    // Any hue; saturation and value in a middle band.
    const float hue = static_cast<float>(h % 360u);
    const float saturation = 0.35f + static_cast<float>((h >> 9) % 36u) / 100.0f;
    const float value = 0.55f + static_cast<float>((h >> 17) % 31u) / 100.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const float m = value - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60.0f)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return Pack(r + m, g + m, b + m);
}

uint32_t PictureOutlineColour(uint32_t box) {
    const uint32_t r = (box >> 16 & 0xFF) * 5 / 10, g = (box >> 8 & 0xFF) * 5 / 10, b = (box & 0xFF) * 5 / 10;
    return r << 16 | g << 8 | b;
}

}  // namespace host
}  // namespace platform
}  // namespace tw
