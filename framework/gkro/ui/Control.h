#pragma once

#include <cstdint>
#include <functional>

#include "framework/core/Callback.h"
#include "framework/core/Ref.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/scene/RenderableObject.h"
#include "framework/gkro/ui/Layoutable.h"

namespace tw {
namespace GKro {

// The base of the toolkit's user interface: a node that can be pressed and clicked, draws a
// background (an image or a colour), answers its sizes and lays out its children through an
// optional layout.
class Control : public RenderableObject {
    TW_DECLARE_CLASS(Control)
  public:
    enum ControlFlag : uint16_t {
        kPressed = 0x1,
        kAuxState = 0x2,
        kDisabled = 0x4,  // every touch is swallowed, nothing else happens
        kChecked = 0x8,
        kFixedSize = 0x10,
        kTouchEnabled = 0x20,     // without it the control refuses every touch
        kCapturesTouch = 0x40,    // holds the touch capture while pressed
        kModalRoot = 0x80,        // the root of a modal UI
        kExplicitInsets = 0x100,  // the content uses the insets field, not the nine-patch padding
        kContentContainer = 0x200,
    };
    // The node's flag word of a control (visible, touchable, blending one / one minus source
    // alpha and the scene graph's other defaults).
    static constexpr uint32_t kNodeFlags = 0x113FDB88u;

    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    using ClickCallback = Callback1<Control*>;
    using ClickHandler = std::function<void(const Ref<Control>&)>;

    Control();

    // ---- the scene graph's operations
    // The content rectangle.
    Rect GetLocalBounds() const override;
    void DrawSelf(G2DGraphics* g) override;
    bool OnTouchEvent(const TouchEvent& view) override;
    void DoLayout() override;
    bool IsModalRoot() const override { return HasControlFlags(kModalRoot); }
    void SetModalRoot(bool on) override { SetControlFlags(kModalRoot, on); }
    bool InterceptChildTouch() override { return HasControlFlags(kContentContainer); }
    TouchRole GetTouchRole() const override {
        return HasControlFlags(kContentContainer) ? TouchRole::ContentControl : TouchRole::Control;
    }

    // ---- the control's own
    virtual Insets GetContentInsets() const;
    virtual void SetPressed(bool on) { SetControlFlags(kPressed, on); }
    virtual void SetAuxState(bool on) { SetControlFlags(kAuxState, on); }
    virtual void SetDisabled(bool on) { SetControlFlags(kDisabled, on); }
    virtual void SetChecked(bool on) { SetControlFlags(kChecked, on); }
    virtual Size2 GetMinimumSize();
    virtual Size2 GetMaximumSize();
    virtual Size2 GetPreferredSize();
    virtual bool HasHeightForWidth();
    virtual float GetHeightForWidth(float width);
    virtual bool HasWidthForHeight();
    virtual float GetWidthForHeight(float height);
    virtual void DrawBackground(G2DGraphics* g);

    // Stores the layout (null allowed) and makes this control its host.
    void SetLayout(Layoutable* layout);
    Layoutable* GetLayout() const { return m_layout.Get(); }
    // The click callback, then the click handler, then the scene graph's control click.
    void Click();
    void SetCapturesTouch(bool on) { SetControlFlags(kCapturesTouch, on); }
    void SetTouchEnabled(bool on) { SetControlFlags(kTouchEnabled, on); }

    uint16_t GetControlFlags() const { return m_controlFlags; }
    bool HasControlFlags(uint16_t bits) const { return (m_controlFlags & bits) == bits; }
    bool IsPressed() const { return HasControlFlags(kPressed); }
    bool IsDisabled() const { return HasControlFlags(kDisabled); }
    bool IsChecked() const { return HasControlFlags(kChecked); }
    int64_t GetTrackedTouch() const { return m_trackedTouch; }

    void SetClickCallback(const ClickCallback& cb) { m_clickCallback = cb; }
    void SetClickHandler(ClickHandler handler) { m_clickHandler = std::move(handler); }
    G2DImageBase* GetBackgroundImage() const { return m_background.Get(); }
    void SetBackgroundImage(G2DImageBase* image) { m_background = image; }
    Color4 GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(float r, float g, float b, float a) { m_backgroundColor = {r, g, b, a}; }
    Insets GetInsets() const { return m_insets; }
    // Used for the content once the explicit-insets flag is set.
    void SetInsets(const Insets& insets) { m_insets = insets; }
    void SetExplicitInsets(bool on) { SetControlFlags(kExplicitInsets, on); }

  protected:
    ~Control() override = default;

    void SetControlFlags(uint16_t bits, bool on) {
        m_controlFlags = static_cast<uint16_t>(on ? (m_controlFlags | bits) : (m_controlFlags & ~bits));
    }
    // The scene graph's bounds: (−ax, −ay, w − ax, h − ay).
    Rect NodeBounds() const { return RenderableObject::GetLocalBounds(); }
    // Press on the first began pointer (taking the capture when asked); answers whether one began.
    bool PressOnFirstBegan(const TouchEvent& view);
    // Not pressed any more, and the capture given back when the control takes it.
    void ReleasePress();
    // The tracked pointer among the view's, or null.
    const TouchPoint* FindTracked(const TouchEvent& view) const;

    ClickCallback m_clickCallback;
    ClickHandler m_clickHandler;
    uint16_t m_controlFlags = 0;
    int64_t m_trackedTouch = 0;
    Ref<Layoutable> m_layout;
    Ref<G2DImageBase> m_background;
    Color4 m_backgroundColor{0, 0, 0, 0};
    Insets m_insets;
};

// A plain control with a class of its own: a container with a background, a layout and clicks.
class Panel : public Control {
    TW_DECLARE_CLASS(Panel)
  public:
    Panel() = default;

  protected:
    ~Panel() override = default;
};

}  // namespace GKro
}  // namespace tw
