/*
 * Builds the text of an HTTP request, takes response headers apart, and converts the numbers,
 * dates and redirect targets found in them. The functions share no mutable state and work on
 * pointer and length pairs, so they can run directly on a receive buffer that has no terminating
 * NUL. FindHeaderEnd yields the length that ParseResponseHead and FindResponseHeader expect, and a
 * value found by the latter can go on to ParseHeaderInt or ParseHttpDate. The public functions
 * write their outputs only on success, so a caller's old value survives a failure.
 */
#include "framework/net/HttpText.h"

#include <cstring>

#include "framework/net/IHttp.h"
#include "framework/net/Url.h"

namespace tw {
namespace http_v1 {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale as tolower would.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Control characters count as space too. The cast matters where char is signed: without it, bytes
// from 0x80 up would be negative and pass the test.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Narrows the range in place without copying; a range of blanks ends with n at 0.
void Trim(const char*& p, int& n) {
    while (n > 0 && IsSpace(*p)) ++p, --n;
    while (n > 0 && IsSpace(p[n - 1])) --n;
}

void AppendText(String* out, const char* text) { out->Append(text, static_cast<int>(std::strlen(text))); }

// True when the comma-separated list holds `token` (without regard to case).
bool HasToken(const char* value, int length, const char* token) {
    int i = 0;
    while (i < length) {
        int j = i;
        while (j < length && value[j] != ',') ++j;
        // Whole items are compared, so "Keep-Alive, Upgrade" holds "keep-alive", but "closed" does
        // not hold "close".
        const char* p = value + i;
        int n = j - i;
        Trim(p, n);
        if (EqualsNoCase(p, n, token)) return true;
        i = j + 1;
    }
    return false;
}

// Sunday must stay at index 0: FormatHttpDate computes its index on that basis.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDaysLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthsLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Subtracting 399 first makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The fraction gives the days before each month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01, era is 4, yoe 369, doy
    // 306 and doe 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same eras and years starting in March; the last step
// moves January and February into the next calendar year.
void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The terms take out the leap days passed so far, so that dividing by 365 gives the right year
    // even on the last day of a leap year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula above: day 30 gives 152 / 153 = 0, March, and day 31 gives 157 /
    // 153 = 1, April.
    const int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

// The month must be 1 to 12, since it indexes the table; callers check it first. By the century
// rule 1900 has 28 days in February and 2000 has 29.
int DaysInMonth(int64_t y, int m) {
    static const int kLen[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kLen[m - 1];
}

// A small strptime for the date forms: fixed English names, either length, without regard to
// case; a space matches any run of spaces; %d takes one or two digits after optional spaces.
struct DateFields {
    // Month and day start at 0, which the range check in ParseHttpDate refuses.
    int64_t year = -1;
    int month = 0, day = 0, hour = -1, minute = -1, second = -1;
};

// Moves p past the name only on a match; on failure p stays where it was.
bool MatchName(const char*& p, const char* end, const char* const* shortNames, const char* const* longNames,
               int count, int* index) {
    for (int pass = 0; pass < 2; ++pass) {  // long names first: "Mon" is a prefix of "Monday"
        const char* const* names = pass == 0 ? longNames : shortNames;
        for (int i = 0; i < count; ++i) {
            const int n = static_cast<int>(std::strlen(names[i]));
            if (end - p >= n && EqualsNoCase(p, n, names[i])) {
                p += n;
                *index = i;
                return true;
            }
        }
    }
    return false;
}

// Stops after maxDigits and leaves further digits for the next format item to reject. The small
// limits used here also keep v from overflowing. Both p and out may change even when it returns
// false.
bool MatchNumber(const char*& p, const char* end, int minDigits, int maxDigits, int64_t* out) {
    int64_t v = 0;
    int digits = 0;
    while (p < end && digits < maxDigits && *p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0'), ++digits;
    *out = v;
    return digits >= minDigits;
}

// Walks the format and the text together. On failure f may be partly filled, so each attempt needs
// a fresh one.
bool MatchDate(const char* p, const char* end, const char* format, DateFields* f) {
    int64_t v = 0;
    int index = 0;
    for (const char* q = format; *q; ++q) {
        // A space in the format also matches no space at all, so "Sun,06 Nov" gets past this
        // point.
        if (*q == ' ') {
            while (p < end && *p == ' ') ++p;
            continue;
        }
        if (*q != '%') {
            if (p >= end || *p != *q) return false;
            ++p;
            continue;
        }
        switch (*++q) {
            case 'a':
            case 'A':
                // The day name has to be a valid one but is not stored, so it is not compared with
                // the date.
                if (!MatchName(p, end, kDays, kDaysLong, 7, &index)) return false;
                break;
            case 'b':
                if (!MatchName(p, end, kMonths, kMonthsLong, 12, &index)) return false;
                f->month = index + 1;
                break;
            case 'd':
                while (p < end && *p == ' ') ++p;
                if (!MatchNumber(p, end, 1, 2, &v)) return false;
                f->day = static_cast<int>(v);
                break;
            case 'Y':
                if (!MatchNumber(p, end, 4, 4, &v)) return false;
                f->year = v;
                break;
            case 'y':
                if (!MatchNumber(p, end, 2, 2, &v)) return false;
                // Two-digit years pivot at 69: 68 becomes 2068, 69 becomes 1969 and 94 becomes
                // 1994.
                f->year = v < 69 ? 2000 + v : 1900 + v;
                break;
            case 'T': {
                int64_t h = 0, m = 0, s = 0;
                // The order of the tests matters: each end check must come before the read of the
                // colon, as the text need not be NUL-terminated.
                if (!MatchNumber(p, end, 2, 2, &h) || p >= end || *p++ != ':' ||
                    !MatchNumber(p, end, 2, 2, &m) || p >= end || *p++ != ':' ||
                    !MatchNumber(p, end, 2, 2, &s)) {
                    return false;
                }
                f->hour = static_cast<int>(h);
                f->minute = static_cast<int>(m);
                f->second = static_cast<int>(s);
                break;
            }
            default:
                return false;
        }
    }
    // Leftover text is a mismatch, even a single trailing space.
    return p == end;
}

}  // namespace

bool HasLineBreak(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\r' || text[i] == '\n') return true;
    }
    return false;
}

bool EqualsNoCase(const char* a, int length, const char* b) {
    for (int i = 0; i < length; ++i) {
        // Testing for the end of b first keeps the loop from reading past its NUL when a is
        // longer.
        if (b[i] == 0 || Lower(a[i]) != Lower(b[i])) return false;
    }
    // Refuses a b that goes on after a ends, such as "host" against "hostname".
    return b[length] == 0;
}

int BuildRequestText(const RequestTextParts& parts, String* out) {
    // Everything is checked before any text is built, including headers that dropCredentials would
    // later leave out.
    if (HasLineBreak(parts.requestLine) || HasLineBreak(parts.method) || HasLineBreak(parts.target) ||
        HasLineBreak(parts.hostHeader)) {
        return HttpErrorRequest;
    }
    if (parts.headers) {
        for (const auto& entry : *parts.headers) {
            if (entry.first.IsEmpty() || HasLineBreak(entry.first) || HasLineBreak(entry.second)) {
                return HttpErrorRequest;
            }
        }
    }
    String text;
    if (!parts.requestLine.IsEmpty()) {
        text += parts.requestLine;
    } else {
        if (!parts.method.IsEmpty()) {
            text += parts.method;
            text += ' ';
        } else {
            // Any body mode other than 0 selects POST, so a streamed body does too.
            AppendText(&text, parts.bodyMode != 0 ? "POST " : "GET ");
        }
        text += parts.target;
        AppendText(&text, parts.http11 ? " HTTP/1.1" : " HTTP/1.0");
    }
    AppendText(&text, "\r\n");

    // These record which headers the caller supplied, so that the standard ones below do not add a
    // second copy.
    bool hasHost = false, hasConnection = false, hasLength = false, hasType = false;
    if (parts.headers) {
        for (const auto& entry : *parts.headers) {
            const char* name = entry.first.c_str();
            const int n = entry.first.Length();
            // Dropped before the flags are set and before anything is written; the names are
            // compared without regard to case because the table keeps the caller's spelling.
            if (parts.dropCredentials &&
                (EqualsNoCase(name, n, "authorization") || EqualsNoCase(name, n, "cookie"))) {
                continue;
            }
            hasHost = hasHost || EqualsNoCase(name, n, "host");
            hasConnection = hasConnection || EqualsNoCase(name, n, "connection");
            hasLength = hasLength || EqualsNoCase(name, n, "content-length");
            hasType = hasType || EqualsNoCase(name, n, "content-type");
            text += entry.first;
            AppendText(&text, ": ");
            text += entry.second;
            AppendText(&text, "\r\n");
        }
    }
    if (parts.standardHeaders) {
        if (!hasHost) {
            AppendText(&text, "Host: ");
            text += parts.hostHeader;
            AppendText(&text, "\r\n");
        }
        if (!hasConnection) {
            // Keep-alive is offered only with HTTP/1.1; a 1.0 request asks for a close even when
            // keepAlive is set.
            AppendText(&text, parts.http11 && parts.keepAlive ? "Connection: keep-alive\r\n"
                                                              : "Connection: close\r\n");
        }
        // Only a body in memory has a length known here; for a streamed body neither header is
        // added.
        if (parts.bodyMode == 1) {
            if (!hasLength) {
                text += String::Format("Content-Length: %u\r\n", parts.bodyLength);
            }
            if (!hasType) AppendText(&text, "Content-Type: application/octet-stream\r\n");
        }
    }
    // The empty line that ends the header is needed even when there are no headers at all.
    AppendText(&text, "\r\n");
    *out = text;
    return 0;
}

// The end mark can be split between two receives, so a caller resuming a search should start three
// bytes before the old end; a negative start is taken as 0. The result is also the header's length
// including the empty line.
int FindHeaderEnd(const char* data, int length, int from) {
    for (int i = from < 0 ? 0 : from; i + 4 <= length; ++i) {
        if (data[i] == '\r' && data[i + 1] == '\n' && data[i + 2] == '\r' && data[i + 3] == '\n')
            return i + 4;
    }
    return -1;
}

int ParseResponseHead(const char* header, int length, ResponseHead* out) {
    ResponseHead head;
    int i = 0;
    // Status line: version, code, reason.
    int lineEnd = i;
    while (lineEnd + 1 < length && !(header[lineEnd] == '\r' && header[lineEnd + 1] == '\n')) ++lineEnd;
    // The status line needs its CRLF, unlike the last header line below.
    if (lineEnd + 1 >= length) return HttpErrorBadHeader;
    {
        const char* p = header;
        const char* end = header + lineEnd;
        const char* w = p;
        while (p < end && *p != ' ') ++p;
        if (p - w == 8 && std::memcmp(w, "HTTP/1.1", 8) == 0) {
            head.http11 = true;
        } else if (!(p - w == 8 && std::memcmp(w, "HTTP/1.0", 8) == 0)) {
            return HttpErrorBadHeader;
        }
        while (p < end && *p == ' ') ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        if (p >= end || *p < '0' || *p > '9') return HttpErrorBadHeader;
        int64_t code = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            code = code * 10 + (*p++ - '0');
            // Checked after each digit, so the sum cannot overflow 64 bits and the result fits an
            // int.
            if (code > 0x7FFFFFFF) return HttpErrorBadHeader;
        }
        // The code must end at a space or at the line's end: "200" alone passes, "200OK" does not.
        if (p < end && *p != ' ') return HttpErrorBadHeader;
        head.status = static_cast<int>(negative ? -code : code);
    }
    bool closeToken = false, keepAliveToken = false;
    i = lineEnd + 2;
    while (i < length) {
        lineEnd = i;
        while (lineEnd + 1 < length && !(header[lineEnd] == '\r' && header[lineEnd + 1] == '\n')) ++lineEnd;
        if (lineEnd + 1 >= length) lineEnd = length;  // last line without CRLF
        if (lineEnd == i) break;                      // the empty line ends the header
        const char* line = header + i;
        const int n = lineEnd - i;
        const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(n)));
        if (!colon) return HttpErrorBadHeader;
        const char* name = line;
        int nameLength = static_cast<int>(colon - line);
        const char* value = colon + 1;
        // Has to be computed before Trim shortens nameLength, or blanks before the colon would
        // make the value run past its line.
        int valueLength = n - nameLength - 1;
        Trim(name, nameLength);
        Trim(value, valueLength);
        if (EqualsNoCase(name, nameLength, "transfer-encoding")) {
            if (EqualsNoCase(value, valueLength, "chunked")) head.chunked = true;
        } else if (EqualsNoCase(name, nameLength, "content-length")) {
            int64_t v = 0;
            // ParseHeaderInt accepts a minus sign, so "-5" parses and has to be refused here.
            if (!ParseHeaderInt(value, valueLength, &v) || v < 0) return HttpErrorBadHeader;
            head.contentLength = v;
        } else if (EqualsNoCase(name, nameLength, "connection")) {
            // The flags add up over several Connection lines and over several items in one line.
            closeToken = closeToken || HasToken(value, valueLength, "close");
            keepAliveToken = keepAliveToken || HasToken(value, valueLength, "keep-alive");
        }
        i = lineEnd + 2;
    }
    // A chunked body ends with its last chunk, whatever a length says.
    if (head.chunked) head.contentLength = -1;
    // HTTP/1.1 stays open unless told to close, while 1.0 needs an explicit keep-alive; a close
    // token wins over both.
    head.peerKeepsOpen = !closeToken && (head.http11 || keepAliveToken);
    *out = head;
    return 0;
}

bool FindResponseHeader(const char* header, int length, const char* name, const char** value,
                        int* valueLength) {
    int i = 0;
    while (i + 1 < length && !(header[i] == '\r' && header[i + 1] == '\n')) ++i;
    // Steps over the status line's CRLF. If there was none, i is now past the end and the loop
    // does not run.
    i += 2;
    while (i < length) {
        int lineEnd = i;
        while (lineEnd + 1 < length && !(header[lineEnd] == '\r' && header[lineEnd + 1] == '\n')) ++lineEnd;
        if (lineEnd + 1 >= length) lineEnd = length;
        if (lineEnd == i) break;
        const char* line = header + i;
        const int n = lineEnd - i;
        const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(n)));
        // A line without a colon is passed over here, whereas ParseResponseHead rejects the whole
        // header for it.
        if (colon) {
            const char* key = line;
            int keyLength = static_cast<int>(colon - line);
            Trim(key, keyLength);
            if (EqualsNoCase(key, keyLength, name)) {
                const char* v = colon + 1;
                // Uses the colon's position, because Trim may already have shortened keyLength.
                int vn = n - static_cast<int>(colon - line) - 1;
                Trim(v, vn);
                *value = v;
                *valueLength = vn;
                return true;
            }
        }
        i = lineEnd + 2;
    }
    return false;
}

bool ParseHeaderInt(const char* text, int length, int64_t* out) {
    const char* p = text;
    const char* end = text + length;
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p >= end || *p < '0' || *p > '9') return false;
    uint64_t v = 0;
    // A negative number may reach 2^63 in magnitude, one more than a positive one; collecting the
    // digits unsigned leaves room for it.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    while (p < end && *p >= '0' && *p <= '9') {
        const unsigned digit = static_cast<unsigned>(*p++ - '0');
        // Tests before multiplying, so v never wraps. With v at 922337203685477580 and the
        // positive limit, a digit 7 still fits and an 8 is refused.
        if (v > (limit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    while (p < end && *p == ' ') ++p;
    if (p != end) return false;
    *out = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

String FormatHttpDate(int64_t millisSinceEpoch) {
    int64_t seconds = millisSinceEpoch / 1000;
    // Division truncates towards zero, so times before 1970 need rounding down: -1 ms gives second
    // -1, not 0.
    if (millisSinceEpoch % 1000 < 0) --seconds;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // The same correction for days: second -1 becomes 86399 of day -1, which is 23:59:59 on
    // 1969-12-31.
    if (rest < 0) rest += 86400, --days;
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, &year, &month, &day);
    // The remainder lies between -6 and 6, and adding 11 keeps it positive: day 0 gives 4,
    // Thursday, and day -1 gives 3, Wednesday.
    const int weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return String::Format("%s, %02d %s %04lld %02d:%02d:%02d GMT", kDays[weekday], day, kMonths[month - 1],
                          static_cast<long long>(year), static_cast<int>(rest / 3600),
                          static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
}

bool ParseHttpDate(const char* text, int length, int64_t* millisSinceEpoch) {
    if (length > 63) return false;
    static const char* const kForms[] = {"%a, %d %b %Y %T GMT", "%A, %d-%b-%y %T GMT", "%a %b %d %T %Y",
                                         "%a %b  %d %T %Y"};
    for (const char* form : kForms) {
        // Made anew for each form, so fields left by a failed attempt cannot leak into the next.
        DateFields f;
        if (!MatchDate(text, text + length, form, &f)) continue;
        // The month is tested before DaysInMonth uses it as an index. Second 60 is allowed for
        // leap seconds and counts as the first second of the next minute.
        if (f.month < 1 || f.day < 1 || f.day > DaysInMonth(f.year, f.month) || f.hour > 23 ||
            f.minute > 59 || f.second > 60) {
            continue;
        }
        // For "Sun, 06 Nov 1994 08:49:37 GMT" this gives 9075 days, and the result is 784111777000
        // ms.
        const int64_t days = DaysFromCivil(f.year, f.month, f.day);
        *millisSinceEpoch = ((days * 24 + f.hour) * 60 + f.minute) * 60000 + int64_t{f.second} * 1000;
        return true;
    }
    return false;
}

int ResolveRedirect(const String& current, const char* location, int length, String* out) {
    // A scheme: letters, digits, "+", "-", "." before "://".
    int s = 0;
    while (s < length &&
           ((location[s] >= 'a' && location[s] <= 'z') || (location[s] >= 'A' && location[s] <= 'Z') ||
            (s > 0 && ((location[s] >= '0' && location[s] <= '9') || location[s] == '+' ||
                       location[s] == '-' || location[s] == '.')))) {
        ++s;
    }
    if (s > 0 && s + 3 <= length && std::memcmp(location + s, "://", 3) == 0) {
        *out = String(location, length);
        return 0;
    }
    const int pathStart = FindUrlPathStart(current.c_str(), current.Length());
    if (pathStart < 0) return HttpErrorRelativeRedirect;
    String base;
    if (length >= 2 && location[0] == '/' && location[1] == '/') {
        const char* sep = std::strstr(current.c_str(), "://");
        base = String(current.c_str(), static_cast<int>(sep - current.c_str()) + 1);  // "scheme:"
    } else if (length >= 1 && location[0] == '/') {
        base = String(current.c_str(), pathStart);
    } else {
        // Relative to the current path's last segment (query and fragment left out).
        int end = pathStart;
        while (end < current.Length() && current[end] != '?' && current[end] != '#') ++end;
        int cut = end;
        while (cut > pathStart && current[cut - 1] != '/') --cut;
        if (cut == pathStart) {
            base = String(current.c_str(), pathStart);
            base += '/';
        } else {
            base = String(current.c_str(), cut);
        }
        if (length > 0 && location[0] == '?')
            base = String(current.c_str(), end > pathStart ? end : pathStart);
        if (length > 0 && location[0] == '?' && end == pathStart) base += '/';
    }
    base.Append(location, length);
    *out = base;
    return 0;
}

}  // namespace http_v1
}  // namespace tw
