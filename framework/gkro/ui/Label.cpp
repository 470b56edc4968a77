/*
 * Measures and draws text, either as one line or split into lines by the font. Wrapped text goes
 * through IFont3D::SplitLines, which reports lines to a listener: one listener counts them for
 * sizing, the other draws them. A label's size changes with its text only when SizeToText runs,
 * whereas GetHeightForWidth splits the current text afresh for the width it is given.
 */
#include "framework/gkro/ui/Label.h"

#include <algorithm>

#include "framework/gkro/render/G2DGraphics.h"
#include "framework/gkro/scene/SceneGlobals.h"
#include "framework/gkro/scene/Sprite.h"

namespace tw {
namespace GKro {

TW_DEFINE_CLASS(Label, Control, "tw::GKro::Label")

namespace {

const char kEllipsis[] = "...";

// Counts the lines of a split and keeps the widest.
class TextLineSpliterListenerForHeight : public ITextLineSpliterListener {
  public:
    int OnLine(const char*, int, int, float width, int) override {
        ++lines;
        widest = std::max(widest, width);
        return 0;
    }
    // Both totals start at zero and grow through the split, so each split needs a fresh listener.
    int lines = 0;
    float widest = 0;
};

// Draws each line of a split below the previous one, from its left edge or centred.
class TextLineSpliterListenerForRender : public ITextLineSpliterListener {
  public:
    TextLineSpliterListenerForRender(G2DGraphics* g, float x, float y, bool centre, float width,
                                     float lineHeight)
        : g_(g), x_(x), y_(y), centre_(centre), width_(width), lineHeight_(lineHeight) {}
    int OnLine(const char* text, int length, int index, float width, int) override {
        // An empty line draws nothing but keeps its index, so the lines after it stay at their
        // proper height.
        if (length < 1) return 0;
        float x = centre_ ? x_ + (width_ - width) * 0.5f : x_;
        g_->DrawText(text, length, x, y_ + float(index) * lineHeight_, AnchorLeft | AnchorTop);
        return 0;
    }

  private:
    G2DGraphics* g_;
    float x_, y_;
    bool centre_;
    float width_, lineHeight_;
};

}  // namespace

Label::Label() { m_flags &= ~kFlagAcceptsTouches; }

IFont3D* Label::ChosenFont() const { return m_font ? m_font.Get() : GetDefaultFont(); }

void Label::SizeToText() {
    IFont3D* font = ChosenFont();
    // Without any font the old size stays.
    if (!font) return;
    const int length = static_cast<int>(m_text.size());
    if (!(m_labelFlags & kWordWrap)) {
        float w = 0, h = 0;
        font->MeasureText(&w, &h, m_text.c_str(), length, false);
        SetSize(w, h);
        return;
    }
    TextLineSpliterListenerForHeight lines;
    font->SplitLines(m_text.c_str(), length, -1, &lines, 0, -1, kEllipsis);
    // Three lines of height 20, the widest 90, give a size of 90 by 60.
    SetSize(lines.widest, float(lines.lines) * font->GetLineHeight());
}

float Label::GetHeightForWidth(float width) {
    IFont3D* font = ChosenFont();
    // Zero here means no answer, in step with HasHeightForWidth, which is false without word wrap.
    if (!(m_labelFlags & kWordWrap) || !font) return 0;
    TextLineSpliterListenerForHeight lines;
    font->SplitLines(m_text.c_str(), static_cast<int>(m_text.size()), width, &lines, 0, -1, kEllipsis);
    return float(lines.lines) * font->GetLineHeight();
}

Size2 Label::GetPreferredSize() {
    if ((m_labelFlags & kWordWrap) && m_layout) return m_layout->GetPreferredSize();
    return {m_width, m_height};
}

Size2 Label::GetMinimumSize() {
    // An unwrapped label answers its current size as minimum, preferred and maximum alike, so
    // clamping between them pins it.
    if (!(m_labelFlags & kWordWrap)) return GetPreferredSize();
    return m_layout ? m_layout->GetMinimumSize() : Size2{0, 0};
}

Size2 Label::GetMaximumSize() {
    if (!(m_labelFlags & kWordWrap)) return GetPreferredSize();
    return m_layout ? m_layout->GetMaximumSize() : Size2{kUnboundedSize, kUnboundedSize};
}

void Label::DrawSelf(G2DGraphics* g) {
    // Set before the checks below, so the flag is on even when the label turns out hidden,
    // transparent or culled.
    m_flags |= kFlagDrawn;
    IFont3D* font = ChosenFont();
    float alpha = GetEffectiveAlpha(this);
    if (!font || !IsVisible() || !(alpha > 0)) return;
    Rect r = NodeBounds();
    const Matrix4x4& top = GetTopMatrix();
    // Only a label of its own font is culled; one drawn with the default font always draws.
    if (m_font && !IsRectVisible(top, r, 0)) return;
    g->SetFont(font);
    g->SetBlendFunc(GetSrcBlend(), GetDstBlend());
    g->SetMatrix(top);
    Color4 c = GetEffectiveColor(this);
    // The renderer takes premultiplied colours: the straight colours times their coverage.
    const float textAlpha = c.a * alpha;
    // A red of 1 with colour alpha 0.5 under an effective alpha of 0.5 is sent as red 0.25, alpha
    // 0.25.
    g->SetDrawColor(c.r * textAlpha, c.g * textAlpha, c.b * textAlpha, textAlpha);
    const Color4& e = m_effectColor;
    const float effectAlpha = e.a * alpha;
    g->SetEffectColor(e.r * effectAlpha, e.g * effectAlpha, e.b * effectAlpha, effectAlpha);
    const int length = static_cast<int>(m_text.size());
    if (!(m_labelFlags & kWordWrap)) {
        g->DrawText(m_text.c_str(), length, r.x0, r.y0, AnchorLeft | AnchorTop);
        return;
    }
    // Splitting at the label's present width gives the line count GetHeightForWidth finds for that
    // same width.
    TextLineSpliterListenerForRender lines(g, r.x0, r.y0, (m_labelFlags & kCentreLines) != 0, r.Width(),
                                           font->GetLineHeight());
    font->SplitLines(m_text.c_str(), length, r.Width(), &lines, 0, -1, kEllipsis);
}

}  // namespace GKro
}  // namespace tw
