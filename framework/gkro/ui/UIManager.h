#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/gkro/scene/Action.h"
#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/ui/UITransitionActions.h"

namespace tw {
namespace GKro {

// How a panel comes and goes. Values 0 and 8 to 254 animate nothing; 255 is a zoom as 1.
enum UITransition : uint8_t {
    kTransitionNone = 0,
    kTransitionZoom = 1,         // hides towards the panel's own scaled centre
    kTransitionZoomToPoint = 2,  // hides towards the caller's point
    kTransitionFade = 3,
    kTransitionSlideRight = 4,  // comes in from the right, leaves to the right
    kTransitionSlideLeft = 5,
    kTransitionSlideDown = 6,  // comes in from below, leaves downward
    kTransitionSlideUp = 7,
    kTransitionZoomAlso = 255,
};

// A panel on the modal stack with the dim background behind it.
struct ModalUIStackEntry {
    Ref<RenderableObject> panel;
    Ref<RenderableObject> background;  // may be null
    uint8_t modal = 0;
};

// Shows and hides UI panels on a root layer with short transitions. Panels pushed go on a stack,
// each with a dim background; while the stack holds any, only the top panel, its subtree and its
// ancestors take touches (Accept, to be installed as the scene's touch filter). Every animated
// transition blocks user interaction until it ends. One per process.
class UIManager : public BaseRefObject, public IRenderableObjectFilter {
    TW_DECLARE_CLASS(UIManager)
  public:
    static constexpr int kReservedEntries = 64;

    UIManager();
    static UIManager* GetInstance();

    void PushModalUI(RenderableObject* panel, bool modal, int kind, float x, float y, Action* action);
    void ShowUI(RenderableObject* panel, int kind, float x, float y, Action* action) {
        ShowUIWithBackground(panel, kind, x, y, action, nullptr);
    }
    void ShowUIWithBackground(RenderableObject* panel, int kind, float x, float y, Action* action,
                              RenderableObject* background);
    // Takes the panel off the stack and hides it; it stays in the tree.
    void HideModalUI(RenderableObject* panel, int kind, float x, float y, Action* action);
    // Takes the panel off the stack, hides it and removes it from the tree at the end.
    void CloseModalUI(RenderableObject* panel, int kind, float x, float y, Action* action);
    void CloseModalUIContaining(RenderableObject* node, int kind, float x, float y, Action* action);
    // The node itself or its nearest ancestor marked as a UI's root; null when none.
    static RenderableObject* FindUIRoot(RenderableObject* node);

    bool HasModalUI() const { return !m_stack.empty(); }
    bool IsModalActive() const { return m_modalCount > 0; }
    int GetModalCount() const { return m_modalCount; }
    const std::vector<ModalUIStackEntry>& GetStack() const { return m_stack; }

    bool Accept(RenderableObject* node) override;
    bool AcceptPoint(RenderableObject* /*node*/, float /*x*/, float /*y*/) override { return true; }

    RenderableObject* GetRootLayer() const { return m_root.Get(); }
    void SetRootLayer(RenderableObject* root) { m_root = root; }
    void SetShowUIHook(const ShowUIHook& hook) { m_hook = hook; }
    double GetZoomDuration() const { return m_zoomDuration; }
    double GetFadeDuration() const { return m_fadeDuration; }
    double GetSlideDuration() const { return m_slideDuration; }
    void SetDurations(double zoom, double fade, double slide) {
        m_zoomDuration = zoom;
        m_fadeDuration = fade;
        m_slideDuration = slide;
    }
    float GetDimAlpha() const { return m_dimAlpha; }
    void SetDimAlpha(float alpha) { m_dimAlpha = alpha; }

    // Back to the state at construction (tests; a new surface): no root, an empty stack.
    void Reset();

  protected:
    ~UIManager() override = default;

  private:
    // The entry's background when the panel was on the stack (taken off it), else null.
    Ref<RenderableObject> RemoveEntry(RenderableObject* panel);
    void RunUITransition(RenderableObject* panel, int kind, float x, float y, bool show, Action* first,
                         Action* last, RenderableObject* background, bool block);
    // The animator of a kind, or null for one that animates nothing.
    Action* MakeAnimator(RenderableObject* panel, int kind, float x, float y, bool show, double duration);
    double DurationOf(int kind) const;

    Ref<RenderableObject> m_root;
    std::vector<ModalUIStackEntry> m_stack;
    double m_zoomDuration = 0.15f;  // the float 0.15 widened, as the toolkit has always had it
    double m_fadeDuration = 0.25;
    double m_slideDuration = 0.25;
    int32_t m_modalCount = 0;
    float m_dimAlpha = 0.35f;
    ShowUIHook m_hook;
};

}  // namespace GKro
}  // namespace tw
