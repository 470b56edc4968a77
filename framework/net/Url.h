#pragma once

#include <cstdint>

namespace tw {

// A view into the caller's text: (pointer, length).
struct UrlRange {
    const char* str = nullptr;
    int length = 0;
};

// Parts of a URL, as views into the parsed text.
struct UrlParts {
    UrlRange scheme;
    UrlRange host;
    UrlRange portText;
    UrlRange user;
    UrlRange password;
    UrlRange path;      // from the first "/" (or "?") after the host to the end; "/" when nothing follows
    UrlRange query;     // from the first "?" of the path to the end, "?" included
    UrlRange fragment;  // from the first "#" after that "?" to the end, "#" included
    uint16_t port = 0;  // 0 when there is none
};

// Splits `url` (length < 0: up to the NUL). Host, path and port are always set; the other
// parts only when the text has them (start from cleared parts). Answers 0.
int ParseUrl(UrlParts* parts, const char* url, int length = -1);

// Index of the first "/" after "://", `length` when there is none, -1 without "://".
int FindUrlPathStart(const char* url, int length);

}  // namespace tw
