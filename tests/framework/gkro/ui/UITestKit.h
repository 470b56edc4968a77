#pragma once

// Stand-ins for control tests: an image of a given size that is neither a bitmap nor a
// nine-patch, a font with fixed metrics that notes where it is asked to draw, and a layout that
// answers set sizes and notes its geometry.

#include <string>
#include <vector>

#include "framework/core/Object.h"
#include "framework/gkro/render/DefaultFontBase.h"
#include "framework/gkro/render/G2DImage.h"
#include "framework/gkro/render/IFontDraw3D.h"
#include "framework/gkro/ui/Layoutable.h"

namespace tw {
namespace GKro {
namespace test {

class SizedImage : public G2DImageBase {
  public:
    SizedImage(int w, int h) : m_w(w), m_h(h) {}
    int GetWidth() const override { return m_w; }
    int GetHeight() const override { return m_h; }

  private:
    int m_w, m_h;
};

// Every character 6 wide, lines 10 high, ascent 8; drawing notes the text and its baseline start.
// Six units a character, ten a line; records what it is asked to draw.
class FixedFont : public DefaultFontBase {
  public:
    struct Drawn {
        std::string text;
        float x, y;
    };
    float GetAscent() override { return 8; }
    float GetDescent() override { return 2; }
    float GetLineHeight() override { return 10; }
    void BuildGlyphQuads(IFontDraw3D*, const uint32_t*, const float*, int, bool) override {}
    double GetAdvances(const uint32_t*, float*, int, bool) override { return 0; }
    void GetGlyphRects(const uint32_t*, RectF*, int, bool) override {}
    void PrepareCodePoints(const uint32_t*, int) override {}
    void PrepareText(const char*, int) override {}
    void SetScale(float, float) override {}
    void GetScale(float* x, float* y) override { *x = *y = 1; }
    void MeasureText(float* w, float* h, const char*, int length, bool) override {
        *w = 6.0f * length;
        *h = 10;
    }
    void DrawText(IFontDraw3D*, const char* text, int length, float x, float y, bool) override {
        drawn.push_back({std::string(text, size_t(length)), x, y});
    }
    std::vector<Drawn> drawn;
};

class FixedLayout : public Layoutable {
  public:
    Size2 GetMinimumSize() override { return {1, 2}; }
    Size2 GetMaximumSize() override { return {300, 400}; }
    Size2 GetPreferredSize() override { return {30, 40}; }
    bool HasHeightForWidth() override { return true; }
    float GetHeightForWidth(float w) override { return w * 2; }
    bool HasWidthForHeight() override { return true; }
    float GetWidthForHeight(float h) override { return h / 2; }
    void SetHost(Control* host) override { this->host = host; }
    Control* GetHost() const override { return host; }
    Control* host = nullptr;
};

}  // namespace test
}  // namespace GKro
}  // namespace tw
