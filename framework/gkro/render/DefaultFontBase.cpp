/*
 * Draws and measures text batch by batch for fonts that supply advances and glyph quads. DrawText
 * opens the drawer, turns each batch's advances into pen positions, passes those to
 * BuildGlyphQuads and closes the drawer at the final pen. MeasureText runs the same loop but only
 * adds up what GetAdvances returns, and SplitLines hands its work to SplitTextLines.
 */
#include "framework/gkro/render/DefaultFontBase.h"

#include <cstring>

#include "framework/gkro/render/GlyphProcessBuffer.h"
#include "framework/gkro/render/TextLinesSpliter.h"

namespace tw {

void DefaultFontBase::DrawText(IFontDraw3D* drawer, const char* text, int length, float x, float y,
                               bool vertical) {
    if (!drawer || !text) return;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    // Leaving before BeginGlyphs keeps the begin and end calls paired.
    if (length == 0) return;
    drawer->BeginGlyphs(x, y, colour_, effect_, effectX_, effectY_);
    GlyphProcessBuffer buffer(text, length);
    float advances[GlyphProcessBuffer::kBatch];
    float pens[2 * GlyphProcessBuffer::kBatch];
    // The pen runs on from one batch to the next. Horizontal text from x = 5 with advances 10, 12
    // and 8 gets pens 5, 15 and 27, and ends at 35.
    float pen = vertical ? y : x;
    while (buffer.Advance()) {
        GetAdvances(buffer.codePoints, advances, buffer.count, vertical);
        for (int i = 0; i < buffer.count; ++i) {
            pens[2 * i] = vertical ? x : pen;
            pens[2 * i + 1] = vertical ? pen : y;
            pen += advances[i];
        }
        BuildGlyphQuads(drawer, buffer.codePoints, pens, buffer.count, vertical);
    }
    drawer->EndGlyphs(vertical ? x : pen, vertical ? pen : y);
}

void DefaultFontBase::MeasureText(float* width, float* height, const char* text, int length, bool vertical) {
    GlyphProcessBuffer buffer(text, length);
    float advances[GlyphProcessBuffer::kBatch];
    // Summed in double so that long texts don't gather float rounding.
    double sum = 0;
    while (buffer.Advance()) sum += GetAdvances(buffer.codePoints, advances, buffer.count, vertical);
    // The size across the text is one line height, whatever the text holds.
    float along = static_cast<float>(sum), across = GetLineHeight();
    if (width) *width = vertical ? across : along;
    if (height) *height = vertical ? along : across;
}

void DefaultFontBase::SplitLines(const char* text, int length, float maxWidth,
                                 ITextLineSpliterListener* listener, int flags, int maxLines,
                                 const char* ellipsis) {
    SplitTextLines(this, text, length, maxWidth, listener, flags, maxLines, ellipsis);
}

}  // namespace tw
