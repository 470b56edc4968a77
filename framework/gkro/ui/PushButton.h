#pragma once

#include <string>

#include "framework/gkro/render/IFont3D.h"
#include "framework/gkro/ui/Control.h"

namespace tw {
namespace GKro {

// The toolkit's button: an icon and a title over a background chosen from three appearances
// (normal, pressed, checked), optionally a toggle that flips its checked state on each click.
class PushButton : public Control {
    TW_DECLARE_CLASS(PushButton)
  public:
    enum ButtonFlag : uint8_t {
        kToggle = 0x1,
        kIconPositionShift = 1,  // bits 1-2: an IconPosition
        kIconPositionMask = 0x6,
        kNoContentPadding = 0x8,  // the nine-patch's padding is not applied to the content
        kButtonFixedSize = 0x10,
    };

    // One look of the button; a null image falls back to the normal appearance's.
    struct Appearance {
        Ref<G2DImageBase> image;
        float scaleX = 1, scaleY = 1;
        float offsetX = 0, offsetY = 0;
        Color4 tint;
        Color4 textFactor;
    };

    PushButton();

    void DrawSelf(G2DGraphics* g) override;
    bool OnTouchEvent(const TouchEvent& view) override;
    void OnTouchCaptureLost() override { SetPressed(false); }
    void SetPressed(bool on) override;
    void SetAuxState(bool on) override;
    void SetDisabled(bool on) override;
    void SetChecked(bool on) override;
    Size2 GetMinimumSize() override;
    Size2 GetMaximumSize() override;
    Size2 GetPreferredSize() override;
    virtual void UpdateAppearance();

    void SetToggle(bool on);
    bool IsToggle() const { return (m_buttonFlags & kToggle) != 0; }
    void SetNormalAppearance(const Appearance& a);
    void SetPressedAppearance(const Appearance& a);
    void SetCheckedAppearance(const Appearance& a);
    const Appearance* GetCurrentAppearance() const { return m_current; }
    const Appearance& GetNormalAppearance() const { return m_normal; }
    const Appearance& GetPressedAppearance() const { return m_pressed; }
    const Appearance& GetCheckedAppearance() const { return m_checked; }

    G2DImageBase* GetIcon() const { return m_icon.Get(); }
    void SetIcon(G2DImageBase* icon) { m_icon = icon; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    IFont3D* GetFont() const { return m_font.Get(); }
    void SetFont(IFont3D* font) { m_font = font; }
    void SetTextColor(const Color4& c) { m_textColor = c; }
    void SetEffectColor(const Color4& c) { m_effectColor = c; }
    float GetSpacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    int GetIconPosition() const { return (m_buttonFlags & kIconPositionMask) >> kIconPositionShift; }
    void SetIconPosition(int position);
    void SetContentPaddingIgnored(bool on) { SetButtonFlags(kNoContentPadding, on); }
    void SetButtonFixedSize(bool on) { SetButtonFlags(kButtonFixedSize, on); }
    uint8_t GetButtonFlags() const { return m_buttonFlags; }

  protected:
    ~PushButton() override = default;

    void SetButtonFlags(uint8_t bits, bool on) {
        m_buttonFlags = static_cast<uint8_t>(on ? (m_buttonFlags | bits) : (m_buttonFlags & ~bits));
    }
    // The current appearance's image, else the normal one's.
    G2DImageBase* BackgroundImage() const;

    uint8_t m_buttonFlags = 0;
    float m_spacing = 4;
    const Appearance* m_current = nullptr;
    Appearance m_normal, m_pressed, m_checked;
    Ref<G2DImageBase> m_icon;
    std::string m_title;
    Ref<IFont3D> m_font;
    Color4 m_textColor;
    Color4 m_effectColor{0, 0, 0, 0};
};

}  // namespace GKro
}  // namespace tw
