// The timed parts of the victory popup, apart from its screen: the stars dropping into their holes
// one step at a time, and what a hero's experience bar shows for the experience gained.
#pragma once

#include <cstdint>

class VictoryStars {
  public:
    static constexpr float kStepSeconds = 0.35f;
    // With three stars or more, the third also plays the three-star burst.
    static constexpr int kBurstStar = 2;

    explicit VictoryStars(int stars) : m_stars(stars < 0 ? 0 : stars) {}

    // What one frame brings: the hole a star drops into (-1 none), with the burst, or the end of
    // the stars (once, one step after the last star; at the first step without stars).
    struct Step {
        int star = -1;
        bool burst = false;
        bool ends = false;
    };
    Step advance(float dt);
    bool isOver() const { return m_counter > m_stars; }
    int shown() const { return m_counter < m_stars ? m_counter : m_stars; }

  private:
    int m_stars;
    int m_counter = 0;
    float m_timer = 0.0f;
};

// A hero's bar after a won battle: only one level is ever gained in the display, and a hero at the
// level cap of the player's level fills the bar instead.
struct HeroExpDisplay {
    enum Kind { Plain, Capped, LevelUp };
    Kind kind = Plain;
    int startPercent = 0;
    int endPercent = 0;  // after the level-up: of the next level's bar
    // `needed` is the experience of the hero's level row; 0 (no row) shows an empty bar that stays.
    static HeroExpDisplay of(int64_t exp, int64_t gained, int64_t needed, bool atLevelCap);
};
