// The engine's fixed-point conversions (%e %E %f %F %g %G and _dtoa) against the way they were
// first written: a C format built from the engine's flags, width and precision, handed to the C
// library and cut to 63 characters. Random formats and values from a fixed seed.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "framework/core/Printf.h"

namespace {

// The first writer of the engine's float conversions, kept as the reference.
std::string ReferenceFixed(double value, int width, int precision, int flags) {
    // Zero and negative widths and precisions pass through here and are dropped by the tests for
    // values above 0 below.
    if (width > 99) width = 99;
    if (precision > 99) precision = 99;
    std::string format = "%";
    if (flags & tw::PrintfSpace) format += ' ';
    if (flags & tw::PrintfPlus) format += '+';
    if (width > 0) {
        // Both padding flags may end up in the format; the C library then ignores the '0' and pads
        // on the right.
        if (flags & tw::PrintfLeft) format += '-';
        if (flags & tw::PrintfZeroPad) format += '0';
        format += std::to_string(width);
    }
    // Without a precision the C library writes six digits, so 2.5 with precision 0 becomes
    // "2.500000", not "2" or "3".
    if (precision > 0) format += "." + std::to_string(precision);
    format += "lf";
    char work[64];
    int n = std::snprintf(work, sizeof(work), format.c_str(), value);
    if (n < 0) return std::string();
    // snprintf returns the length the whole text would have had. For 1e300 that is 308, while the
    // buffer holds 63 characters and the terminator.
    if (n > 63) n = 63;
    return std::string(work, static_cast<size_t>(n));
}

int Engine(char* buf, int size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = tw::VSNPrintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

// Draws test values from the caller's generator, which it holds by reference and which must
// outlive it. Formats and values thus share one sequence, and with the fixed seed a given build
// repeats the same run.
class Values {
  public:
    explicit Values(std::mt19937_64& random) : m_random(random) {}

    double Next() {
        switch (Pick(6)) {
            case 0: {  // any bit pattern: every exponent, subnormals, NaNs of either sign
                const uint64_t bits = m_random();
                double d;
                std::memcpy(&d, &bits, sizeof(d));
                return d;
            }
            case 1:  // decimal values and the ties between them, where rounding shows
                // For example 267 plus a half, divided by 100, gives 2.675, a value whose nearest
                // double decides which way two digits round.
                return Sign() * (static_cast<double>(Pick(2000000)) + 0.5 * Pick(2)) /
                       std::pow(10.0, Pick(8));
            case 2:
                // The shift leaves 53 bits, as many as a double's significand holds, so the
                // conversion is exact. The scale then runs from 2^-110 to 2^9.
                return Sign() *
                       std::ldexp(static_cast<double>(m_random() >> 11), static_cast<int>(Pick(120)) - 110);
            case 3: {
                const double special[] = {0.0,    1.0,   0.5,           2.5,     0.125,    9.995, 0.005,
                                          1e-300, 1e300, DBL_MAX,       DBL_MIN, 5e-324,   1e15,  1e16,
                                          1e22,   1e23,  123456789.125, 0.1,     INFINITY, NAN,   2.675};
                // The sign also turns zero and infinity into their negative forms.
                return Sign() * special[Pick(sizeof(special) / sizeof(special[0]))];
            }
            case 4:
                return Sign() * std::uniform_real_distribution<double>(0, 1000)(m_random);
            default:
                return Sign() * std::uniform_real_distribution<double>(0, 1)(m_random) *
                       std::pow(10.0, Pick(40));
        }
    }

    // Returns 0 to n - 1; n must not be zero.
    uint64_t Pick(uint64_t n) { return m_random() % n; }

  private:
    double Sign() { return Pick(2) ? -1.0 : 1.0; }
    std::mt19937_64& m_random;
};

TEST(PrintfFixedPoint, RandomFormatsWriteWhatTheFirstWriterWrote) {
    std::mt19937_64 random(20240229);
    Values values(random);
    const char letters[] = "eEfFgG";
    const char flagChars[] = "-+ 0#";
    for (int i = 0; i < 40000; ++i) {
        // Flags in any order and repeated, then a width and a precision, written or taken by '*'.
        std::string format = "[%d]%";
        int flags = 0;
        bool minus = false, zero = false;
        for (uint64_t k = values.Pick(5); k > 0; --k) {
            const char c = flagChars[values.Pick(5)];
            format += c;
            if (c == '-') minus = true;
            if (c == '0') zero = true;
            if (c == '+') flags |= tw::PrintfPlus;
            if (c == ' ') flags |= tw::PrintfSpace;
        }
        // A '-' beats a '0' in whatever order they came, so "-0" and "0-" both mean left. A '#'
        // goes into the format but sets no flag here, because the text always has a decimal point
        // already.
        if (minus) flags |= tw::PrintfLeft;
        if (zero && !minus) flags |= tw::PrintfZeroPad;
        const int widthKind = static_cast<int>(values.Pick(4));  // none, digits, '*', '*' negative
        int width = 0;
        if (widthKind == 1) {
            // One time in four the range reaches 130, past the limit of 99 that the reference
            // applies.
            width = 1 + static_cast<int>(values.Pick(values.Pick(4) ? 30 : 130));
            format += std::to_string(width);
        } else if (widthKind >= 2) {
            // A negative '*' width runs from 0 to -19, and the reference pads nothing for it,
            // where C would take it as a '-' flag.
            width = static_cast<int>(values.Pick(widthKind == 2 ? 70 : 20)) * (widthKind == 2 ? 1 : -1);
            format += '*';
        }
        const int precisionKind = static_cast<int>(values.Pick(4));  // none, '.', digits, '*'
        int precision = 0;
        // A lone '.' leaves the precision at 0, which means the default of six digits.
        if (precisionKind == 1) format += '.';
        if (precisionKind == 2) {
            precision = static_cast<int>(values.Pick(values.Pick(4) ? 20 : 130));
            format += "." + std::to_string(precision);
        } else if (precisionKind == 3) {
            // Gives -5 to 34, so zero and negative arguments, which also mean six digits, come up
            // too.
            precision = static_cast<int>(values.Pick(40)) - 5;
            format += ".*";
        }
        // The value is passed as a plain double under either letter, so 'L' must not make the
        // engine read a long double.
        if (values.Pick(4) == 0) format += values.Pick(2) ? 'l' : 'L';
        format += letters[values.Pick(6)];
        // The %d before and the %s after the conversion would print wrongly if it took too many or
        // too few arguments.
        format += "[%s]";
        const double value = values.Next();
        const std::string expected = "[7]" + ReferenceFixed(value, width, precision, flags) + "[end]";

        char ours[160];
        int n;
        // Each '*' needs its own int argument, width before precision and both before the value,
        // so every mix of stars has its own call.
        if (widthKind >= 2 && precisionKind == 3) {
            n = Engine(ours, sizeof(ours), format.c_str(), 7, width, precision, value, "end");
        } else if (widthKind >= 2) {
            n = Engine(ours, sizeof(ours), format.c_str(), 7, width, value, "end");
        } else if (precisionKind == 3) {
            n = Engine(ours, sizeof(ours), format.c_str(), 7, precision, value, "end");
        } else {
            n = Engine(ours, sizeof(ours), format.c_str(), 7, value, "end");
        }
        char valueText[40];
        // The %a text shows the value exactly in hexadecimal, so a failing case can be reproduced.
        std::snprintf(valueText, sizeof(valueText), "%a", value);
        ASSERT_EQ(expected, ours) << "format \"" << format << "\" width " << width << " precision "
                                  << precision << " value " << valueText;
        ASSERT_EQ(static_cast<int>(expected.size()), n);
    }
}

// The writer itself takes any flag bits, both padding flags at once and a range it must not leave.
TEST(PrintfFixedPoint, WriterHonoursEveryFlagAndItsRange) {
    std::mt19937_64 random(77);
    Values values(random);
    for (int i = 0; i < 20000; ++i) {
        // The count-only bit is masked out because this first call has to store text.
        const int flags = static_cast<int>(values.Pick(256)) & ~tw::PrintfCountOnly;
        const int width = static_cast<int>(values.Pick(140)) - 10;
        const int precision = static_cast<int>(values.Pick(140)) - 10;
        const double value = values.Next();
        const std::string expected = ReferenceFixed(value, width, precision, flags);
        // At most 79, so the byte at buf[room] checked below lies inside the 100-byte buffer.
        const int room = static_cast<int>(values.Pick(80));
        char buf[100];
        std::memset(buf, '#', sizeof(buf));
        char* end = tw::_dtoa(buf, buf + room, value, width, precision, 10, flags);
        // The writer keeps what fits: with room for 10, a text of 63 characters is cut to its
        // first 10.
        const size_t stored = expected.size() < static_cast<size_t>(room) ? expected.size() : room;
        char valueText[40];
        std::snprintf(valueText, sizeof(valueText), "%a", value);
        SCOPED_TRACE(std::string("value ") + valueText + " width " + std::to_string(width) + " precision " +
                     std::to_string(precision) + " flags " + std::to_string(flags));
        ASSERT_EQ(expected.substr(0, stored), std::string(buf, end));
        ASSERT_EQ('#', buf[room]);
        // Counting gives the same length and stores nothing.
        std::memset(buf, '#', sizeof(buf));
        // The whole buffer is the range here, and the text has at most 63 characters, so the range
        // does not limit the length.
        end = tw::_dtoa(buf, buf + sizeof(buf), value, width, precision, 10, flags | tw::PrintfCountOnly);
        ASSERT_EQ(static_cast<ptrdiff_t>(expected.size()), end - buf);
        ASSERT_EQ('#', buf[0]);
    }
}

}  // namespace
