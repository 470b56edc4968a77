/*
 * Moves UI panels on and off a root layer and keeps the stack of those pushed. Showing, hiding and
 * closing a panel all lead to RunUITransition, which attaches the panel, deals with its dim and
 * queues one action sequence on it. The stack changes at once, before the animation has run, so
 * Accept already follows the new top while the old panel is still leaving. The root layer has to
 * be set first, since dims are sized from it and parentless panels are attached to it.
 */
#include "framework/gkro/ui/UIManager.h"

#include "framework/gkro/scene/CompositeActions.h"
#include "framework/gkro/scene/EffectActions.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/Sprite.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS_NO_FACTORY(UIManager, ::tw::BaseRefObject, "tw::GKro::UIManager")

namespace {

constexpr float kEasing = 0.3f;

using PositionIn = UIAnimator<AnimVec2, RenderableObjectPositionPropertySetter, InterpolationIn>;
using PositionOut = UIAnimator<AnimVec2, RenderableObjectPositionPropertySetter, InterpolationOut>;
using AlphaIn = UIAnimator<float, RenderableObjectAlphaPropertySetter, InterpolationIn>;
using AlphaOut = UIAnimator<float, RenderableObjectAlphaPropertySetter, InterpolationOut>;
using ZoomIn = UIAnimator<AnimVec4, RenderableObjectZoomRefPropertySetter, InterpolationIn>;
using ZoomOut = UIAnimator<AnimVec4, RenderableObjectZoomRefPropertySetter, InterpolationOut>;

AnimVec2 Vec2(float a, float b) {
    AnimVec2 r;
    r.v[0] = a;
    r.v[1] = b;
    return r;
}
AnimVec4 Vec4(float a, float b, float c, float d) {
    AnimVec4 r;
    r.v[0] = a;
    r.v[1] = b;
    r.v[2] = c;
    r.v[3] = d;
    return r;
}

bool IsZoom(int kind) {
    return kind == kTransitionZoom || kind == kTransitionZoomToPoint || kind == kTransitionZoomAlso;
}
// Works as a range test only while the four slide kinds keep consecutive values, 4 to 7, in
// UITransition.
bool IsSlide(int kind) { return kind >= kTransitionSlideRight && kind <= kTransitionSlideUp; }

}  // namespace

UIManager::UIManager() { m_stack.reserve(kReservedEntries); }

UIManager* UIManager::GetInstance() {
    // Built at load, before anything can ask for it, and kept for the process.
    static UIManager* instance = [] {
        auto* m = new UIManager();
        m->AddRef();
        return m;
    }();
    return instance;
}
namespace {
// The manager exists from the library's load on, as the rest of the toolkit expects.
UIManager* const g_builtAtLoad = UIManager::GetInstance();
}  // namespace

// Drops the manager's references but detaches nothing: panels and dims stay children of the old
// root. The defaults repeat the member initialisers in the header, so change both together.
void UIManager::Reset() {
    m_root = nullptr;
    m_stack.clear();
    m_modalCount = 0;
    m_zoomDuration = 0.15f;
    m_fadeDuration = 0.25;
    m_slideDuration = 0.25;
    m_dimAlpha = 0.35f;
    m_hook.Clear();
}

double UIManager::DurationOf(int kind) const {
    if (IsZoom(kind)) return m_zoomDuration;
    if (kind == kTransitionFade) return m_fadeDuration;
    if (IsSlide(kind)) return m_slideDuration;
    return 0;
}

void UIManager::PushModalUI(RenderableObject* panel, bool modal, int kind, float x, float y, Action* action) {
    if (!panel) return;
    Ref<Action> keepAction(action);
    panel->SetModalRoot(true);
    Ref<RenderableObject> background;
    if (m_dimAlpha > 0 && m_root) {
        Ref<Sprite> dim(new Sprite());
        dim->SetPosition(0, 0);
        // With the root's reference point and size, a dim at 0, 0 covers the same span around that
        // point: for a root 800 wide anchored at 400, from -400 to 400.
        Point2 anchor = m_root->GetRefPointPixels();
        dim->SetRefPoint(anchor.x, anchor.y);
        dim->SetSize(m_root->GetWidth(), m_root->GetHeight());
        dim->SetColor(0, 0, 0, 1);
        dim->SetAlpha(0);
        m_root->AddChild(dim.Get());
        background = dim.Get();
    }
    m_stack.push_back({panel, background, static_cast<uint8_t>(modal ? 1 : 0)});
    if (modal) ++m_modalCount;
    // A capture taken earlier may belong to a node that the new top now shuts out.
    ClearTouchCapture();
    ShowUIWithBackground(panel, kind, x, y, action, background.Get());
}

void UIManager::ShowUIWithBackground(RenderableObject* panel, int kind, float x, float y, Action* action,
                                     RenderableObject* background) {
    if (!panel) return;
    Ref<Action> keepAction(action);
    // Layout comes before the transition because MakeAnimator reads the panel's position and
    // rectangle to work out the animation's end values.
    panel->DoLayout();
    RunUITransition(panel, kind, x, y, true, nullptr, action, background, true);
}

// Takes out at most one entry, wherever it lies in the stack. Erasing may drop the last reference
// to the panel, which is why callers hold their own.
Ref<RenderableObject> UIManager::RemoveEntry(RenderableObject* panel) {
    for (auto it = m_stack.begin(); it != m_stack.end(); ++it) {
        if (it->panel.Get() != panel) continue;
        // Copied before the erase, which destroys the entry and its reference to the dim.
        Ref<RenderableObject> background = it->background;
        if (it->modal) --m_modalCount;
        m_stack.erase(it);
        return background;
    }
    return nullptr;
}

void UIManager::HideModalUI(RenderableObject* panel, int kind, float x, float y, Action* action) {
    if (!panel) return;
    Ref<RenderableObject> keep(panel);
    Ref<Action> keepAction(action);
    Ref<RenderableObject> background = RemoveEntry(panel);
    // For a panel that is already invisible no sequence is queued, so neither the caller's action
    // nor the hook runs.
    if (panel->IsVisible()) {
        RunUITransition(panel, kind, x, y, false, nullptr, action, background.Get(), true);
    } else if (background) {
        // Nothing to hide, but the dim must not stay over the screen.
        background->RemoveFromParent();
    }
}

void UIManager::CloseModalUI(RenderableObject* panel, int kind, float x, float y, Action* action) {
    if (!panel) return;
    Ref<RenderableObject> keep(panel);
    Ref<Action> keepAction(action);
    Ref<RenderableObject> background = RemoveEntry(panel);
    // Passed as the first follow-up action, so the panel leaves the tree only after its animator
    // has finished.
    Ref<Action> removeSelf(new RemoveSelfAction());
    RunUITransition(panel, kind, x, y, false, removeSelf.Get(), action, background.Get(), true);
}

RenderableObject* UIManager::FindUIRoot(RenderableObject* node) {
    for (; node; node = node->GetParent())
        if (node->IsModalRoot()) return node;
    return nullptr;
}

void UIManager::CloseModalUIContaining(RenderableObject* node, int kind, float x, float y, Action* action) {
    Ref<Action> keepAction(action);
    // Without a marked root the action is dropped unrun, and the reference taken above releases
    // it.
    if (RenderableObject* root = FindUIRoot(node)) CloseModalUI(root, kind, x, y, action);
}

// Filters by the top entry whether or not it was pushed as modal; the modal count plays no part.
// Ancestors of the top pass too, so that a search from the scene's root can get down to the panel.
// A null node passes only while the stack is empty.
bool UIManager::Accept(RenderableObject* node) {
    if (m_stack.empty()) return true;
    RenderableObject* top = m_stack.back().panel.Get();
    return node == top || (node && (node->IsDescendantOf(top) || top->IsDescendantOf(node)));
}

Action* UIManager::MakeAnimator(RenderableObject* panel, int kind, float x, float y, bool show, double d) {
    if (IsSlide(kind)) {
        float w = m_root ? m_root->GetWidth() : 0, h = m_root ? m_root->GetHeight() : 0;
        // The offset is subtracted: the start of a show, the end of a hide.
        float ox = kind == kTransitionSlideRight ? -w : kind == kTransitionSlideLeft ? w : 0;
        float oy = kind == kTransitionSlideDown ? -h : kind == kTransitionSlideUp ? h : 0;
        // The current position is taken as the resting place. With a root 800 wide and a panel at
        // x = 100, kTransitionSlideRight gives ox = -800: a show moves the panel to 900 at once
        // and animates to 100, a hide animates from 100 to 900.
        float px = panel->GetX(), py = panel->GetY();
        if (show) {
            panel->SetPosition(px - ox, py - oy);
            return new PositionIn(d, AnimVec2(), Vec2(px, py), kEasing, true);
        }
        return new PositionOut(d, AnimVec2(), Vec2(px - ox, py - oy), kEasing, true);
    }
    if (IsZoom(kind)) {
        if (show) {
            Rect r = GetLocalRect(panel);
            float cx = (r.x0 + r.x1) * 0.5f, cy = (r.y0 + r.y1) * 0.5f;
            return new ZoomIn(d, Vec4(0, 0, cx, cy), Vec4(1, 1, cx, cy), kEasing, false);
        }
        // The caller's point counts only here, for hiding with kTransitionZoomToPoint; other
        // transitions ignore x and y.
        Point2 to = kind == kTransitionZoomToPoint ? Point2{x, y} : GetScaledCenter(panel);
        return new ZoomOut(d, AnimVec4(), Vec4(0, 0, to.x, to.y), kEasing, true);
    }
    if (kind == kTransitionFade) {
        if (show) return new AlphaIn(d, 0, 1, kEasing, true);
        return new AlphaOut(d, 0, 0, kEasing, true);
    }
    return nullptr;
}

void UIManager::RunUITransition(RenderableObject* panel, int kind, float x, float y, bool show, Action* first,
                                Action* last, RenderableObject* background, bool block) {
    Ref<RenderableObject> keep(panel);
    if (!panel->GetParent()) {
        if (m_root) m_root->AddChild(panel);
    } else if (background && background->GetParent()) {
        background->GetParent()->InsertChildAfter(background, panel);
    }
    // Must come before the animator is chosen, as an invisible panel gets none.
    if (show) panel->SetVisible(true);

    Ref<ActionSeq> seq(new ActionSeq());
    Ref<Action> animator;
    double duration = DurationOf(kind);
    // A zoom duration of 0 turns off the animators of all kinds, not just zooms. If only the
    // kind's own duration is 0, the animator is still queued, but nothing is blocked and the dim
    // is not faded.
    if (panel->IsVisible() && m_zoomDuration > 0) animator = MakeAnimator(panel, kind, x, y, show, duration);
    bool animates = animator && duration > 0;

    bool backgroundAttached = background && background->GetParent() && !background->IsDetached();
    if (backgroundAttached) {
        if (animates) {
            if (show) background->SetAlpha(0);
            Ref<ActionSeq> fade(new ActionSeq());
            Ref<Action> alpha(new AlphaIn(duration, 0, show ? m_dimAlpha : 0, kEasing, true));
            fade->AddChild(alpha.Get());
            if (!show) {
                Ref<Action> remove(new RemoveSelfAction());
                fade->AddChild(remove.Get());
            }
            background->RunAction(fade.Get());
        } else if (show) {
            // Shown without a transition the dim is not faded in: it stays clear, as made.
        } else {
            // Hidden at once: a dim left behind would cover the screen for good.
            background->RemoveFromParent();
        }
    }

    if (animator) seq->AddChild(animator.Get());
    // The block is taken now and given back by the sequence, so the two must stay under one
    // condition. The unblock goes ahead of the follow-up actions, since one of them may remove the
    // panel from the tree.
    if (block && animates) {
        BlockUserInteraction(true);
        Ref<Action> unblock(new UnblockUserInteractionAction());
        seq->AddChild(unblock.Get());
    }
    if (first) seq->AddChild(first);
    if (last) seq->AddChild(last);
    if (!m_hook.IsEmpty()) {
        Ref<Action> hook(new InvokeShowUIHookAction(m_hook, show));
        seq->AddChild(hook.Get());
    }
    if (seq->ChildCount() > 0) panel->RunAction(seq.Get());
}

}  // namespace GKro
}  // namespace tw
