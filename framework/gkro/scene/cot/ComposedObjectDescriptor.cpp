/*
 * Splits a descriptor into an image name and one of three forms. The first ';' starts a template
 * text, which is handed to COTParser; without one, a '#' starts a strip whose count and duration
 * ReadStrip reads; with neither, the whole string is the name. Everything is gathered in a local
 * descriptor that is moved out only on success.
 */
#include "framework/gkro/scene/cot/ComposedObjectDescriptor.h"

#include <cstring>
#include <limits>
#include <utility>

#include "framework/gkro/scene/cot/COTParser.h"

namespace tw {
namespace GKro {

namespace {

// A number of the strip form: blanks (bytes up to 32) and bytes above 127 are skipped, one sign
// at most, then at least one digit; the digits end at the first non-digit. A magnitude beyond
// `cap` is kept as cap + 1, so that any number fits and the caller sees it is too big.
COTError ReadStripNumber(std::string_view part, int64_t cap, int64_t* out) {
    size_t i = 0;
    int sign = 0;
    for (;; ++i) {
        // Running out before a digit covers an empty part and a lone sign alike.
        if (i == part.size()) return COTError::Syntax;
        const unsigned char c = static_cast<unsigned char>(part[i]);
        if (c <= 32 || c > 127) continue;
        if (c == '+' || c == '-') {
            if (sign != 0) return COTError::Syntax;
            sign = c == '-' ? -1 : 1;
            continue;
        }
        if (c < '0' || c > '9') return COTError::Syntax;
        break;
    }
    int64_t magnitude = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (part[i] - '0');
        // Pinning at cap + 1 keeps the next multiplication small. With cap 65536, 700000 grows to
        // 70000, is pinned to 65537, and the last digit pins it there again.
        if (magnitude > cap) magnitude = cap + 1;
    }
    *out = sign < 0 ? -magnitude : magnitude;
    return COTError::None;
}

COTError ReadStrip(std::string_view afterHash, ComposedObjectDescriptor* d) {
    if (afterHash.empty()) return COTError::Syntax;
    const size_t comma = afterHash.find(',');
    int64_t count = 0;
    COTError e = ReadStripNumber(afterHash.substr(0, comma), kCOTMaxFrames, &count);
    if (e != COTError::None) return e;
    if (count > kCOTMaxFrames) return COTError::NumberOutOfRange;
    // Zero and negative counts become one frame, whereas a count above the bound has already been
    // refused.
    d->frameCount = count < 1 ? 1 : static_cast<int32_t>(count);
    // Without a comma the default duration stays; with one, a number must follow, so "6," is a
    // syntax error.
    if (comma != std::string_view::npos) {
        const int64_t cap = std::numeric_limits<int32_t>::max();
        int64_t duration = 0;
        e = ReadStripNumber(afterHash.substr(comma + 1), cap, &duration);
        if (e != COTError::None) return e;
        if (duration < 0 || duration > cap) return COTError::NumberOutOfRange;
        d->frameDurationMs = static_cast<float>(duration);
    }
    return COTError::None;
}

}  // namespace

COTError ReadComposedObjectDescriptor(std::string_view descriptor, ComposedObjectDescriptor* out) {
    if (descriptor.size() > kCOTMaxTextBytes) return COTError::TextTooLong;
    if (std::memchr(descriptor.data(), 0, descriptor.size()) != nullptr) return COTError::NulByte;

    ComposedObjectDescriptor d;
    const size_t semicolon = descriptor.find(';');
    const size_t hash = descriptor.find('#');
    // A ';' anywhere wins over an earlier '#', so "a#1.png;FRAME:2" names the image "a#1.png".
    const size_t nameEnd = semicolon != std::string_view::npos ? semicolon : hash;
    d.imageName.assign(descriptor.substr(0, nameEnd));
    if (d.imageName.empty()) return COTError::NoImageName;

    if (semicolon != std::string_view::npos) {
        d.form = ComposedObjectDescriptor::Form::Text;
        // The substring may be empty: "icon.png;" is the Text form with every default.
        COTParser parser(descriptor.substr(semicolon + 1));
        if (parser.Parse() != 1) return parser.Error();
        d.text = parser.Result();
    } else if (hash != std::string_view::npos) {
        d.form = ComposedObjectDescriptor::Form::Strip;
        const COTError e = ReadStrip(descriptor.substr(hash + 1), &d);
        if (e != COTError::None) return e;
    }
    *out = std::move(d);
    return COTError::None;
}

}  // namespace GKro
}  // namespace tw
