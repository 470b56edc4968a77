// The sell popup's count: between 1 and the pieces held when it opened (0 with none), stepped by
// single presses, by a held step button, or all at once; the total in 64 bits.
#pragma once

#include <cstdint>

class SellCount {
  public:
    enum Direction { None, Minus, Plus };
    // A press starts this far below the step threshold: the repeat begins after 0.6 s.
    static constexpr float kHoldStart = -0.5f;
    static constexpr float kStepSeconds = 0.1f;

    SellCount(uint32_t maximum, uint32_t unitPrice) : m_max(maximum), m_price(unitPrice) { select(1); }

    // Clamped to 1, then to the maximum.
    void select(int64_t n);
    uint32_t selected() const { return m_selected; }
    uint32_t maximum() const { return m_max; }
    uint32_t unitPrice() const { return m_price; }
    uint64_t total() const { return static_cast<uint64_t>(m_price) * m_selected; }

    // The step buttons: a press arms the repeat, a release steps once and stops it.
    void press(Direction d);
    void release(Direction step);
    void cancel() { m_direction = None; }
    // Steps once whenever the held time passes the step threshold.
    void tick(float dt);
    Direction direction() const { return m_direction; }

  private:
    uint32_t m_max;
    uint32_t m_price;
    uint32_t m_selected = 0;
    Direction m_direction = None;
    float m_timer = 0;
};
