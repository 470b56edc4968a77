#pragma once

#include "platform/engine/scene/Node.h"

namespace eng {

class Sprite;

// Shows part of a sprite by a percentage: a bar growing from the midpoint along the change rate,
// or a radial sweep.
class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setMidpoint(const Vec2& midpoint) { _midpoint = midpoint; }
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { _reverseDirection = reverse; }
    bool isReverseDirection() const { return _reverseDirection; }

    std::string getDescription() const override { return "ProgressTimer"; }
    std::string getDescriptionDetails() const override;

  protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverseDirection = false;
};

}  // namespace eng
