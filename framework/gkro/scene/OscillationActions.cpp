/*
 * Swings a node's position, scale or alpha along a sine wave with no end. Step adds to the elapsed
 * time, Swing turns it into a factor from -1 to 1, and Apply of the concrete class writes the
 * property. SetTarget must come first, since it records the start value and restarts the wave; the
 * destructors write that value back.
 */
#include "framework/gkro/scene/OscillationActions.h"

#include <cmath>

#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/RenderableObject.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(OscillationAction, Action, "tw::GKro::OscillationAction")
TW_DEFINE_CLASS_NO_FACTORY(FloatingAction, Action, "tw::GKro::FloatingAction")
TW_DEFINE_CLASS_NO_FACTORY(ScalingAction, Action, "tw::GKro::ScalingAction")
TW_DEFINE_CLASS_NO_FACTORY(ChangingAlphaAction, Action, "tw::GKro::ChangingAlphaAction")

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

float OscillationAction::Swing() const {
    // Written as a negation so that a NaN period also gives 0 and is not divided by.
    if (!(m_period > 0)) return 0;
    double q = m_elapsed / m_period;
    // Only the fraction of the period enters the sine, which keeps its argument small however long
    // the action runs. Elapsed 2.5 with period 2 gives q = 1.25, fraction 0.25 and a swing of 1.
    return static_cast<float>(std::sin(2 * kPi * (q - std::floor(q))));
}

void OscillationAction::Step(double dt) {
    m_elapsed += dt;
    Apply(Swing());
}

void FloatingAction::SetTarget(ActionTargetObject* target) {
    Action::SetTarget(target);
    m_elapsed = 0;
    if (RenderableObject* n = TargetNode(target)) {
        m_startX = n->GetX();
        m_startY = n->GetY();
    }
}

void FloatingAction::Apply(float s) {
    // Computed from the recorded start and not from the current position, so rounding does not add
    // up; a move made by other code is overwritten at the next step.
    if (RenderableObject* n = TargetNode(m_target))
        n->SetPosition(m_startX + s * m_ampX, m_startY + s * m_ampY);
}

FloatingAction::~FloatingAction() {
    if (RenderableObject* n = TargetNode(m_target)) n->SetPosition(m_startX, m_startY);
}

void ScalingAction::SetTarget(ActionTargetObject* target) {
    Action::SetTarget(target);
    m_elapsed = 0;
    if (RenderableObject* n = TargetNode(target)) {
        m_startX = n->GetScaleX();
        m_startY = n->GetScaleY();
    }
}

void ScalingAction::Apply(float s) {
    // b is the factor at rest and a the one at the peak; the other peak is 2b - a. With a = 1.5
    // and b = 1 the factor runs between 1.5 and 0.5.
    float f = m_a * s + m_b * (1 - s);
    if (RenderableObject* n = TargetNode(m_target)) n->SetScale(m_startX * f, m_startY * f);
}

ScalingAction::~ScalingAction() {
    if (RenderableObject* n = TargetNode(m_target)) n->SetScale(m_startX, m_startY);
}

void ChangingAlphaAction::SetTarget(ActionTargetObject* target) {
    Action::SetTarget(target);
    m_elapsed = 0;
    if (RenderableObject* n = TargetNode(target)) m_start = n->GetAlpha();
}

void ChangingAlphaAction::Apply(float s) {
    // Unlike the scale, this is an absolute value: m_start plays no part and serves only for
    // putting the alpha back.
    if (RenderableObject* n = TargetNode(m_target)) n->SetAlpha(m_a * s + m_b * (1 - s));
}

ChangingAlphaAction::~ChangingAlphaAction() {
    if (RenderableObject* n = TargetNode(m_target)) n->SetAlpha(m_start);
}

}  // namespace GKro
}  // namespace tw
