// The colour markup of chat, the broadcast banner, the notice board and the VIP texts, parsed
// into the elements a rich text shows. Two marks, no escapes: "[\c" RRGGBB text "\]" is a coloured
// span, a newline outside a span breaks the line. Everything else is text. Other players' chat goes
// through here: any input is consumed in one forward pass, never read past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RichMarkupElement {
    enum class Kind { TEXT, LINE_BREAK };
    Kind kind = Kind::TEXT;
    int tag = 0;
    uint32_t colour = 0;  // 0xRRGGBB; a line break's plays no part
    std::string text;

    bool operator==(const RichMarkupElement& o) const {
        return kind == o.kind && tag == o.tag && colour == o.colour && text == o.text;
    }
};

// The elements of the markup in order, tags counting from 0; text outside spans has the default
// colour. A span whose six colour characters are not all letters or digits is dropped (its tag
// number with it); an open mark without a close mark after it, and a close mark without an open
// mark before it, are shown as they stand.
std::vector<RichMarkupElement> parseRichMarkup(std::string_view markup, uint32_t defaultColour);

// The colour of a hexadecimal colour string: 0xFFFFFFFF when it holds anything but ASCII letters and
// digits, else its leading hexadecimal digits as the C library's strtol reads them (0 for none).
uint32_t parseMarkupColour(std::string_view text);

constexpr uint32_t kInvalidMarkupColour = 0xFFFFFFFFu;
