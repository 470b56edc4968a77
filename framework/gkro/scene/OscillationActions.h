#pragma once

#include "framework/gkro/scene/Action.h"

namespace tw {
namespace GKro {

// Endless swings of a node property around the value it had when the action was targeted:
// s = sin(2π × frac(elapsed / period)). The action puts the recorded value back when it goes.
class OscillationAction : public Action {
    TW_DECLARE_CLASS(OscillationAction)
  public:
    void Step(double dt) override;
    double GetElapsed() const { return m_elapsed; }

  protected:
    explicit OscillationAction(double period) : m_period(period) {}
    ~OscillationAction() override = default;

    // The swing for the current time; 0 for a period that is not positive.
    float Swing() const;
    virtual void Apply(float s) = 0;

    double m_elapsed = 0;
    double m_period;
};

// Position = start + s × amplitude.
class FloatingAction : public OscillationAction {
    TW_DECLARE_CLASS(FloatingAction)
  public:
    FloatingAction(double period, float amplitudeX, float amplitudeY)
        : OscillationAction(period), m_ampX(amplitudeX), m_ampY(amplitudeY) {}
    void SetTarget(ActionTargetObject* target) override;

  protected:
    ~FloatingAction() override;
    void Apply(float s) override;

  private:
    float m_ampX, m_ampY;
    float m_startX = 0, m_startY = 0;
};

// Scale = start scale × (a × s + b × (1 − s)) on both axes.
class ScalingAction : public OscillationAction {
    TW_DECLARE_CLASS(ScalingAction)
  public:
    ScalingAction(double period, float a, float b) : OscillationAction(period), m_a(a), m_b(b) {}
    void SetTarget(ActionTargetObject* target) override;

  protected:
    ~ScalingAction() override;
    void Apply(float s) override;

  private:
    float m_a, m_b;
    float m_startX = 1, m_startY = 1;
};

// Alpha = a × s + b × (1 − s).
class ChangingAlphaAction : public OscillationAction {
    TW_DECLARE_CLASS(ChangingAlphaAction)
  public:
    ChangingAlphaAction(double period, float a, float b) : OscillationAction(period), m_a(a), m_b(b) {}
    void SetTarget(ActionTargetObject* target) override;

  protected:
    ~ChangingAlphaAction() override;
    void Apply(float s) override;

  private:
    float m_a, m_b;
    float m_start = 1;
};

}  // namespace GKro
}  // namespace tw
