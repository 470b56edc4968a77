/*
 * Breaks text into lines and hands them one by one to a listener, which gets a pointer into the
 * caller's text, a byte length, a line index, a width and a kind. SplitTextLines decodes one code
 * point at a time and adds up advances from the font, remembering how many bytes at the end of the
 * line belong to an unfinished word so that it can move that word down. TextLinesSpliter is a
 * listener that copies what it receives and tracks the widest line.
 */
#include "framework/gkro/render/TextLinesSpliter.h"

#include <cstring>

#include "framework/gkro/render/GlyphProcessBuffer.h"

namespace tw {

namespace {

bool IsWordCodePoint(uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// U+00A0 counts as an ordinary space here, so a line may end at it too.
bool IsBreakSpace(uint32_t c) { return c == 0x20 || c == 0xA0; }

float AdvanceOf(IFont3D* font, uint32_t codePoint) {
    float advance = 0;
    font->GetAdvances(&codePoint, &advance, 1, false);
    return advance;
}

}  // namespace

// Sums in double over batches and narrows once at the end, which keeps rounding small on long
// text.
float MeasureAdvances(IFont3D* font, const char* text, int length) {
    GlyphProcessBuffer buffer(text, length);
    double sum = 0;
    float advances[GlyphProcessBuffer::kBatch];
    while (buffer.Advance()) sum += font->GetAdvances(buffer.codePoints, advances, buffer.count, false);
    return static_cast<float>(sum);
}

void SplitTextLines(IFont3D* font, const char* text, int length, float maxWidth,
                    ITextLineSpliterListener* listener, int flags, int maxLines, const char* ellipsis) {
    if (!font || !text || !listener) return;
    // A negative length means zero-terminated text. Empty text returns below without a single call
    // to the listener.
    if (length < 0) length = static_cast<int>(std::strlen(text));
    if (length == 0) return;
    float ellipsisWidth = 0;
    // Without the flag or the string the width stays 0, which switches off the ellipsis branch in
    // the loop.
    if ((flags & SplitUseEllipsis) && ellipsis) {
        float h = 0;
        font->MeasureText(&ellipsisWidth, &h, ellipsis, -1, false);
    }
    if (!(flags & SplitNoPrepare)) font->PrepareText(text, length);

    const char* const end = text + length;
    int index = 0;
    const char* line = text;  // the current line starts here
    // wordBytes is the length of the run of word characters that ends the current line; it is
    // never more than lineBytes.
    int lineBytes = 0, wordBytes = 0;
    float lineWidth = 0;
    bool full = false;  // a space was absorbed at the width limit: the next character breaks
    // Starts line `index + 1` at `start`; false when no more lines are allowed.
    auto nextLine = [&](const char* start) {
        ++index;
        line = start;
        lineBytes = wordBytes = 0;
        lineWidth = 0;
        full = false;
        if (maxLines >= 0 && index >= maxLines) {
            listener->OnLine(line, 0, index, 0, TextLineBroken);
            return false;
        }
        return true;
    };
    if (maxLines == 0) {
        listener->OnLine(line, 0, index, 0, TextLineBroken);
        return;
    }
    const char* at = text;
    while (at < end) {
        uint32_t c = 0;
        int used = DecodeGlyphCodePoint(at, static_cast<int>(end - at), &c);
        // Undecodable input ends the split: the line so far is reported and the rest of the text
        // is dropped.
        if (used <= 0) {
            listener->OnLine(line, lineBytes, index, lineWidth, TextLineBroken);
            return;
        }
        float advance = AdvanceOf(font, c);
        bool lastAllowed = maxLines > 0 && index == maxLines - 1;
        if (lastAllowed && ellipsisWidth > 0 && maxWidth > 0 &&
            lineWidth + advance + ellipsisWidth > maxWidth) {
            int restBytes = static_cast<int>(end - at);
            if (restBytes < 32) {
                float restWidth = MeasureAdvances(font, at, restBytes);
                if (lineWidth + restWidth <= maxWidth) {
                    listener->OnLine(line, lineBytes + restBytes, index, lineWidth + restWidth, TextLineLast);
                    return;
                }
            }
            // The reported width includes the ellipsis but the text does not, so the listener must
            // add it.
            listener->OnLine(line, lineBytes, index, lineWidth + ellipsisWidth, TextLineEllipsis);
            return;
        }
        if (c == '\n') {
            listener->OnLine(line, lineBytes, index, lineWidth, TextLineBroken);
            at += used;
            if (!nextLine(at)) return;
            continue;
        }
        // Requiring lineBytes > 0 puts at least one character on a line, so a character wider than
        // maxWidth cannot stall the loop.
        if (maxWidth > 0 && lineBytes > 0 && (full || lineWidth + advance > maxWidth)) {
            if (IsBreakSpace(c)) {
                // The space joins the line's bytes but not its width, so trailing spaces never
                // widen a line or start the next one.
                lineBytes += used;
                wordBytes = 0;
                full = true;
                at += used;
                continue;
            }
            // The unfinished word moves down unless it fills the whole line, which would leave an
            // empty line behind. If "l" overflows after "hello wor", lineBytes is 9 and wordBytes
            // 3, so "hello " is reported and "wor" starts the next line.
            if (IsWordCodePoint(c) && wordBytes > 0 && !(flags & SplitAnyCharacter) &&
                wordBytes < lineBytes) {
                int keep = lineBytes - wordBytes;
                const char* word = line + keep;
                int carried = wordBytes;
                listener->OnLine(line, keep, index, MeasureAdvances(font, line, keep), TextLineBroken);
                if (!nextLine(word)) return;
                lineBytes = carried;
                wordBytes = carried;
                lineWidth = MeasureAdvances(font, word, carried);
            } else {
                listener->OnLine(line, lineBytes, index, lineWidth, TextLineBroken);
                if (!nextLine(at)) return;
            }
        }
        // After a break the current character also lands here and joins the new line.
        lineBytes += used;
        lineWidth += advance;
        wordBytes = IsWordCodePoint(c) ? wordBytes + used : 0;
        at += used;
    }
    // Text that ends in a line feed gives an empty last line.
    listener->OnLine(line, lineBytes, index, lineWidth, TextLineLast);
}

// Copies the bytes, because the pointer refers to the caller's text. A negative length is stored
// as an empty line, and SplitTextLines ignores the return value.
int TextLinesSpliter::OnLine(const char* text, int length, int, float width, int kind) {
    lines_.push_back({std::string(text, static_cast<size_t>(length > 0 ? length : 0)), width, kind});
    if (width > maxWidth_) maxWidth_ = width;
    return 0;
}

}  // namespace tw
