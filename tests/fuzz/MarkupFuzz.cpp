// The colour markup of chat, the broadcast banner and the notice board: other players write it.
//   input: the markup, whole
// The parse must end, read nothing past the input, and give elements that the input could hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Classes/ui/text/RichMarkup.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "markup fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const auto elements = parseRichMarkup(markup, 0xFFFFFF);
    size_t textBytes = 0;
    int lastTag = -1;
    for (const RichMarkupElement& e : elements) {
        check(e.tag > lastTag, "tags count upwards");
        lastTag = e.tag;
        check(e.colour <= 0xFFFFFF, "a colour is 24 bits");
        if (e.kind == RichMarkupElement::Kind::LINE_BREAK) {
            check(e.text.empty(), "a line break holds no text");
            continue;
        }
        textBytes += e.text.size();
        check(e.text.empty() || markup.find(e.text) != std::string_view::npos, "text comes from the input");
    }
    check(textBytes <= size, "no more text than the input");
    check(elements.size() <= 2 * size + 1, "at most two elements a byte");
    return 0;
}
