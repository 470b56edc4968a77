// Text helpers of Tools: formatting, replacement, the device id.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "Classes/data/RegexMatcher.h"
#include "Classes/data/Tools.h"

namespace {

// Built on first use from the default id, then shared by getUDID and setUDID.
std::string& udidSetting() {
    static std::string udid = Tools::kDefaultUDID;
    return udid;
}

// Cuts the text to size - 1 characters. A negative result from vsnprintf means a formatting error,
// so the buffer is not used then.
std::string formatV(size_t size, const char* format, va_list args) {
    if (size == 0 || !format) return std::string();
    char* buf = new (std::nothrow) char[size];
    if (!buf) return std::string();
    int n = std::vsnprintf(buf, size, format, args);
    std::string out = n < 0 ? std::string() : std::string(buf);
    delete[] buf;
    return out;
}

}  // namespace

const char* const Tools::kDefaultUDID = "rqor2686";

// The pointer refers to the shared setting, so a later setUDID can invalidate it; copy the text to
// keep it.
const char* Tools::getUDID() { return udidSetting().c_str(); }

void Tools::setUDID(const std::string& udid) { udidSetting() = udid; }

std::string Tools::getFormatString(unsigned size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatV(size, format, args);
    va_end(args);
    return out;
}

std::string Tools::getFormatString(const char* format, ...) {
    if (!format) return std::string();
    va_list args, again;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over the same arguments needs its own
    // copy.
    va_copy(again, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    // vsnprintf returns the full length without the terminator: 511 characters fit here, while 512
    // take the second pass with a buffer of 513.
    if (n >= 0 && n < static_cast<int>(sizeof small)) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        // longer than the old 512-byte buffer: the whole text, not a cut one
        out = formatV(static_cast<size_t>(n) + 1, format, again);
    }
    va_end(again);
    return out;
}

std::string Tools::replaceString(const char* text, const char* pattern, const char* replacement) {
    std::string in = text ? text : "";
    if (!pattern || !replacement) return in;
    RegexMatcher re;
    if (!re.compile(pattern, true)) return in;
    return re.replace(in, replacement, true);
}

std::string Tools::GBKToUTF(const std::string& text) { return text; }

// Scaling by n + 1 and then taking the remainder folds the top value onto 0: for n = 3 the integer
// part is normally 0 to 3, and 3 % 3 is 0 again.
int Tools::getRand(int n) {
    if (n == 0) return 0;
    float u = static_cast<float>(lrand48()) * (1.0f / 2147483648.0f);
    float v = (static_cast<float>(n) + 1.0f) * u + 0.0f;
    // the integer part, kept inside int for bounds near the int limits
    if (!(v > -2147483648.0f)) v = -2147483648.0f;
    // The replacement is the largest float below 2^31, because converting 2^31 itself to int is
    // undefined.
    if (!(v < 2147483648.0f)) v = 2147483520.0f;
    int whole = static_cast<int>(v);
    return whole % n;
}
