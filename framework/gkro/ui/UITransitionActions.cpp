/*
 * Supplies the values that UI transitions animate and two one-shot actions that run beside them.
 * The setters read a node's position, alpha, or scale and centre as floats, and write blended
 * floats back; a target without a node reads as zeros and ignores writes. The two actions do their
 * work on the first Update after SetTarget, then report done through m_fired.
 */
#include "framework/gkro/ui/UITransitionActions.h"

#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/SceneGlobals.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(UnblockUserInteractionAction, ActionWithDuration, "tw::GKro::UnblockUserInteractionAction")
TW_DEFINE_CLASS(InvokeShowUIHookAction, ActionWithDuration, "tw::GKro::InvokeShowUIHookAction")

Rect GetLocalRect(const RenderableObject* node) {
    Point2 ref = node->GetRefPointPixels();
    float x0 = node->GetX() - ref.x, y0 = node->GetY() - ref.y;
    return Rect(x0, y0, x0 + node->GetWidth(), y0 + node->GetHeight());
}

// The reference point stays put while both edges scale about it. With x 100, width 80, reference 0
// and scale 0.5, the edges are 100 and 140, so the centre is 120.
Point2 GetScaledCenter(const RenderableObject* node) {
    Point2 ref = node->GetRefPointPixels();
    float left = node->GetX() - node->GetScaleX() * ref.x;
    float right = node->GetX() + node->GetScaleX() * (node->GetWidth() - ref.x);
    float top = node->GetY() - node->GetScaleY() * ref.y;
    float bottom = node->GetY() + node->GetScaleY() * (node->GetHeight() - ref.y);
    return {(left + right) * 0.5f, (top + bottom) * 0.5f};
}

AnimVec2 RenderableObjectPositionPropertySetter::Get(ActionTargetObject* target) {
    AnimVec2 r;
    if (RenderableObject* n = TargetNode(target)) r.v[0] = n->GetX(), r.v[1] = n->GetY();
    return r;
}
void RenderableObjectPositionPropertySetter::Set(ActionTargetObject* target, const AnimVec2& p) {
    if (RenderableObject* n = TargetNode(target)) n->SetPosition(p.v[0], p.v[1]);
}

float RenderableObjectAlphaPropertySetter::Get(ActionTargetObject* target) {
    RenderableObject* n = TargetNode(target);
    return n ? n->GetAlpha() : 0;
}
void RenderableObjectAlphaPropertySetter::Set(ActionTargetObject* target, float alpha) {
    if (RenderableObject* n = TargetNode(target)) n->SetAlpha(alpha);
}

AnimVec4 RenderableObjectZoomRefPropertySetter::Get(ActionTargetObject* target) {
    AnimVec4 r;
    if (RenderableObject* n = TargetNode(target)) {
        Point2 c = GetScaledCenter(n);
        r.v[0] = n->GetScaleX();
        r.v[1] = n->GetScaleY();
        r.v[2] = c.x;
        r.v[3] = c.y;
    }
    return r;
}
void RenderableObjectZoomRefPropertySetter::Set(ActionTargetObject* target, const AnimVec4& z) {
    RenderableObject* n = TargetNode(target);
    if (!n) return;
    // Scale goes first because the centre read next depends on it. Continuing from a centre of 120
    // at x 100, a wanted point of 140 moves x to 120.
    n->SetScale(z.v[0], z.v[1]);
    Point2 c = GetScaledCenter(n);
    n->SetPosition(n->GetX() + z.v[2] - c.x, n->GetY() + z.v[3] - c.y);
}

void UnblockUserInteractionAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    m_fired = false;
}
void UnblockUserInteractionAction::Update(float /*progress*/) {
    if (m_fired) return;
    m_fired = true;
    Unblock();
}
void UnblockUserInteractionAction::Unblock() {
    if (!m_holdsBlock) return;
    // Cleared before the call, so neither a repeated Update nor the destructor ends the same block
    // twice.
    m_holdsBlock = false;
    BlockUserInteraction(false);
}
// Covers an action dropped before its first Update, which would otherwise leave its block in
// place.
UnblockUserInteractionAction::~UnblockUserInteractionAction() { Unblock(); }

void InvokeShowUIHookAction::SetTarget(ActionTargetObject* target) {
    ActionWithDuration::SetTarget(target);
    // Unlike the unblocking action, a new target lets the hook be called again.
    m_fired = false;
}
void InvokeShowUIHookAction::Update(float /*progress*/) {
    if (m_fired) return;
    // Set before the hook runs, so an Update reached from inside it returns at the guard.
    m_fired = true;
    m_hook(TargetNode(m_target), m_shown);
}

}  // namespace GKro
}  // namespace tw
