#pragma once

#include <string>
#include <vector>

#include "framework/gkro/render/IFont3D.h"

namespace tw {

// The one line splitter of every font (IFont3D::SplitLines): word wrapping at maxWidth, line
// feeds, and the ellipsis on the last allowed line. Lines never end inside a character.
void SplitTextLines(IFont3D* font, const char* text, int length, float maxWidth,
                    ITextLineSpliterListener* listener, int flags, int maxLines, const char* ellipsis);

// Width of the text's one line by the font's advances (no preparing).
float MeasureAdvances(IFont3D* font, const char* text, int length);

// A listener that keeps the lines and the widest width.
class TextLinesSpliter : public ITextLineSpliterListener {
  public:
    struct Line {
        std::string text;
        float width;
        int kind;
    };

    int OnLine(const char* text, int length, int index, float width, int kind) override;

    const std::vector<Line>& Lines() const { return lines_; }
    float MaxWidth() const { return maxWidth_; }
    void Clear() {
        lines_.clear();
        maxWidth_ = 0;
    }

  private:
    std::vector<Line> lines_;
    float maxWidth_ = 0;
};

}  // namespace tw
