/*
 * Turns places, scores and win counts into texts and picture names by plain arithmetic, keeping no
 * state.
 */
#include "Classes/arena/PvpLobbyRules.h"

#include <cstdio>

std::string PvpLobbyRules::winRateText(uint32_t battles, uint32_t wins) {
    // 64 bits: the percent of a large win count must not wrap.
    const uint64_t b = battles < 2 ? 1 : battles;
    const uint64_t w = wins;
    char text[64];
    // Both parts are cut off, not rounded: 2 wins in 3 battles give 66 and 6666 % 100 = 66, so
    // "66.66%".
    std::snprintf(text, sizeof text, "%02llu.%02llu%%", static_cast<unsigned long long>(w * 100 / b),
                  static_cast<unsigned long long>((w * 10000 / b) % 100));
    return text;
}

const char* PvpLobbyRules::placeFlag(uint32_t place) {
    static const char* const kFlags[3] = {"1st", "2nd", "3rd"};
    return place < 3 ? kFlags[place] : nullptr;
}

std::string PvpLobbyRules::placePicture(uint32_t place) {
    char text[40];
    // Place 0 gives arenaflag01.png; places from 3 on share arenaflag04.png.
    std::snprintf(text, sizeof text, "arena/arenaflag0%u.png", place < 3 ? place + 1 : 4u);
    return text;
}

uint32_t PvpLobbyRules::pointsGained(uint32_t after, uint32_t before) {
    // Compared first because unsigned subtraction would wrap: 90 after 100 gives 0.
    return after > before ? after - before : 0;
}

std::string PvpLobbyRules::pointsText(uint32_t after, uint32_t before) {
    return "+" + std::to_string(pointsGained(after, before));
}
