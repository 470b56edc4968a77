/*
 * Cuts UTF-8 text into characters by their lead bytes, and offers helpers for double-byte text,
 * digits and sorting. charLength decides each step for both counting and cutting, so the two agree
 * on where characters begin. The double-byte side finds character borders by counting high bytes
 * backwards; getSubStr adjusts both ends that way before getStr copies.
 */
#include "Classes/data/SubString.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The text cut into characters (a lead byte's sequence, cut short at the end of the text).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = static_cast<size_t>(SubString::charLength(static_cast<unsigned char>(text[i])));
        if (n > text.size() - i) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Counts the unbroken run of bytes with the top bit set that ends at pos; 0 when pos holds a plain
// byte. An odd run puts pos on a first byte, an even one on a second byte.
int highRun(const char* data, int pos) {
    int k = 0;
    while (pos - k >= 0 && (static_cast<unsigned char>(data[pos - k]) & 0x80)) ++k;
    return k;
}

}  // namespace

int SubString::charLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;  // a stray continuation byte or an invalid lead: one byte on its own
}

int SubString::getRealStringLength(std::string text) {
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++count;
        // May step past the end when the last character is cut short; it still counts once, just
        // as characters() keeps it as one piece.
        pos += static_cast<size_t>(charLength(static_cast<unsigned char>(text[pos])));
    }
    return count;
}

std::string SubString::subString(std::string text, int start, int end) {
    if (text.empty()) {
        std::printf("str is not string\n");
        return std::string();
    }
    std::vector<std::string> chars = characters(text);
    int last = static_cast<int>(chars.size()) - 1;
    if (end < 1 || end > last) end = last;
    if (start < 0 || end < start) return std::string();
    std::string out;
    for (int i = start; i <= end; ++i) out += chars[static_cast<size_t>(i)];
    return out;
}

// With four high bytes from index 0, pos 1 gives a run of 2, a second byte, so the start moves on
// to 2.
int SubString::startposizition(const char* data, int pos) {
    int k = highRun(data, pos);
    return (k != 0 && k % 2 == 0) ? pos + 1 : pos;
}

int SubString::endposizition(const char* data, int pos) {
    int k = highRun(data, pos);
    return (k == 0 || k % 2 == 1) ? pos - 1 : pos;
}

void SubString::getStr(const char* data, char* out, int from, int to) {
    if (to < from) {
        out[0] = '\0';
        return;
    }
    size_t n = static_cast<size_t>(to - from + 1);
    std::memcpy(out, data + from, n);
    out[n] = '\0';
}

void SubString::getSubStr(const char* data, char* out, int from, int to) {
    getStr(data, out, startposizition(data, from), endposizition(data, to));
}

// Both answers are non-zero, so compare the result with 1 rather than using it as a condition.
int SubString::is_zh_ch(char c) { return (static_cast<unsigned char>(c) & 0x80) ? 1 : -1; }

bool SubString::is_num(char c) { return c >= '0' && c <= '9'; }

void SubString::bubbleSort(int* values, int count) {
    if (count < 2) return;
    for (int i = 0; i < count - 1; ++i) {
        bool swapped = false;
        for (int j = count - 1; j > i; --j) {
            if (values[j] < values[j - 1]) {
                int t = values[j];
                values[j] = values[j - 1];
                values[j - 1] = t;
                swapped = true;
            }
        }
        // A pass without a swap means the values are already in ascending order.
        if (!swapped) break;
    }
}
