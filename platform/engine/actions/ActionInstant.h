/*
 * Declares actions that change a node, or call out, in a single step. Each class overrides
 * update() for its effect, clone() for a copy with the same settings and reverse() for its
 * counterpart; where the effect has no stored inverse, reverse() gives a plain copy.
 */
#pragma once

#include <functional>

#include "platform/engine/actions/Action.h"
#include "platform/engine/base/Types.h"

namespace eng {

// The reverse is a Hide, which hides the node even if it was already visible before the Show.
class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

// Flips the visibility found when it runs, so the result depends on what other code did before.
class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
};

// Removes its node from the parent (with cleanup by default). Nothing of the node is touched after.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

  protected:
    bool _isNeedCleanUp = true;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;

  protected:
    // Set as the node's position as given, not added to the current one.
    Vec2 _position;
};

// Calls a function.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(const std::function<void()>& func);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

  protected:
    // Copied into each clone, along with whatever it captured by value.
    std::function<void()> _function;
};

// Calls a function with the action's node.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

  protected:
    std::function<void(Node*)> _function;
};

}  // namespace eng
