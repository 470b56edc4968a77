/*
 * Turns touches into presses and clicks, draws the background and answers sizes and the content
 * rectangle for a node of the interface. A touch view goes through the enabled and disabled flags,
 * then either starts a press on a pointer that began or follows the tracked pointer until it ends,
 * is cancelled or disappears. The pressed flag and the tracked id carry this state from one view
 * to the next. Sizes and child placement are handed to the layout when there is one.
 */
#include "framework/gkro/ui/Control.h"

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/Sprite.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Control, RenderableObject, "tw::GKro::Control")
TW_DEFINE_CLASS(Panel, Control, "tw::GKro::Panel")

Control::Control() { m_flags = (m_flags & kFlagKeep) | kNodeFlags; }

// Explicit insets win over the nine-patch padding; with neither, the insets are zero.
Control::Insets Control::GetContentInsets() const {
    if (HasControlFlags(kExplicitInsets)) return m_insets;
    if (auto* patch = DynamicCast<G2D9PatchImage>(m_background.Get()))
        return {float(patch->padLeft), float(patch->padTop), float(patch->padRight), float(patch->padBottom)};
    return {};
}

Rect Control::GetLocalBounds() const {
    Rect r = NodeBounds();
    if (!HasControlFlags(kExplicitInsets)) {
        if (auto* patch = DynamicCast<G2D9PatchImage>(m_background.Get())) {
            // Padding is measured from the control's edges, bounds from the reference point: width
            // 100, padding 10 on both sides and a reference x of 50 give -40 to 40.
            Point2 ref = GetRefPointPixels();
            return Rect(patch->padLeft - ref.x, patch->padTop - ref.y, m_width - patch->padRight - ref.x,
                        m_height - patch->padBottom - ref.y);
        }
        return r;
    }
    return Rect(r.x0 + m_insets.left, r.y0 + m_insets.top, r.x1 - m_insets.right, r.y1 - m_insets.bottom);
}

void Control::DrawSelf(G2DGraphics* g) { DrawBackground(g); }

void Control::DrawBackground(G2DGraphics* g) {
    // Set before the early return, so an invisible or fully transparent control keeps the bit;
    // past that point it tells whether the rectangle is on screen.
    m_flags |= kFlagDrawn;
    float alpha = GetEffectiveAlpha(this);
    if (!IsVisible() || !(alpha > 0)) return;
    Rect r = NodeBounds();
    const Matrix4x4& top = GetTopMatrix();
    bool onScreen = IsRectVisible(top, r, 0);
    SetFlags(kFlagDrawn, onScreen);
    if (!onScreen) return;
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetMatrix(top);
    Color4 c = GetEffectiveColor(this);
    if (m_background) {
        g->SetTint(c.r, c.g, c.b, c.a);
        DrawImageInRect(g, m_background.Get(), r, static_cast<int>(m_flags & kFlagUserValueMask), alpha,
                        true);
        // The tint is state of the graphics object, so it is put back to white for whatever draws
        // next.
        g->SetTint(1, 1, 1, 1);
    } else if (m_backgroundColor.a > 0) {
        // The renderer takes premultiplied colours: the straight colour times its coverage.
        const Color4& b = m_backgroundColor;
        // Half-opaque (1, 0.5, 0) with a white effective colour and alpha 0.5 gives a = 0.25 and
        // the drawn colour (0.25, 0.125, 0, 0.25).
        const float a = b.a * c.a * alpha;
        g->SetDrawColor(b.r * c.r * a, b.g * c.g * a, b.b * c.b * a, a);
        g->FillRect(r.x0, r.y0, r.Width(), r.Height());
    }
}

const TouchPoint* Control::FindTracked(const TouchEvent& view) const {
    for (int i = 0; i < view.count && i < TouchEvent::kMaxPoints; ++i)
        if (view.points[i].id == m_trackedTouch) return &view.points[i];
    return nullptr;
}

bool Control::PressOnFirstBegan(const TouchEvent& view) {
    for (int i = 0; i < view.count && i < TouchEvent::kMaxPoints; ++i) {
        if (view.points[i].state != kTouchBegan) continue;
        SetPressed(true);
        if (HasControlFlags(kCapturesTouch)) SetTouchCapture(this);
        m_trackedTouch = view.points[i].id;
        return true;
    }
    return false;
}

// The tracked id stays as it was; OnTouchEvent consults it only while pressed, and the next press
// overwrites it.
void Control::ReleasePress() {
    SetPressed(false);
    if (HasControlFlags(kCapturesTouch)) ReleaseTouchCapture(this);
}

bool Control::OnTouchEvent(const TouchEvent& view) {
    if (!HasControlFlags(kTouchEnabled)) return false;
    // Answering true keeps the touch from counting as refused, though nothing is pressed.
    if (HasControlFlags(kDisabled)) return true;
    // A view without pointers ends the press without a click.
    if (view.count <= 0) {
        ReleasePress();
        return true;
    }
    // The touch counts as handled even if no pointer began in this view.
    if (!IsPressed()) {
        PressOnFirstBegan(view);
        return true;
    }
    const TouchPoint* p = FindTracked(view);
    if (!p) {
        ReleasePress();
    } else if (p->state == kTouchCancelled) {
        // The capture goes too: kept by a released control it would take every later touch.
        ReleasePress();
    } else if (p->state == kTouchEnded) {
        // Released before the click, so the callbacks find the control unpressed and its own
        // capture already given back.
        ReleasePress();
        Click();
    }
    return true;
}

void Control::Click() {
    // A callback may drop the last other reference to the control.
    Ref<Control> self(this);
    if (m_clickCallback) m_clickCallback(this);
    if (m_clickHandler) m_clickHandler(self);
    FireControlClick(this);
}

void Control::DoLayout() {
    if (m_layout) m_layout->SetGeometry(GetLocalBounds());
}

void Control::SetLayout(Layoutable* layout) {
    m_layout = layout;
    if (layout) layout->SetHost(this);
}

// Without a layout the control can shrink to nothing, grow without bound and prefers its present
// size.
Size2 Control::GetMinimumSize() { return m_layout ? m_layout->GetMinimumSize() : Size2{}; }
Size2 Control::GetMaximumSize() {
    return m_layout ? m_layout->GetMaximumSize() : Size2{kUnboundedSize, kUnboundedSize};
}
Size2 Control::GetPreferredSize() {
    return m_layout ? m_layout->GetPreferredSize() : Size2{m_width, m_height};
}
bool Control::HasHeightForWidth() { return m_layout && m_layout->HasHeightForWidth(); }
float Control::GetHeightForWidth(float width) { return m_layout ? m_layout->GetHeightForWidth(width) : 0; }
bool Control::HasWidthForHeight() { return m_layout && m_layout->HasWidthForHeight(); }
float Control::GetWidthForHeight(float height) { return m_layout ? m_layout->GetWidthForHeight(height) : 0; }

}  // namespace GKro
}  // namespace tw
