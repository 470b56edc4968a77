// printf-style formatting of texts whose format comes from a table (outside input): each conversion
// takes the next given argument only when its kind fits, with the C library's rules; a conversion
// with no fitting argument (or one that is never honoured, such as %n) is kept as written. No
// argument is ever read that was not given.
#pragma once

#include <string>
#include <vector>

class TextFormatter {
  public:
    struct Arg {
        enum Kind { Int, Str } kind;
        long long i;
        std::string s;
        Arg(long long v) : kind(Int), i(v) {}                   // NOLINT: numbers convert
        Arg(int v) : kind(Int), i(v) {}                         // NOLINT
        Arg(unsigned v) : kind(Int), i(v) {}                    // NOLINT
        Arg(const std::string& v) : kind(Str), i(0), s(v) {}    // NOLINT
        Arg(const char* v) : kind(Str), i(0), s(v ? v : "") {}  // NOLINT
    };

    static std::string format(const std::string& format, const std::vector<Arg>& args);
};
