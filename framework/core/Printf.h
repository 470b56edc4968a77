#pragma once

#include <cstdarg>
#include <cstdint>

// The framework's own printf engine. It is not the C library's: know its differences.
//
//   %5d      pads AFTER the digits ("42   "); %-5d pads between sign and digits ("   42");
//            %05d zero-pads as usual ("-0042"). The precision of integers is ignored.
//   %+d      of 0 prints "0" (the plus sign is for positive values only).
//   %#x      always writes the "0x" prefix, also for 0 ("0x0").
//   %5s      cuts the text to at most 5 characters, pads after it; %-5s pads before it.
//   %c       ignores the width.
//   %e %E %f %F %g %G  all print fixed-point ("%e" of 1.5 is "1.500000"); a precision of 0,
//            written or not, gives six decimals ("%.0f" of 2.5 is "2.500000"). A float text is
//            at most 63 characters; a longer one is cut.
//   %p       "0x" and the full pointer width in hex digits (16 on 64-bit, 8 on 32-bit).
//   %s with 'l', %S  a 0-terminated array of 32-bit code points (wchar_t on Linux/Android),
//            written as UTF-8; width and cut count UTF-8 bytes.
//   %n       stores the count so far: "hh" a signed char, "h" a short, "l" a long, "ll" a long
//            long, else an int.
//   Length modifiers: no 'l' reads int; one 'l' reads long; "ll" (or more) reads long long.
//            On ILP32 targets long is 32 bits, on LP64 64 bits; each matches what the caller
//            passes for that modifier. 'h' changes only %n; 'L' is ignored (floats are read as
//            double). 'z', 'j', 't' and every other letter are invalid formats.
//   Bounds:  with a size >= 1 at most `size` characters are stored and a NUL only when fewer
//            than `size` were produced; the result is the count produced (so at most `size`),
//            never the C library's "would have been" count. A null buffer stores nothing and
//            counts. A negative size is unbounded. Size 0 or a null format returns 0.
//   Errors:  an invalid conversion returns -1 (with a buffer, a NUL is stored at the point
//            reached when there is room).

// Lets the compiler check arguments against the format (a %ld given an int, a %s given a String).
// Clang accepts the check only on plain functions; GCC also on the char templates.
#if defined(__GNUC__)
#define TW_PRINTF_FORMAT(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define TW_PRINTF_FORMAT(fmt_index, first_arg)
#endif
#if defined(__GNUC__) && !defined(__clang__)
#define TW_PRINTF_FORMAT_T(fmt_index, first_arg) TW_PRINTF_FORMAT(fmt_index, first_arg)
#else
#define TW_PRINTF_FORMAT_T(fmt_index, first_arg)
#endif

namespace tw {

// Flag bits of _itoa and _dtoa.
enum PrintfFlag : int {
    PrintfUnsigned = 1,
    PrintfUpper = 2,
    PrintfPlus = 4,
    PrintfAlternate = 8,
    PrintfZeroPad = 16,
    PrintfLeft = 32,
    PrintfCountOnly = 64,
    PrintfSpace = 128,
};

template <class C>
int VSNPrintf(C* buffer, int size, const C* format, va_list args);

// Unbounded: the caller's buffer must be large enough.
template <class C>
int SPrintf(C* buffer, const C* format, ...) TW_PRINTF_FORMAT_T(2, 3);

template <class C>
int SNPrintf(C* buffer, int size, const C* format, ...) TW_PRINTF_FORMAT_T(3, 4);

// Integer writer of the engine: alternate prefix, sign, leading padding, digits, trailing padding.
// Writes only while the position is below `end`; returns the position after the text. With
// PrintfCountOnly nothing is stored and the returned position is `out` advanced by the count.
template <class C>
C* _itoa(C* out, C* end, int64_t value, int width, int base, int flags);

// Float writer: the C library's fixed-point text for the flags, width and precision (a precision
// of 0 means the default six decimals), cut to 63 characters. `base` is not consulted.
template <class C>
C* _dtoa(C* out, C* end, double value, int width, int precision, int base, int flags);

extern template int VSNPrintf<char>(char*, int, const char*, va_list);
extern template int SPrintf<char>(char*, const char*, ...);
extern template int SNPrintf<char>(char*, int, const char*, ...);
extern template char* _itoa<char>(char*, char*, int64_t, int, int, int);
extern template char* _dtoa<char>(char*, char*, double, int, int, int, int);

}  // namespace tw
