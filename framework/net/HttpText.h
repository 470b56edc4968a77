#pragma once

#include <cstdint>
#include <map>

#include "framework/core/StringT.h"

namespace tw {
namespace http_v1 {

// The request header table: compared byte-wise, kept in that order.
using HeaderTable = std::map<String, String>;

// True when the text holds CR or LF: such a text would start a header or a request of its own.
bool HasLineBreak(const char* text, int length);
inline bool HasLineBreak(const String& text) { return HasLineBreak(text.c_str(), text.Length()); }

// ASCII comparison without regard to case of (a, length) and the NUL-terminated b.
bool EqualsNoCase(const char* a, int length, const char* b);

// Everything the request text is made of.
struct RequestTextParts {
    String requestLine;  // override of the whole request line (without CRLF) when not empty
    String method;       // empty: "POST" with a body, else "GET"
    String target;       // the URL's path, or the whole URL through a proxy
    bool http11 = true;
    const HeaderTable* headers = nullptr;
    bool standardHeaders = true;
    String hostHeader;  // host ":" port
    bool keepAlive = true;
    int bodyMode = 0;  // HttpBodyMode
    uint32_t bodyLength = 0;
    bool dropCredentials = false;  // leave out Authorization and Cookie (after a redirect to another host)
};

// The request line, the headers and the final CRLF. HttpErrorRequest (nothing written) when any
// part holds CR or LF.
int BuildRequestText(const RequestTextParts& parts, String* out);

// Index just after the first CRLF CRLF at or after `from` (which may point inside one), or -1.
int FindHeaderEnd(const char* data, int length, int from);

// What the client needs of a response header.
struct ResponseHead {
    int status = 0;
    bool http11 = false;
    int64_t contentLength = -1;  // -1 unknown
    bool chunked = false;
    bool peerKeepsOpen = false;  // the peer will keep the connection open after this response
};

// Parses a header (status line to the empty line). 0, or HttpErrorBadHeader for a status line
// that is not "HTTP/1.x code", a line without ":", or a content length that is negative or
// does not fit.
int ParseResponseHead(const char* header, int length, ResponseHead* out);

// The trimmed value of the first line after the status line whose name equals `name` without
// regard to case. `value` points into `header`.
bool FindResponseHeader(const char* header, int length, const char* name, const char** value,
                        int* valueLength);

// Spaces, one sign, digits, spaces. False when anything else is there or the value overflows.
bool ParseHeaderInt(const char* text, int length, int64_t* out);

// "Sun, 06 Nov 1994 08:49:37 GMT" for ms since the epoch, in UTC, English names whatever the locale.
String FormatHttpDate(int64_t millisSinceEpoch);
// Parses the first of "%a, %d %b %Y %T GMT", "%A, %d-%b-%y %T GMT", "%a %b %d %T %Y" that fits
// the whole text (at most 63 characters) as UTC; English names only.
bool ParseHttpDate(const char* text, int length, int64_t* millisSinceEpoch);

// The URL a "Location" leads to from `current`: one with a scheme replaces it, "//host..." keeps
// the scheme, "/path" keeps scheme and authority, any other text replaces the last segment of
// the current path. 0, or HttpErrorRelativeRedirect when `current` has no "://" and the
// location is not absolute.
int ResolveRedirect(const String& current, const char* location, int length, String* out);

}  // namespace http_v1
}  // namespace tw
