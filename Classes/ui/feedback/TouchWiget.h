// A wrapper that gives any widget a press bounce: it takes the inner widget's scaled size, claims
// the touch and springs in while pressed and out when released or disabled. The caller adds the
// inner widget as a child and positions both.
#pragma once

#include <initializer_list>

#include "platform/engine/ui/Widget.h"

class TouchWiget : public eng::ui::Widget {
  public:
    static constexpr float DEFAULT_STRENGTH = 0.1f;

    // Autoreleased; null without an inner widget.
    static TouchWiget* create(eng::ui::Widget* inner);
    using eng::ui::Widget::init;
    bool init(eng::ui::Widget* inner, float strength);

    float getStrength() const { return m_strength; }
    float getBaseScaleX() const { return m_baseScaleX; }
    float getBaseScaleY() const { return m_baseScaleY; }

    std::string getDescription() const override { return "TouchWiget"; }

  protected:
    TouchWiget() = default;
    void onPressStateChangedToNormal(bool byTouch) override;
    void onPressStateChangedToPressed(bool byTouch) override;
    void onPressStateChangedToDisabled() override;

  private:
    // The bounce: scale steps, each a factor of the base scale (x and y apart) and its time.
    struct Step {
        float x, y, seconds;
    };
    void bounce(std::initializer_list<Step> steps);

    float m_strength = DEFAULT_STRENGTH;
    float m_baseScaleX = 1.0f;
    float m_baseScaleY = 1.0f;
};
