/*
 * Checks the framework's printf engine, mostly through VSNPrintf and in places through the integer
 * and float writers beneath it. The main test runs a table of rows, each holding a format, one
 * typed argument and either a fixed text or a null that means "same as the C library's snprintf".
 * A generated sweep adds thousands of rows where the two agree. Every row is also run without a
 * buffer, and the count must match. The other tests cover pointers, size limits, '*' arguments, %n
 * and the cap on float text.
 */
#include "framework/core/Printf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Calls the engine without the compiler's format checks, so that invalid formats can be tried.
int Engine(char* buf, int size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = tw::VSNPrintf(buf, size, fmt, ap);
    va_end(ap);
    return n;
}

// Names the C type to pass. A variadic call reads its argument by the type the conversion implies,
// so a row whose kind does not fit its format would read the wrong bytes.
enum class Arg { None, Int, Long, LongLong, Double, Text, Pointer, Wide };

// Call passes just the slot that the kind selects, from i, d or p, and ignores the others.
struct Case {
    const char* fmt;
    Arg kind;
    long long i;
    double d;
    const void* p;
    const char* expected;  // null: must equal the C library's snprintf
    int result;            // expected result when `expected` is set (-1: invalid format)
};

Case I(const char* f, int v, const char* e = nullptr) {
    // A successful call returns the length of its text, so the expected result comes from the
    // expected string. Without one, the 0 is never looked at.
    return {f, Arg::Int, v, 0, nullptr, e, e ? int(std::strlen(e)) : 0};
}
Case L(const char* f, long v, const char* e = nullptr) {
    return {f, Arg::Long, v, 0, nullptr, e, e ? int(std::strlen(e)) : 0};
}
Case LL(const char* f, long long v) { return {f, Arg::LongLong, v, 0, nullptr, nullptr, 0}; }
Case D(const char* f, double v, const char* e = nullptr) {
    return {f, Arg::Double, 0, v, nullptr, e, e ? int(std::strlen(e)) : 0};
}
Case S(const char* f, const char* v, const char* e = nullptr) {
    return {f, Arg::Text, 0, 0, v, e, e ? int(std::strlen(e)) : 0};
}
Case W(const char* f, const wchar_t* v, const char* e) {
    // Wide rows carry a fixed text in UTF-8, because what the C library writes for them depends on
    // the locale.
    return {f, Arg::Wide, 0, 0, v, e, int(std::strlen(e))};
}
Case N(const char* f, const char* e) { return {f, Arg::None, 0, 0, nullptr, e, e ? int(std::strlen(e)) : 0}; }
// `before` is what was written up to the bad conversion.
Case Bad(const char* f, const char* before = "", Arg kind = Arg::Int) {
    // Both i and d are 1, so a valid conversion ahead of the bad one has something to print:
    // "%ld%" writes "1" and then fails.
    return {f, kind, 1, 1, nullptr, before, -1};
}

// The kind is known only at run time but the argument type must be fixed at compile time, so each
// branch instantiates the callable with its own type.
template <class F>
int Call(F f, const Case& c) {
    switch (c.kind) {
        case Arg::None:
            return f(c.fmt, 0);  // an unused argument keeps the format checks quiet
        case Arg::Int:
            return f(c.fmt, static_cast<int>(c.i));
        case Arg::Long:
            return f(c.fmt, static_cast<long>(c.i));
        case Arg::LongLong:
            return f(c.fmt, c.i);
        case Arg::Double:
            return f(c.fmt, c.d);
        case Arg::Text:
            return f(c.fmt, static_cast<const char*>(c.p));
        case Arg::Pointer:
            return f(c.fmt, c.p);
        case Arg::Wide:
            return f(c.fmt, static_cast<const wchar_t*>(c.p));
    }
    // No enumerator leads here; -2 also differs from the engine's -1 for an invalid format.
    return -2;
}

// Rows where the engine must agree with the C library, generated over flags, widths and
// precisions: floats with every flag (precision above 0), integers with zero padding.
void AddAgreeingSweep(std::vector<Case>& cases, std::deque<std::string>& formats) {
    // A row keeps only a pointer to its format. A deque does not move its elements when it grows
    // at the end, so earlier pointers stay valid; in a vector, short strings would move and leave
    // them dangling.
    const auto add = [&](std::string f, Case c) {
        formats.push_back(std::move(f));
        c.fmt = formats.back().c_str();
        cases.push_back(c);
    };
    const char* floatFlags[] = {"",   "-",  "+",  " ",  "0",  "#",   "+0",   " 0",
                                "-+", "- ", "+ ", "-0", "0-", "#+0", "-+ #0"};
    const double floats[] = {0.0,         -0.0,      1.5,      -2.675,    0.125, 1e10,
                             -123.456789, 9.9999999, INFINITY, -INFINITY, NAN};
    for (const char* flags : floatFlags) {
        for (int width : {0, 1, 6, 12, 24}) {
            for (int precision : {1, 2, 6, 10, 17}) {
                // Width 0 stands for no width at all. Writing the digit would add a '0' flag to
                // the format instead.
                std::string f = std::string("%") + flags + (width ? std::to_string(width) : "") + "." +
                                std::to_string(precision);
                for (const char* conv : {"f", "F"}) {
                    for (double v : floats) {
                        if (*conv == 'F' && !std::isfinite(v)) continue;  // the engine writes lower case
                        add(f + conv, D("", v));
                    }
                }
            }
        }
    }
    // No '-' here: the engine puts padding in front of the digits for it, the reverse of C, so
    // those rows have fixed texts in the main table.
    const char* signedFlags[] = {"", "0", "+0", " 0", "0+", "+", " "};
    const long long ints[] = {0, 1, -1, 42, -42, INT_MAX, INT_MIN};
    const long long longLongs[] = {0, 7, -7, LLONG_MAX, LLONG_MIN};
    // long's own limits: a long long limit cut to a 32-bit long is -1 or 0.
    const long longs[] = {0, 7, -7, LONG_MAX, LONG_MIN};
    for (const char* flags : signedFlags) {
        const bool zero = std::strchr(flags, '0') != nullptr;
        for (int width : {0, 1, 5, 12, 25}) {
            if (width > 0 && !zero) continue;  // a plain width pads after the digits
            const std::string f = std::string("%") + flags + (width ? std::to_string(width) : "");
            for (long long v : ints) {
                if (v == 0 && std::strchr(flags, '+')) continue;  // %+d of 0 is "0" here
                // The builder's empty format is a placeholder that add replaces.
                add(f + "d", I("", static_cast<int>(v)));
            }
            for (long long v : longLongs) {
                if (v == 0 && std::strchr(flags, '+')) continue;
                add(f + "lld", LL("", v));
            }
            for (long v : longs) {
                if (v == 0 && std::strchr(flags, '+')) continue;
                add(f + "ld", L("", v));
            }
        }
    }
    const char* unsignedFlags[] = {"", "0", "#0", "#"};
    // Each value is tried as int, long long and long, so -1 in hex is eight f's in a 32-bit int
    // and sixteen in a long long.
    const long long bits[] = {0, 1, 8, 255, 0xBEEF, -1, INT_MIN};
    for (const char* flags : unsignedFlags) {
        const bool zero = std::strchr(flags, '0') != nullptr;
        const bool alternate = std::strchr(flags, '#') != nullptr;
        for (int width : {0, 1, 8, 12, 30}) {
            if (width > 0 && !zero) continue;
            const std::string f = std::string("%") + flags + (width ? std::to_string(width) : "");
            for (const char* conv : {"u", "o", "x", "X"}) {
                for (long long v : bits) {
                    if (alternate && v == 0 && (*conv == 'x' || *conv == 'X')) continue;  // "0x0" here
                    add(f + conv, I("", static_cast<int>(v)));
                    add(f + "ll" + conv, LL("", v));
                    add(f + "l" + conv, L("", static_cast<long>(v)));
                }
            }
        }
    }
}

TEST(VSNPrintf, MatchesTheCLibraryOrItsOwnRules) {
    std::vector<Case> cases = {
        // Rows where the engine and the C library agree.
        I("%d", 0),
        I("%d", 42),
        I("%d", -42),
        I("%d", INT_MAX),
        I("%d", INT_MIN),
        I("%i", -7),
        I("%05d", 42),
        I("%05d", -42),
        I("%012d", INT_MIN),
        I("%+05d", 42),
        I("% 05d", 42),
        I("%0d", 0),
        I("%+d", 5),
        I("%+d", -5),
        I("% d", 5),
        I("% d", -5),
        I("%u", -1),
        I("%u", 7),
        I("%x", -1),
        I("%X", 0xBEEF),
        I("%08x", 0xBEEF),
        I("%08X", 0xBEEF),
        I("%o", 8),
        I("%08o", 511),
        I("%#o", 8),
        I("%#x", 255),
        I("%#X", 255),
        I("%#010x", 255),
        I("%c", 'x'),
        I("%c", 0x1E9),
        I("%%", 0),
        I("a%%b%dc", 3),
        L("%ld", LONG_MIN),
        L("%ld", LONG_MAX),
        L("%lu", -1L),
        L("%lx", -1L),
        L("%020ld", -5),
        LL("%lld", LLONG_MIN),
        LL("%lld", LLONG_MAX),
        LL("%lld", -1),
        LL("%llu", -1),
        LL("%llx", -1),
        LL("%llX", 0x123456789ABCDEFLL),
        LL("%llo", -1),
        LL("%025lld", LLONG_MIN),
        LL("%+lld", 1),
        S("%s", "abc"),
        S("<%s>", ""),
        S("%0s", "xy"),
        D("%f", 3.14159),
        D("%f", -0.0),
        D("%f", 1e20),
        D("%F", 2.5),
        D("%.1f", 0.05),
        D("%.2f", 2.675),
        D("%.2f", -1.005),
        D("%.10f", 1.0 / 3),
        D("%.3f", 1e-9),
        D("%10.3f", 3.14159),
        D("%-10.3f", 3.14159),
        D("%010.3f", -3.14159),
        D("%+.3f", 3.14159),
        D("%+.3f", -3.14159),
        D("% .3f", 3.14159),
        D("% 10.2f", 1.5),
        D("%+010.2f", 1.5),
        D("%-+12.4f", -2.25),
        D("%#.2f", 1.0),
        D("%12f", 1.0),
        D("%.15f", 0.1),
        D("%f", INFINITY),
        D("%f", -INFINITY),
        D("%f", NAN),
        D("%8.1f", -INFINITY),
        D("%.5f", DBL_MIN),
        D("%.3f", 123456789.0),

        // Rows where the engine has its own rules.
        I("%5d", 42, "42   "),
        I("%-5d", 42, "   42"),
        I("%-5d", -42, "-  42"),
        I("%5d", -42, "-42  "),
        I("%+d", 0, "0"),
        I("% u", 7, " 7"),
        I("%#x", 0, "0x0"),
        I("%#o", 0, "0"),
        I("%.3d", 5, "5"),
        I("%5c", 'x', "x"),
        I("%hd", 70000, "70000"),
        I("%2d", 12345, "12345"),
        S("%3s", "abcdef", "abc"),
        S("%-5s", "ab", "   ab"),
        S("%5s", "ab", "ab   "),
        S("%.1s", "abc", "abc"),
        S("%s", nullptr, ""),
        S("%5s", nullptr, ""),
        D("%e", 1.5, "1.500000"),
        D("%E", 1e10, "10000000000.000000"),
        D("%g", 0.1, "0.100000"),
        D("%G", 2.0, "2.000000"),
        D("%.0f", 2.5, "2.500000"),
        D("%.0e", 2.5, "2.500000"),
        D("%Lf", 1.0, "1.000000"),
        D("%F", INFINITY, "inf"),
        D("%#.0f", 3.0, "3.000000"),
        W("%ls", L"\u00e9\u4e2d", "\xC3\xA9\xE4\xB8\xAD"),
        W("%S", L"\U0001F600", "\xF0\x9F\x98\x80"),
        W("%3S", L"a\u4e2d", "a\xE4\xB8"),
        W("%-4S", L"\u00e9", "  \xC3\xA9"),
        W("%4S", L"\u00e9", "\xC3\xA9  "),
        W("%S", nullptr, ""),
        N("100%%", "100%"),
        N("", ""),

        // Invalid formats.
        Bad("%q"),
        Bad("abc%", "abc"),
        Bad("%5-d"),
        Bad("%5+d"),
        Bad("%zu"),
        Bad("%jd"),
        Bad("%k%d"),
        Bad("%ld%", "1", Arg::Long),
        Bad("x%.2q", "x"),
    };
    // Owns the text of the generated formats, so it has to live until the loop below is done.
    std::deque<std::string> formats;
    AddAgreeingSweep(cases, formats);
    // Shows that the sweep's filters did not drop its rows; the floats alone give 15 flag sets x 5
    // widths x 5 precisions x 19 value and letter pairs = 7125.
    ASSERT_GT(cases.size(), 3000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("format \"") + c.fmt + "\"");
        char ours[256];
        // The '#' fill makes a missing terminator show up in the string comparison.
        std::memset(ours, '#', sizeof(ours));
        const int n = Call([&](const char* f, auto... a) { return Engine(ours, sizeof(ours), f, a...); }, c);
        if (c.expected == nullptr) {
            char ref[256];
            const int m =
                Call([&](const char* f, auto... a) { return std::snprintf(ref, sizeof(ref), f, a...); }, c);
            EXPECT_EQ(m, n);
            EXPECT_STREQ(ref, ours);
        } else {
            EXPECT_EQ(c.result, n);
            EXPECT_STREQ(c.expected, ours);
        }
        // Count mode agrees with write mode.
        EXPECT_EQ(n, Call([&](const char* f, auto... a) { return Engine(nullptr, -1, f, a...); }, c));
    }
}

TEST(VSNPrintf, PointersPrintTheirFullWidth) {
    int x = 0;
    char buf[64], ref[64];
    // "0x" plus two digits per byte, which is 18 characters where pointers have 8 bytes.
    EXPECT_EQ(2 + 2 * int(sizeof(void*)), Engine(buf, sizeof(buf), "%p", static_cast<void*>(&x)));
    // The reference text is built from the address because the C library's own %p differs between
    // platforms.
    std::snprintf(ref, sizeof(ref), "0x%0*llx", 2 * int(sizeof(void*)),
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&x)));
    EXPECT_STREQ(ref, buf);
    // The engine's own width and flags win over the caller's.
    Engine(buf, sizeof(buf), "[%-3p]", static_cast<void*>(nullptr));
    // A null pointer still gets all its zeros, and the "-3" in the format changes nothing.
    EXPECT_EQ(std::string("[0x") + std::string(2 * sizeof(void*), '0') + "]", buf);
    // A pointer argument in the middle does not shift the arguments after it.
    Engine(buf, sizeof(buf), "%p|%d", static_cast<void*>(&x), 7);
    EXPECT_STREQ("|7", std::strchr(buf, '|'));
}

TEST(VSNPrintf, BoundsAndModes) {
    char buf[16];
    std::memset(buf, '#', sizeof(buf));
    // The result is the number of characters kept, 4, not the full length of 6 that snprintf would
    // return.
    EXPECT_EQ(4, Engine(buf, 4, "abcdef"));
    EXPECT_EQ("abcd##", std::string(buf, 6));  // no terminator when the output fills the size

    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(3, Engine(buf, 10, "abc"));
    // The explicit length brings the NUL into the comparison, along with the byte after it, which
    // must stay untouched.
    EXPECT_EQ(std::string("abc\0#", 5), std::string(buf, 5));

    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(3, Engine(buf, 3, "%d", 123456));  // a cut inside a number writes nothing past it
    EXPECT_EQ("123#", std::string(buf, 4));
    EXPECT_EQ(5, Engine(buf, 5, "%f", 1.0));
    EXPECT_EQ("1.000", std::string(buf, 5));
    EXPECT_EQ(2, Engine(buf, 2, "%s", "xyz"));

    std::memset(buf, '#', sizeof(buf));
    // With size 0 not even a terminator is stored. A null format also gives 0, not the -1 of an
    // invalid one.
    EXPECT_EQ(0, Engine(buf, 0, "abc"));
    EXPECT_EQ('#', buf[0]);
    EXPECT_EQ(0, Engine(buf, 8, nullptr));

    // Size -1 means no limit, so the null buffer only gets counted: one character for %c and two
    // for %s.
    EXPECT_EQ(3, Engine(nullptr, -1, "%c%s", 'x', "yz"));
    EXPECT_EQ(2, Engine(nullptr, 2, "%c%s", 'x', "yz"));  // counting honours the size too

    // An invalid conversion stores a NUL where it stopped.
    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(-1, Engine(buf, sizeof(buf), "ab%qcd"));
    EXPECT_EQ(std::string("ab\0#", 4), std::string(buf, 4));
    std::memset(buf, '#', sizeof(buf));
    EXPECT_EQ(-1, Engine(buf, 2, "ab%"));  // full: nothing stored past the size
    // The two letters fill the size, so the NUL for the failed conversion has no room and the
    // third byte keeps its '#'.
    EXPECT_EQ("ab#", std::string(buf, 3));

    char big[300];
    // A width of 299 leaves exactly one byte of the array for the terminator, and the digit comes
    // first because padding follows it.
    EXPECT_EQ(int(sizeof(big)) - 1, tw::SPrintf(big, "%299d", 1));
    EXPECT_EQ('1', big[0]);
}

TEST(VSNPrintf, StarTakesWidthAndPrecisionArguments) {
    char buf[64], ref[64];
    // Each star takes an int ahead of the value it belongs to: 6 then -42 gives "-00042", and 9, 2
    // then 2.5 gives 2.50 behind five spaces.
    Engine(buf, sizeof(buf), "%0*d|%.*f|%*.*f", 6, -42, 3, 3.14159, 9, 2, 2.5);
    std::snprintf(ref, sizeof(ref), "%0*d|%.*f|%*.*f", 6, -42, 3, 3.14159, 9, 2, 2.5);
    EXPECT_STREQ(ref, buf);
    // An argument of 0 acts like a missing precision, so six digits are written.
    Engine(buf, sizeof(buf), "%.*f", 0, 1.0);
    EXPECT_STREQ("1.000000", buf);
    Engine(buf, sizeof(buf), "[%*d]", -5, 42);  // a negative width pads nothing
    EXPECT_STREQ("[42]", buf);
}

TEST(VSNPrintf, NStoresTheCountInTheRequestedWidth) {
    int n = -1;
    short h = -1;
    signed char hh = -1;
    long l = -1;
    long long ll = -1;
    char buf[64];
    // %n adds no text and stores the count so far: 3 after "abc", the same 3 for the %hn right
    // behind it, 4 after "d", 6 after "ef" and 8 after "gh". The -1 start values show that each
    // variable was written.
    EXPECT_EQ(8, Engine(buf, sizeof(buf), "abc%n%hnd%hhnef%lngh%lln", &n, &h, &hh, &l, &ll));
    EXPECT_STREQ("abcdefgh", buf);
    EXPECT_EQ(3, n);
    EXPECT_EQ(3, h);
    EXPECT_EQ(4, hh);
    EXPECT_EQ(6, l);
    EXPECT_EQ(8, ll);
    // A null target is skipped and formatting goes on, so the 'c' still counts.
    EXPECT_EQ(3, Engine(buf, sizeof(buf), "ab%nc", static_cast<int*>(nullptr)));
    n = -1;
    EXPECT_EQ(3, Engine(nullptr, -1, "abc%n", &n));  // counting takes arguments too
    EXPECT_EQ(3, n);
}

TEST(VSNPrintf, FloatTextNeverOverrunsTheWorkArea) {
    char buf[512], ref[512];
    // 1e300 has 301 digits before its point, so every format here asks for far more than the 63
    // characters a float conversion may give.
    for (const char* fmt : {"%f", "%.60f", "%99f", "%-200.3f", "%+0300.250f"}) {
        SCOPED_TRACE(fmt);
        const int n = Engine(buf, sizeof(buf), fmt, 1e300);
        EXPECT_LE(n, 63);
        // Equality also shows that the text is terminated and that the result counts what was
        // stored, not what was asked for.
        EXPECT_EQ(n, int(std::strlen(buf)));
    }
    // What fits is the C library's text; a longer one is its first 63 characters.
    const int n = Engine(buf, sizeof(buf), "%f", 1e300);
    std::snprintf(ref, sizeof(ref), "%f", 1e300);
    EXPECT_EQ(63, n);
    // The C library's text is 308 characters long and fits in ref whole, so its first 63 can be
    // compared.
    EXPECT_EQ(std::string(ref, 63), buf);
}

TEST(VSNPrintf, IntegerAndFloatWritersStayInTheirRange) {
    char buf[16];
    std::memset(buf, '#', sizeof(buf));
    // The arguments after the value are width, base and flags. The result points just past the
    // last character, here at the end of the range, which cuts -12345 to "-12".
    char* end = tw::_itoa(buf, buf + 3, -12345, 0, 10, 0);
    EXPECT_EQ(buf + 3, end);
    EXPECT_EQ("-12#", std::string(buf, 4));
    // The prefix counts toward the width: "0X" takes two of the six places and zeros fill FF up to
    // the other four.
    end = tw::_itoa(buf, buf + sizeof(buf), 255, 6, 16,
                    tw::PrintfAlternate | tw::PrintfZeroPad | tw::PrintfUpper);
    EXPECT_EQ("0X00FF", std::string(buf, end));
    // 7 in base 2 is "111", and a width of 4 without flags adds its space after the digits.
    end = tw::_itoa(buf, buf + sizeof(buf), 7, 4, 2, tw::PrintfUnsigned);
    EXPECT_EQ("111 ", std::string(buf, end));
    std::memset(buf, '#', sizeof(buf));
    end = tw::_itoa(buf, buf + sizeof(buf), 123, 0, 10, tw::PrintfCountOnly);
    // In count mode the returned pointer still advances by the three digits although nothing is
    // stored.
    EXPECT_EQ(buf + 3, end);
    EXPECT_EQ('#', buf[0]);
    end = tw::_dtoa(buf, buf + 4, 2.5, 0, 2, 10, tw::PrintfPlus);
    // The full text is "+2.50"; the range ends after four characters, so the last zero is dropped.
    EXPECT_EQ("+2.5", std::string(buf, end));
    EXPECT_EQ('#', buf[4]);
}

}  // namespace
