/*
 * Expands printf-style text from a list of typed arguments instead of C varargs. Each % field is
 * parsed by hand into a spec, matched by kind with the next argument, and only then printed by
 * append() through snprintf. A field that does not fit stays in the output as written, so a wrong
 * text cannot make snprintf read an argument that was not passed.
 */
#include "Classes/data/TextFormatter.h"

#include <cstdio>
#include <cstring>

namespace {

const int kMaxWidth = 4096;  // wider fields are not honoured (a table cannot ask for huge texts)

// snprintf returns the full length even when it cuts the text, so a result of 128 or more is
// printed again into a buffer of n + 1 bytes, the last for the ending zero.
template <class V>
void append(std::string& out, const std::string& spec, V value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) return;
    if (n < static_cast<int>(sizeof small)) {
        out.append(small, n);
        return;
    }
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&buf[0], buf.size(), spec.c_str(), value);
    out.append(buf.data(), n);
}

}  // namespace

std::string TextFormatter::format(const std::string& fmt, const std::vector<Arg>& args) {
    std::string out;
    size_t next = 0;
    size_t i = 0;
    const size_t len = fmt.size();
    while (i < len) {
        char ch = fmt[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        if (i + 1 < len && fmt[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        size_t start = i++;
        std::string spec = "%";
        while (i < len && std::strchr("-+ #0", fmt[i]) && fmt[i] != '\0') spec += fmt[i++];
        bool fits = true;
        int width = 0;
        while (i < len && fmt[i] >= '0' && fmt[i] <= '9') {
            width = width * 10 + (fmt[i] - '0');
            // Clamping at each digit keeps width from overflowing on a long run of digits; fits
            // stays false, so the field is not printed.
            if (width > kMaxWidth) fits = false, width = kMaxWidth;
            spec += fmt[i++];
        }
        if (i < len && fmt[i] == '.') {
            spec += fmt[i++];
            int prec = 0;
            while (i < len && fmt[i] >= '0' && fmt[i] <= '9') {
                prec = prec * 10 + (fmt[i] - '0');
                if (prec > kMaxWidth) fits = false, prec = kMaxWidth;
                spec += fmt[i++];
            }
        }
        std::string lenMod;
        while (i < len && std::strchr("hlLqjzt", fmt[i]) && fmt[i] != '\0') lenMod += fmt[i++];
        // plain and h/hh conversions see a 32-bit int, as the C library would; wider ones 64 bits
        bool wide = !lenMod.empty() && lenMod[0] != 'h';
        // The text ended inside a field, as in "50%": everything from its % on is copied
        // unchanged.
        if (i >= len) {
            out.append(fmt, start, std::string::npos);
            break;
        }
        char conv = fmt[i++];
        bool isInt = conv && std::strchr("diouxXc", conv);
        bool isStr = conv == 's';
        // next moves only on a match: "%s %d" with the single integer 5 gives "%s 5".
        if (fits && next < args.size() &&
            ((isInt && args[next].kind == Arg::Int) || (isStr && args[next].kind == Arg::Str))) {
            const Arg& a = args[next++];
            if (isStr) {
                append(out, spec + 's', a.s.c_str());
            } else if (conv == 'c') {
                append(out, spec + 'c', static_cast<int>(static_cast<unsigned char>(a.i)));
            } else if (wide && (conv == 'd' || conv == 'i')) {
                // The text's own length letters are replaced by ll to match the 64-bit value
                // passed, so %ld is printed as %lld.
                append(out, spec + "ll" + conv, a.i);
            } else if (wide) {
                append(out, spec + "ll" + conv, static_cast<unsigned long long>(a.i));
            } else if (conv == 'd' || conv == 'i') {
                append(out, spec + lenMod + conv, static_cast<int>(a.i));
            } else {
                append(out, spec + lenMod + conv, static_cast<unsigned>(a.i));
            }
        } else {
            out.append(fmt, start, i - start);  // no fitting argument: keep the text as written
        }
    }
    return out;
}
