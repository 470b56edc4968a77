// A fighter's HP bar: a background with two bars over it. A loss shows at once on the second bar
// while the first slides down behind it; a gain shows at once on the first while the second
// slides up over it.
#pragma once

#include "platform/engine/scene/Sprite.h"

namespace eng {
class ProgressTimer;
}

class CHpProgress : public eng::Sprite {
  public:
    static constexpr float kSlideSeconds = 0.5f;
    static CHpProgress* create(int enemy);
    bool init(int enemy);
    void setPercentage(int value, bool animated);
    int percentage() const { return m_value; }
    eng::ProgressTimer* firstBar() const { return m_first; }
    eng::ProgressTimer* secondBar() const { return m_second; }
    std::string getDescription() const override { return "CHpProgress"; }

  private:
    eng::ProgressTimer* m_first = nullptr;
    eng::ProgressTimer* m_second = nullptr;
    int m_value = 100;
};
