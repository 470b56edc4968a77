#pragma once

#include <string>

#include "framework/core/Object.h"
#include "framework/gkro/render/IFont3D.h"
#include "framework/gkro/ui/Control.h"
#include "framework/gkro/ui/UIToolkit.h"

namespace tw {
namespace GKro {

// Text in the node's colour, on one line or wrapped to the label's width (each wrapped line
// optionally centred); drawn through its own font or, without one, the default font. It takes no
// touches, and keeps its size until SizeToText runs again.
class Label : public Control {
    TW_DECLARE_CLASS(Label)
  public:
    enum LabelFlags : uint8_t { kWordWrap = 0x01, kCentreLines = 0x02 };

    Label();

    // The size of the text: one line as the font measures it, or the wrapped lines' widest width
    // by their count of line heights.
    void SizeToText();

    void DrawSelf(G2DGraphics* g) override;
    bool HasHeightForWidth() override { return (m_labelFlags & kWordWrap) != 0; }
    float GetHeightForWidth(float width) override;
    Size2 GetMinimumSize() override;
    Size2 GetMaximumSize() override;
    Size2 GetPreferredSize() override;

    const std::string& GetText() const { return m_text; }
    void SetText(const char* text) { m_text = text ? text : ""; }
    IFont3D* GetFont() const { return m_font.Get(); }
    void SetFont(IFont3D* font) { m_font = font; }
    uint8_t GetLabelFlags() const { return m_labelFlags; }
    void SetLabelFlags(uint8_t flags) { m_labelFlags = flags; }
    const Color4& GetEffectColor() const { return m_effectColor; }
    void SetEffectColor(const Color4& c) { m_effectColor = c; }

  protected:
    ~Label() override = default;

    // The label's font, else the default one; null when there is neither.
    IFont3D* ChosenFont() const;

    std::string m_text;
    Ref<IFont3D> m_font;
    uint8_t m_labelFlags = 0;
    Color4 m_effectColor{0, 0, 0, 0};
};

}  // namespace GKro
}  // namespace tw
