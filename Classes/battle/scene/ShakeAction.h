// Shakes a node around where it stood for a while, then puts it back. The offsets are display
// draws (never the battle's sequence), so a shake changes nothing a battle decides.
#pragma once

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Types.h"

class ShakeAction : public eng::ActionInterval {
  public:
    static ShakeAction* create(float duration, float strength);
    static ShakeAction* create(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    ShakeAction* clone() const override;
    // A shake has no way back.
    ShakeAction* reverse() const override { return nullptr; }
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    eng::Vec2 m_start;
    float m_strengthX = 0;
    float m_strengthY = 0;
};
