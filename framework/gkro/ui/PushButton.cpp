/*
 * Draws a button in one of three looks and turns touches into clicks. The setters for state and
 * looks end in UpdateAppearance, which points m_current at one of the button's own Appearance
 * members; DrawSelf and BackgroundImage then read the look through that pointer. A touch sets the
 * pressed state, and its end releases the button, flips a toggle and clicks, in that order.
 */
#include "framework/gkro/ui/PushButton.h"

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/Sprite.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(PushButton, Control, "tw::GKro::PushButton")

namespace {

// Multiplies two colors channel by channel, alpha included, so a factor of all ones changes
// nothing.
Color4 Times(const Color4& a, const Color4& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

PushButton::PushButton() { SetControlFlags(kTouchEnabled, true); }

// Pressed wins over checked, and checked counts just for a toggle. The pointer refers to members,
// so it stays valid when a setter overwrites a look.
void PushButton::UpdateAppearance() {
    if (IsPressed())
        m_current = &m_pressed;
    else if (IsToggle() && IsChecked())
        m_current = &m_checked;
    else
        m_current = &m_normal;
}

void PushButton::SetPressed(bool on) {
    Control::SetPressed(on);
    // Forgets the finger, so that a later press does not follow an old touch id.
    if (!on) m_trackedTouch = 0;
    UpdateAppearance();
}
void PushButton::SetAuxState(bool on) {
    Control::SetAuxState(on);
    // The choice here does not depend on this state, but UpdateAppearance is virtual and an
    // override may use it.
    UpdateAppearance();
}
void PushButton::SetDisabled(bool on) {
    Control::SetDisabled(on);
    UpdateAppearance();
}
void PushButton::SetChecked(bool on) {
    Control::SetChecked(on);
    UpdateAppearance();
}
void PushButton::SetToggle(bool on) {
    SetButtonFlags(kToggle, on);
    UpdateAppearance();
}
void PushButton::SetNormalAppearance(const Appearance& a) {
    m_normal = a;
    UpdateAppearance();
}
void PushButton::SetPressedAppearance(const Appearance& a) {
    m_pressed = a;
    UpdateAppearance();
}
void PushButton::SetCheckedAppearance(const Appearance& a) {
    m_checked = a;
    UpdateAppearance();
}

// Stores the position in bits 1 and 2 and leaves the other flags as they are. Position 2 becomes
// 0x4, so flags 0x9 turn into 0xD; bits of the position above the lowest two are dropped, so 5 is
// stored as 1.
void PushButton::SetIconPosition(int position) {
    m_buttonFlags = static_cast<uint8_t>((m_buttonFlags & ~kIconPositionMask) |
                                         ((position << kIconPositionShift) & kIconPositionMask));
}

G2DImageBase* PushButton::BackgroundImage() const {
    if (m_current && m_current->image) return m_current->image.Get();
    return m_normal.image.Get();
}

bool PushButton::OnTouchEvent(const TouchEvent& view) {
    // Unlike a plain control the button takes every touch, touch-enabled or not.
    if (IsDisabled()) return true;
    // No pointer is left, so the press ends without a click.
    if (view.count <= 0) {
        ReleasePress();
        return true;
    }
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
        ReleasePress();
        if (IsToggle()) SetChecked(!IsChecked());
        // The click goes last, so whoever handles it finds the button released and a toggle
        // already in its new state.
        Click();
    }
    return true;
}

void PushButton::DrawSelf(G2DGraphics* g) {
    // Set before the early returns; the visibility test below then replaces it with its own
    // result.
    m_flags |= kFlagDrawn;
    if (!IsVisible() || !m_current) return;
    float alpha = GetEffectiveAlpha(this);
    if (!(alpha > 0)) return;
    const Appearance& look = *m_current;
    Matrix4x4 m = GetTopMatrix();
    if (look.scaleX != 1 || look.scaleY != 1) {
        for (int i = 0; i < 4; ++i) {
            // Scales the local x and y axes in a copy of the matrix and leaves its other elements
            // alone, so the button grows around its local origin, the reference point.
            m.m[i] *= look.scaleX;
            m.m[4 + i] *= look.scaleY;
        }
    }
    Point2 ref = GetRefPointPixels();
    // Local coordinates start at the reference point. A 100 by 40 button with reference point (50,
    // 20) and a look offset of (0, 2) covers (-50, -18) to (50, 22).
    Rect bounds(look.offsetX - ref.x, look.offsetY - ref.y, look.offsetX - ref.x + m_width,
                look.offsetY - ref.y + m_height);
    bool onScreen = IsRectVisible(m, bounds, 0);
    SetFlags(kFlagDrawn, onScreen);
    if (!onScreen) return;
    G2DImageBase* background = BackgroundImage();
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetMatrix(m);
    Color4 tint = Times(look.tint, GetEffectiveColor(this));
    g->SetTint(tint.r, tint.g, tint.b, tint.a);
    int orientation = static_cast<int>(m_flags & kFlagUserValueMask);
    DrawImageInRect(g, background, bounds, orientation, alpha, true);
    Rect content = bounds;
    // A nine-patch background brings its own padding; other images leave the content the whole
    // rectangle.
    auto* patch = DynamicCast<G2D9PatchImage>(background);
    if (patch && !(m_buttonFlags & kNoContentPadding)) {
        content = Rect(bounds.x0 + patch->padLeft, bounds.y0 + patch->padTop, bounds.x1 - patch->padRight,
                       bounds.y1 - patch->padBottom);
    }
    DrawIconAndText(g, m_font.Get(), m_title.c_str(), Times(m_textColor, look.textFactor),
                    Times(m_effectColor, look.textFactor), m_icon.Get(), content, m_spacing,
                    GetIconPosition(), orientation, alpha);
    // The tint is the renderer's state: later nodes must not inherit it.
    g->SetTint(1, 1, 1, 1);
}

Size2 PushButton::GetMinimumSize() {
    // The same size as minimum and maximum leaves a layout no room to stretch or shrink the
    // button.
    if (m_buttonFlags & kButtonFixedSize) return {m_width, m_height};
    return Control::GetMinimumSize();
}
Size2 PushButton::GetMaximumSize() {
    if (m_buttonFlags & kButtonFixedSize) return {m_width, m_height};
    return Control::GetMaximumSize();
}
// Measures icon and title, then adds a nine-patch's padding: content of 60 by 20 with 8 on each
// side asks for 76 by 36. With a plain image the image's own size is the answer and the content
// does not count.
Size2 PushButton::GetPreferredSize() {
    if (m_buttonFlags & kButtonFixedSize) return Control::GetPreferredSize();
    Size2 s = MeasureIconAndText(m_font.Get(), m_title.c_str(), m_icon.Get(), m_spacing, GetIconPosition());
    G2DImageBase* background = BackgroundImage();
    if ((m_buttonFlags & kNoContentPadding) || !background) return s;
    if (auto* patch = DynamicCast<G2D9PatchImage>(background))
        return {s.width + patch->padLeft + patch->padRight, s.height + patch->padTop + patch->padBottom};
    return {float(background->GetWidth()), float(background->GetHeight())};
}

}  // namespace GKro
}  // namespace tw
