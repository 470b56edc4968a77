/*
 * Turns a format and its arguments into characters. VSNPrintf copies the literal text and parses
 * each conversion, then hands most values to PutInt, PutDouble, PutText or PutWideText. These
 * write through one Sink, which clips at its limit and in count mode moves its position without
 * storing, so a count pass and a write pass take the same path. _itoa and _dtoa run the integer
 * and float writers over a caller's range and add no NUL.
 */
#include "framework/core/Printf.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "framework/core/Utf8.h"

namespace tw {
namespace {

// Runs up to this long are copied and searched in place; longer ones by the C library.
constexpr int kShortRun = 8;

// Output position of one engine run. `limit` is the most characters that may be produced;
// nothing is stored when `store` is false (count mode).
template <class C>
struct Sink {
    C* buf;
    // Stays within 0..limit, because each writer clips its count before advancing; `limit - pos`
    // is therefore never negative.
    int pos;
    int limit;
    bool store;

    void Put(C c) {
        if (pos < limit) {
            if (store) buf[pos] = c;
            ++pos;
        }
    }
    // A count of zero or less writes nothing, so callers pass "width minus length" unchecked. With
    // limit 10 and pos 8, a Fill of 5 writes 2 characters and leaves pos at 10.
    void Fill(C c, int n) {
        if (n <= 0) return;
        if (n > limit - pos) n = limit - pos;
        if (store) {
            for (int i = 0; i < n; ++i) buf[pos + i] = c;
        }
        pos += n;
    }
    // The source type may differ from C: digits and signs are built as char and converted one by
    // one here.
    template <class S>
    void Write(const S* s, int n) {
        if (n <= 0) return;
        if (n > limit - pos) n = limit - pos;
        if (store) {
            for (int i = 0; i < n; ++i) buf[pos + i] = static_cast<C>(s[i]);
        }
        pos += n;
    }
    // The same for text of any length in the output's own type (the format's runs, "%s").
    void WriteText(const C* s, int n) {
        if (n <= kShortRun) {
            Write(s, n);
            return;
        }
        // Clipped before the copy, so memcpy stays inside the limit; a full sink copies 0
        // characters.
        if (n > limit - pos) n = limit - pos;
        if (store) std::memcpy(buf + pos, s, static_cast<size_t>(n) * sizeof(C));
        pos += n;
    }
};

// Sink over a caller's [out, end) range. Positions are computed as integers so that count mode
// with a null `out` never does arithmetic on a null pointer.
template <class C>
Sink<C> RangeSink(C* out, C* end, int flags) {
    const uintptr_t from = reinterpret_cast<uintptr_t>(out);
    const uintptr_t to = reinterpret_cast<uintptr_t>(end);
    // An `end` at or below `out` gives no room, so nothing is stored or counted.
    uintptr_t room = to > from ? (to - from) / sizeof(C) : 0;
    if (room > static_cast<uintptr_t>(INT_MAX)) room = INT_MAX;
    // A null `out` counts just as PrintfCountOnly does, but still no further than the room up to
    // `end`.
    return Sink<C>{out, 0, static_cast<int>(room), (flags & PrintfCountOnly) == 0 && out != nullptr};
}

template <class C>
C* RangeEnd(C* out, int pos) {
    return reinterpret_cast<C*>(reinterpret_cast<uintptr_t>(out) + static_cast<uintptr_t>(pos) * sizeof(C));
}

// Writes the digits of `magnitude` in `base` (2-36) before `end`; returns the first. A base given
// as a std::integral_constant divides by a constant.
template <class Base>
char* PutDigitsBackwards(char* end, uint64_t magnitude, bool upper, Base base) {
    // Runs at least once, so 0 gives "0". For 255 in base 16 it stores 'f', then 'f' before it.
    // The caller provides 64 characters, enough for a 64-bit value in base 2.
    do {
        const unsigned d = static_cast<unsigned>(magnitude % base);
        *--end = static_cast<char>(d < 10 ? '0' + d : (upper ? 'A' : 'a') + (d - 10));
        magnitude /= base;
    } while (magnitude != 0);
    return end;
}

template <class C>
void PutInt(Sink<C>& o, int64_t value, int width, int base, int flags) {
    // Any other base falls back to decimal; this also keeps the division away from 0 and the digit
    // count within the 64-character buffer.
    if (base < 2 || base > 36) base = 10;
    const bool isUnsigned = (flags & PrintfUnsigned) != 0;
    const bool upper = (flags & PrintfUpper) != 0;
    bool negative = false;
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (!isUnsigned && value < 0) {
        negative = true;
        // Negated as unsigned, where wrapping is defined: the smallest int64_t becomes 2^63, which
        // has no positive int64_t counterpart.
        magnitude = 0 - magnitude;
    }

    // Digits from the last, written backwards so that they go out in one piece.
    char digits[64];
    char* const digitsEnd = digits + sizeof digits;
    char* first;
    switch (base) {  // the usual bases divide by a constant
        case 10:
            first = PutDigitsBackwards(digitsEnd, magnitude, upper, std::integral_constant<unsigned, 10>());
            break;
        case 16:
            first = PutDigitsBackwards(digitsEnd, magnitude, upper, std::integral_constant<unsigned, 16>());
            break;
        default:
            first = PutDigitsBackwards(digitsEnd, magnitude, upper, static_cast<unsigned>(base));
            break;
    }
    const int digitCount = static_cast<int>(digitsEnd - first);

    // Room for the longest head, "0x" and a sign. The prefix goes in first, so -255 in base 16
    // with PrintfAlternate reads "0x-ff".
    char head[3];
    int headCount = 0;
    if (flags & PrintfAlternate) {
        if (base == 16) {
            head[headCount++] = '0';
            // Zero is left out for octal, as its only digit is already "0"; 8 becomes "010".
            head[headCount++] = upper ? 'X' : 'x';
        } else if (base == 8 && value != 0) {
            head[headCount++] = '0';
        }
    }
    if (negative) {
        head[headCount++] = '-';
    } else if (!isUnsigned && value > 0 && (flags & PrintfPlus)) {
        head[headCount++] = '+';
    } else if (flags & PrintfSpace) {
        head[headCount++] = ' ';
    }

    // For -7 in width 6 the pad is 4: "-00007" with PrintfZeroPad, "-" then four spaces then "7"
    // with PrintfLeft, otherwise "-7" and four spaces. Text wider than the width makes the pad
    // negative, which Fill ignores.
    const int pad = width - headCount - digitCount;
    o.Write(head, headCount);
    // Zero padding wins when both flags are set. Only a direct _itoa caller can do that, since the
    // format parser never leaves both set.
    if (flags & PrintfZeroPad) {
        o.Fill('0', pad);
    } else if (flags & PrintfLeft) {
        o.Fill(' ', pad);
    }
    o.Write(first, digitCount);
    if (!(flags & (PrintfZeroPad | PrintfLeft))) o.Fill(' ', pad);
}

// The C library's "%f" text, written here: digits from std::to_chars (fixed precision rounds
// exactly as printf does), then the sign and padding by printf's own rules ('-' wins over '0', '+'
// over ' ', infinities and NaNs padded with spaces). Any text longer than the 63 characters of the
// engine's float work area is cut.
template <class C>
void PutDouble(Sink<C>& o, double value, int width, int precision, int flags) {
    constexpr int kWorkArea = 63;
    if (width > 99) width = 99;
    if (precision > 99) precision = 99;
    // A negative precision, which '*' can deliver, also ends up as six decimals.
    if (precision <= 0) precision = 6;

    // The longest text: 309 integer digits, the point and 99 decimals.
    char digits[320 + 100];
    int digitCount;
    const bool finite = std::isfinite(value);
    if (std::isnan(value)) {
        std::memcpy(digits, "nan", 3);
        digitCount = 3;
    } else if (!finite) {
        std::memcpy(digits, "inf", 3);
        digitCount = 3;
    } else {
        // The sign is added separately, hence fabs. The longest result takes 309 + 1 + 99 = 409 of
        // the 420 characters, so the conversion cannot run out of room. to_chars writes no NUL;
        // the length comes from r.ptr.
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), std::fabs(value),
                                                     std::chars_format::fixed, precision);
        digitCount = static_cast<int>(r.ptr - digits);
    }
    char sign = 0;
    // signbit rather than `value < 0`, so that negative zero prints as "-0.000000".
    if (std::signbit(value)) {
        sign = '-';
    } else if (flags & PrintfPlus) {
        sign = '+';
    } else if (flags & PrintfSpace) {
        sign = ' ';
    }

    char work[kWorkArea];
    int n = 0;
    // Both helpers stop at the end of the work area, so a cut loses the end of the text. With
    // width 80 and no flags, 1.5 needs 72 spaces first; 63 of them fill the area and no digit is
    // written.
    const auto fill = [&](char c, int count) {
        for (; count > 0 && n < kWorkArea; --count) work[n++] = c;
    };
    const auto put = [&](const char* text, int count) {
        if (count > kWorkArea - n) count = kWorkArea - n;
        if (count <= 0) return;
        std::memcpy(work + n, text, static_cast<size_t>(count));
        n += count;
    };
    // Unlike PutInt, this pads before the text by default. For -1.5 with width 8 and precision 2
    // the pad is 8 - 4 - 1 = 3: "   -1.50", or "-0001.50" with PrintfZeroPad, or "-1.50   " with
    // PrintfLeft.
    const int pad = width - digitCount - (sign ? 1 : 0);
    if (flags & PrintfLeft) {
        put(&sign, sign ? 1 : 0);
        put(digits, digitCount);
        fill(' ', pad);
    } else if ((flags & PrintfZeroPad) && finite) {
        put(&sign, sign ? 1 : 0);
        fill('0', pad);
        put(digits, digitCount);
    } else {
        fill(' ', pad);
        put(&sign, sign ? 1 : 0);
        put(digits, digitCount);
    }
    o.Write(work, n);
}

template <class C>
int TextLength(const C* s) {
    size_t n = 0;
    if constexpr (std::is_same<C, char>::value) {
        n = std::strlen(s);
    } else {
        while (s[n] != 0) ++n;
    }
    // Clamped because Sink positions and counts are int.
    return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

template <class C>
void PutText(Sink<C>& o, const C* s, int width, int flags) {
    // A null text writes nothing at all, not even the padding.
    if (s == nullptr) return;
    const int length = TextLength(s);
    if (width <= 0) {
        o.WriteText(s, length);
        return;
    }
    // The width is both minimum and maximum here: "abcdef" in width 4 gives "abcd", and "ab" gets
    // two spaces.
    const int n = length < width ? length : width;
    if (flags & PrintfLeft) o.Fill(' ', width - n);
    o.WriteText(s, n);
    if (!(flags & PrintfLeft)) o.Fill(' ', width - n);
}

// A 0-terminated array of 32-bit code points, read without assuming its declared type.
uint32_t CodepointAt(const void* text, size_t i) {
    uint32_t c;
    // memcpy puts no alignment demand on the caller's array.
    std::memcpy(&c, static_cast<const unsigned char*>(text) + i * sizeof(uint32_t), sizeof(c));
    return c;
}

template <class C>
void PutWideText(Sink<C>& o, const void* s, int width, int flags) {
    if (s == nullptr) return;
    long long bytes = 0;
    // The first pass only adds up lengths, because padding in front of the text has to be known
    // before any of it is written. It relies on UTF8Encode returning the same length with a null
    // target as when it writes.
    for (size_t i = 0; CodepointAt(s, i) != 0; ++i) bytes += UTF8Encode(nullptr, CodepointAt(s, i));
    long long n = bytes;
    int pad = 0;
    if (width > 0) {
        if (n > width) n = width;
        pad = width - static_cast<int>(n);
    }
    if (flags & PrintfLeft) o.Fill(' ', pad);
    char seq[6];
    // Ends on the byte count, not on the terminator; n never exceeds the measured total, so the
    // reads stay before the 0. In width 4, two code points of three bytes each write 3 bytes and
    // then 1.
    for (size_t i = 0; n > 0; ++i) {
        int k = UTF8Encode(seq, CodepointAt(s, i));
        if (k > n) k = static_cast<int>(n);  // a cut may fall inside a sequence
        o.Write(seq, k);
        n -= k;
    }
    if (!(flags & PrintfLeft)) o.Fill(' ', pad);
}

// Saturates instead of overflowing: 214748363 is the largest value that still takes another digit;
// anything above becomes INT_MAX and stays there.
int AddDigit(int value, int digit) { return value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + digit; }

}  // namespace

template <class C>
int VSNPrintf(C* buffer, int size, const C* format, va_list args) {
    if (size == 0 || format == nullptr) return 0;
    // The size also limits counting: with a null buffer and size 10 the result is at most 10, so a
    // full count needs a negative size.
    Sink<C> o{buffer, 0, size < 0 ? INT_MAX : size, buffer != nullptr};
    va_list ap;
    // Works on a copy, so the caller's va_list is not advanced by the reads below.
    va_copy(ap, args);
    bool valid = true;
    const C* f = format;
    while (valid && *f != 0) {
        if (*f != '%') {  // the text up to the next conversion, in one piece
            const C* run = f;
            while (*f != 0 && *f != '%' && f - run < kShortRun) ++f;
            if constexpr (std::is_same<C, char>::value) {
                // Still inside the run after kShortRun characters, so strchr takes over; without a
                // further '%' the run reaches the end of the text.
                if (*f != 0 && *f != '%') {
                    const char* next = std::strchr(f, '%');
                    f = next ? next : f + std::strlen(f);
                }
            } else {
                while (*f != 0 && *f != '%') ++f;
            }
            o.WriteText(run, static_cast<int>(f - run));
            continue;
        }
        ++f;
        int flags = 0, width = 0, precision = 0, longCount = 0, shortCount = 0;
        bool precisionMode = false;
        bool done = false;
        // One character per turn, with no fixed order of flags, width, precision and length:
        // "%l5d" reads like "%5ld". The loop ends at a conversion letter or an error.
        while (!done) {
            const C ch = *f;
            if (ch == 0) {  // '%' without a conversion letter
                valid = false;
                break;
            }
            ++f;
            switch (ch) {
                case '-':
                    // Accepted only before a width: "%5-d" is invalid, while "%0-5d" passes and
                    // the '-' cancels the zero padding.
                    if (width != 0) {
                        valid = false;
                        done = true;
                        break;
                    }
                    flags = (flags & ~PrintfZeroPad) | PrintfLeft;
                    break;
                case '+':
                    if (width != 0) {
                        valid = false;
                        done = true;
                        break;
                    }
                    flags |= PrintfPlus;
                    break;
                case ' ':
                    flags |= PrintfSpace;
                    break;
                case '#':
                    flags |= PrintfAlternate;
                    break;
                case '.':
                    precisionMode = true;
                    break;
                case '*':
                    if (!precisionMode) {
                        // Taken as it comes: -5 does not switch to PrintfLeft as in the C library,
                        // but means no padding and, for "%s", no cut.
                        width = va_arg(ap, int);
                    } else if (precision == 0) {
                        precision = va_arg(ap, int);
                    }
                    break;
                case 'l':
                    ++longCount;
                    break;
                case 'h':
                    ++shortCount;
                    break;
                case 'L':
                    break;
                case '%':
                    o.Put('%');
                    done = true;
                    break;
                case 'c':
                case 'C':
                    // A char arrives promoted to int. Going through unsigned char keeps it in
                    // 0..255, so a wider C would not get a sign-extended value.
                    o.Put(static_cast<C>(static_cast<unsigned char>(va_arg(ap, int))));
                    done = true;
                    break;
                case 'd':
                case 'i':
                case 'u':
                case 'o':
                case 'x':
                case 'X': {
                    const bool isSigned = ch == 'd' || ch == 'i';
                    int64_t v;
                    // The type read must match what the caller passed, or the arguments after it
                    // would be misread.
                    if (longCount >= 2) {
                        const long long a = va_arg(ap, long long);
                        v = isSigned ? a : static_cast<int64_t>(static_cast<unsigned long long>(a));
                    } else if (longCount == 1) {
                        const long a = va_arg(ap, long);
                        v = isSigned ? a : static_cast<int64_t>(static_cast<unsigned long>(a));
                    } else {
                        const int a = va_arg(ap, int);
                        // Unsigned values widen through unsigned: "%u" of an int holding -1 gives
                        // 4294967295, where direct widening would set all 64 bits and print
                        // 18446744073709551615.
                        v = isSigned ? a : static_cast<int64_t>(static_cast<unsigned>(a));
                    }
                    const int base = ch == 'o' ? 8 : (ch == 'x' || ch == 'X') ? 16 : 10;
                    int convFlags = flags;
                    if (!isSigned) convFlags |= PrintfUnsigned;
                    if (ch == 'X') convFlags |= PrintfUpper;
                    PutInt(o, v, width, base, convFlags);
                    done = true;
                    break;
                }
                case 'p': {
                    const uintptr_t p = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
                    // The width includes the "0x" that PutInt takes off again: with 8-byte
                    // pointers it is 18, so 0x1234 gets 18 - 2 - 4 = 12 zeros. Flags and width
                    // from the format are not used.
                    PutInt(o, static_cast<int64_t>(static_cast<uint64_t>(p)),
                           2 + 2 * static_cast<int>(sizeof(p)), 16,
                           PrintfUnsigned | PrintfAlternate | PrintfZeroPad);
                    done = true;
                    break;
                }
                case 's':
                    if (longCount >= 1) {
                        PutWideText(o, va_arg(ap, const void*), width, flags);
                    } else {
                        PutText(o, va_arg(ap, const C*), width, flags);
                    }
                    done = true;
                    break;
                case 'S':
                    PutWideText(o, va_arg(ap, const void*), width, flags);
                    done = true;
                    break;
                case 'e':
                case 'E':
                case 'f':
                case 'F':
                case 'g':
                case 'G':
                    PutDouble(o, va_arg(ap, double), width, precision, flags);
                    done = true;
                    break;
                case 'n': {
                    void* p = va_arg(ap, void*);
                    // Null skips the store, but the argument is still consumed. The value stored
                    // is the clipped position: with size 4 and six characters before it, 4.
                    if (p != nullptr) {
                        if (shortCount >= 2) {
                            *static_cast<signed char*>(p) = static_cast<signed char>(o.pos);
                        } else if (shortCount == 1) {
                            *static_cast<short*>(p) = static_cast<short>(o.pos);
                        } else if (longCount >= 2) {
                            *static_cast<long long*>(p) = o.pos;
                        } else if (longCount == 1) {
                            *static_cast<long*>(p) = o.pos;
                        } else {
                            *static_cast<int*>(p) = o.pos;
                        }
                    }
                    done = true;
                    break;
                }
                default:
                    if (ch >= '0' && ch <= '9') {
                        // A '0' is a flag only before any width digit, and only once. In "%10d" it
                        // is a digit, and in "%-05d" it adds nothing to the width.
                        if (ch == '0' && width == 0 && !precisionMode &&
                            !(flags & (PrintfLeft | PrintfZeroPad))) {
                            flags |= PrintfZeroPad;
                        } else if (precisionMode) {
                            precision = AddDigit(precision, ch - '0');
                        } else {
                            width = AddDigit(width, ch - '0');
                        }
                        break;
                    }
                    // Clearing `valid` also ends the outer loop: with an unknown letter the type
                    // of the next argument is unknown, so nothing after it can be read.
                    valid = false;
                    done = true;
                    break;
            }
        }
    }
    va_end(ap);
    // Size 3 with output "abc" leaves no room for a NUL. StringT::FormatV passes capacity + 1 so
    // that there is always a spare character.
    if (o.store && o.pos < o.limit) buffer[o.pos] = 0;
    return valid ? o.pos : -1;
}

template <class C>
int SPrintf(C* buffer, const C* format, ...) {
    va_list ap;
    va_start(ap, format);
    // A size of -1 sets the limit to INT_MAX, so only the format and its arguments decide how much
    // is written.
    const int n = VSNPrintf(buffer, -1, format, ap);
    va_end(ap);
    return n;
}

template <class C>
int SNPrintf(C* buffer, int size, const C* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = VSNPrintf(buffer, size, format, ap);
    va_end(ap);
    return n;
}

template <class C>
C* _itoa(C* out, C* end, int64_t value, int width, int base, int flags) {
    Sink<C> o = RangeSink(out, end, flags);
    PutInt(o, value, width, base, flags);
    // The end position lets a caller write the next piece directly behind this one; no NUL is
    // stored.
    return RangeEnd(out, o.pos);
}

template <class C>
C* _dtoa(C* out, C* end, double value, int width, int precision, int /*base*/, int flags) {
    Sink<C> o = RangeSink(out, end, flags);
    PutDouble(o, value, width, precision, flags);
    return RangeEnd(out, o.pos);
}

// The header declares these as extern templates, so other files link to the code generated here.
// Another character type needs its own lines in both places.
template int VSNPrintf<char>(char*, int, const char*, va_list);
template int SPrintf<char>(char*, const char*, ...);
template int SNPrintf<char>(char*, int, const char*, ...);
template char* _itoa<char>(char*, char*, int64_t, int, int, int);
template char* _dtoa<char>(char*, char*, double, int, int, int, int);

}  // namespace tw
