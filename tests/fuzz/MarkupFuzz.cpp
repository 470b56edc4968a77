// The colour markup of chat, the broadcast banner and the notice board: other players write it.
//   input: the markup, whole
// The parse must end, read nothing past the input, and give elements that the input could hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Classes/ui/text/RichMarkup.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const auto elements = parseRichMarkup(markup, 0xFFFFFF);
    size_t textBytes = 0;
    int lastTag = -1;
    for (const RichMarkupElement& e : elements) {
        KRO_FUZZ_CHECK(e.tag > lastTag);
        lastTag = e.tag;
        KRO_FUZZ_CHECK(e.colour <= 0xFFFFFF);
        if (e.kind == RichMarkupElement::Kind::LINE_BREAK) {
            KRO_FUZZ_CHECK(e.text.empty());
            continue;
        }
        textBytes += e.text.size();
        KRO_FUZZ_CHECK(e.text.empty() || markup.find(e.text) != std::string_view::npos);
    }
    KRO_FUZZ_CHECK(textBytes <= size);
    KRO_FUZZ_CHECK(elements.size() <= 2 * size + 1);
    return 0;
}
