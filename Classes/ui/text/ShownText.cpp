/*
 * Measures text in display columns and cuts it to a limit of columns and line breaks. Both public
 * methods walk the text through step, which decodes one UTF-8 character at a time and takes a
 * malformed byte as a character of its own, so any bytes can be measured.
 */
#include "Classes/ui/text/ShownText.h"

#include "framework/core/Utf8.h"

namespace {

bool isWide(unsigned c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD) ||
           tw::IsCJKCodepoint(c);
}

// The byte length and columns of the character at the start of `text` (never 0 bytes).
void step(std::string_view text, size_t* bytes, size_t* columns) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n > text.size()) n = 1;
    // The mask strips the length bits of the lead byte. For E4 B8 AD, n is 3 and the mask 0x0F
    // leaves 4; the two following bytes add six bits each and give 0x4E2D, which is wide.
    unsigned c = n == 1 ? lead : lead & (0x7Fu >> n);
    for (size_t i = 1; i < n; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {  // not a whole sequence: one byte stands alone
            n = 1;
            c = lead;
            break;
        }
        c = (c << 6) | (next & 0x3F);
    }
    *bytes = n;
    *columns = n > 1 && isWide(c) ? 2 : 1;
}

}  // namespace

size_t ShownText::columnsOf(std::string_view text) {
    size_t total = 0;
    while (!text.empty()) {
        size_t bytes = 0, columns = 0;
        step(text, &bytes, &columns);
        total += columns;
        text.remove_prefix(bytes);
    }
    return total;
}

std::string ShownText::cut(std::string_view text, size_t columns, size_t lineBreaks) {
    const size_t ellipsis = 1;
    size_t used = 0, kept = 0, keptAtRoom = 0, breaks = 0;
    bool roomMarked = false;
    for (std::string_view rest = text; !rest.empty();) {
        size_t bytes = 0, width = 0;
        step(rest, &bytes, &width);
        const bool isBreak = rest[0] == '\n';
        // Marks the last place where the ellipsis still fits, before it is known whether a cut is
        // needed. With 4 columns, "abcd" comes back whole, while "abcdef" is marked after "abc"
        // and becomes "abc…" once "e" passes the limit.
        if (!roomMarked && used + width + ellipsis > columns) {
            keptAtRoom = kept;  // where a cut ends, should the text turn out too wide
            roomMarked = true;
        }
        used += width;
        if (used > columns) return std::string(text.substr(0, keptAtRoom)) + kEllipsis;
        // The break itself was counted as one column and is left out, so the ellipsis fits in its
        // place.
        if (isBreak && ++breaks > lineBreaks) return std::string(text.substr(0, kept)) + kEllipsis;
        kept += bytes;
        rest.remove_prefix(bytes);
    }
    return std::string(text);
}
