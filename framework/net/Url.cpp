/*
 * Splits URL text by scanning for delimiters, without allocating or copying. ParseUrl finds the
 * scheme, then the authority's end, and narrows that span past user info to host and port before
 * taking path, query and fragment. Results point into the caller's text, which must outlive them.
 */
#include "framework/net/Url.h"

#include <cstring>

namespace tw {

namespace {

int Find(const char* s, int from, int to, char c) {
    for (int i = from; i < to; ++i) {
        if (s[i] == c) return i;
    }
    return -1;
}

// Stopping at i + 3 <= n keeps the two look-ahead reads inside the text, which need not be
// NUL-terminated.
int FindSchemeEnd(const char* s, int n) {
    for (int i = 0; i + 3 <= n; ++i) {
        if (s[i] == ':' && s[i + 1] == '/' && s[i + 2] == '/') return i;
    }
    return -1;
}

UrlRange Range(const char* s, int from, int to) {
    UrlRange r;
    r.str = s + from;
    r.length = to - from;
    return r;
}

// Spaces and control characters skipped, one sign, then digits accumulated in 16 bits.
uint16_t ParsePort(UrlRange text) {
    int i = 0;
    while (i < text.length && static_cast<unsigned char>(text.str[i]) < '!') ++i;
    int sign = 1;
    if (i < text.length && (text.str[i] == '+' || text.str[i] == '-')) {
        sign = text.str[i] == '-' ? -1 : 1;
        ++i;
    }
    // The length test comes first, so an empty view with a null pointer is never read.
    if (i >= text.length || text.str[i] < '0' || text.str[i] > '9') return 0;
    uint16_t value = 0;
    for (; i < text.length && text.str[i] >= '0' && text.str[i] <= '9'; ++i) {
        // Arithmetic wraps modulo 65536: "70000" gives 4464.
        value = static_cast<uint16_t>(value * 10 + (text.str[i] - '0'));
    }
    return static_cast<uint16_t>(sign < 0 ? -value : value);
}

}  // namespace

int ParseUrl(UrlParts* parts, const char* url, int length) {
    static const char kRootPath[] = "/";
    if (!url) url = "";
    int n = length < 0 ? static_cast<int>(std::strlen(url)) : length;
    int p = 0;
    int scheme = FindSchemeEnd(url, n);
    if (scheme >= 0) {
        parts->scheme = Range(url, 0, scheme);
        p = scheme + 3;
    }
    int b = Find(url, p, n, '/');
    if (b < 0) b = Find(url, p, n, '?');
    if (b < 0) b = n;

    // User info goes first, otherwise a password's colon would be taken for the port's. In
    // "u:pw@h:80/x", b is 9 and at is 4, so p becomes 5 and the next colon found is 6.
    int at = Find(url, p, b, '@');
    if (at >= 0) {
        int colon = Find(url, p, at, ':');
        if (colon >= 0) {
            parts->user = Range(url, p, colon);
            parts->password = Range(url, colon + 1, at);
        } else {
            parts->user = Range(url, p, at);
        }
        p = at + 1;
    }

    int colon = Find(url, p, b, ':');
    UrlRange portText;
    if (colon >= 0) {
        parts->host = Range(url, p, colon);
        portText = Range(url, colon + 1, b);
        parts->portText = portText;
    } else {
        parts->host = Range(url, p, b);
    }

    if (b >= n) {
        // This view refers to static storage, not to the caller's text.
        parts->path.str = kRootPath;
        parts->path.length = 1;
    } else {
        parts->path = Range(url, b, n);
        int q = Find(url, b, n, '?');
        if (q >= 0) {
            // These views overlap: path includes the query, and query includes the fragment.
            parts->query = Range(url, q, n);
            int h = Find(url, q, n, '#');
            if (h >= 0) parts->fragment = Range(url, h, n);
        }
    }
    parts->port = ParsePort(portText);
    return 0;
}

int FindUrlPathStart(const char* url, int length) {
    if (!url || length < 0) return -1;
    int scheme = FindSchemeEnd(url, length);
    if (scheme < 0) return -1;
    int slash = Find(url, scheme + 3, length, '/');
    return slash < 0 ? length : slash;
}

}  // namespace tw
