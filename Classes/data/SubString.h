// Character-wise length and pieces of UTF-8 texts, and a few byte helpers for double-byte texts.
#pragma once

#include <string>

class SubString {
  public:
    // Bytes of the character that starts with this byte: 2, 3 or 4 for UTF-8 lead bytes, 1 for
    // ASCII and for a byte that cannot start a character (counted as a character of its own).
    static int charLength(unsigned char lead);

    // Number of characters.
    static int getRealStringLength(std::string text);
    // Characters start to end, both included, from 0. An end below 1 or past the last character
    // means the last one; "" for an empty text, a negative start or an end before the start.
    static std::string subString(std::string text, int start, int end);

    // Double-byte (GBK) helpers: a byte with the top bit set belongs to a two-byte character.
    static int startposizition(const char* data, int pos);
    static int endposizition(const char* data, int pos);
    // Bytes from..to (both included) into out, NUL-ended; "" when to < from. `out` holds
    // to - from + 2 bytes.
    static void getStr(const char* data, char* out, int from, int to);
    static void getSubStr(const char* data, char* out, int from, int to);
    static int is_zh_ch(char c);
    static bool is_num(char c);
    static void bubbleSort(int* values, int count);
};
