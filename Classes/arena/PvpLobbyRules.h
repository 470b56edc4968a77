// The live lobby's and the live win popup's rules without a screen: a record row's win rate, the
// ladder flag of a place, and the points a won match gained.
#pragma once

#include <cstdint>
#include <string>

class PvpLobbyRules {
  public:
    // "%02d.%02d%%" of wins per battles; fewer than two battles count as one.
    static std::string winRateText(uint32_t battles, uint32_t wins);
    // The flag widget of the top three places ("1st", "2nd", "3rd"), null from place 3 on.
    static const char* placeFlag(uint32_t place);
    static std::string placePicture(uint32_t place);
    // Whether the place is written as a number (from place 3 on), and its text (place + 1).
    static bool showsPlaceNumber(uint32_t place) { return place >= 3; }
    // Points after minus points before, never below 0 (a lower score after a win gains nothing).
    static uint32_t pointsGained(uint32_t after, uint32_t before);
    static std::string pointsText(uint32_t after, uint32_t before);
};
