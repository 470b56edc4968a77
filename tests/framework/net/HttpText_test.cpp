// Request text, response header parsing, header values, dates and redirect targets, on byte strings.
#include "framework/net/HttpText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "framework/net/IHttp.h"
#include "tests/framework/net/CLibraryDate.h"

namespace {

using namespace tw::http_v1;
using tw::String;

// Returns the text by its length, not up to a NUL, so a comparison covers each byte the builder
// wrote. A refusal shows up as a failed expectation here, and the caller still gets whatever the
// output string holds.
std::string Build(const RequestTextParts& parts) {
    String out;
    EXPECT_EQ(0, BuildRequestText(parts, &out));
    return std::string(out.c_str(), out.Length());
}

// Pins the layout of the request: request line, table headers, then the automatic ones in the
// order Host, Connection, Content-Length, Content-Type. X-B goes into the table first yet X-A is
// written first, so the order of the text comes from the table's sorting and not from the order of
// insertion.
TEST(HttpRequestText, LinesInOrder) {
    HeaderTable headers;
    headers[String("X-B")] = String("2");
    headers[String("X-A")] = String("1");
    struct Case {
        const char* name;
        const char* method;
        const char* requestLine;
        bool http11, keepAlive, standard;
        // The rows use 0 for no body, 1 for a body in memory and 2 for a streamed one.
        int bodyMode;
        uint32_t bodyLength;
        const char* expected;
    } cases[] = {
        {"get", "", "", true, true, true, 0, 0,
         "GET /p?q HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: keep-alive\r\n\r\n"},
        {"http10 closes", "", "", false, true, true, 0, 0,
         "GET /p?q HTTP/1.0\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: close\r\n\r\n"},
        {"no keep-alive", "", "", true, false, true, 0, 0,
         "GET /p?q HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: close\r\n\r\n"},
        {"post from memory", "", "", true, true, true, 1, 5,
         "POST /p?q HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: keep-alive\r\n"
         "Content-Length: 5\r\nContent-Type: application/octet-stream\r\n\r\n"},
        {"streamed body posts without length", "", "", true, true, true, 2, 0,
         "POST /p?q HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: keep-alive\r\n\r\n"},
        {"method given", "PUT", "", true, true, true, 1, 0,
         "PUT /p?q HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: keep-alive\r\n"
         "Content-Length: 0\r\nContent-Type: application/octet-stream\r\n\r\n"},
        {"request line override", "PUT", "OPTIONS * HTTP/1.1", true, true, true, 0, 0,
         "OPTIONS * HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\nHost: h:81\r\nConnection: keep-alive\r\n\r\n"},
        {"no standard headers", "", "", true, true, false, 1, 5,
         "POST /p?q HTTP/1.1\r\nX-A: 1\r\nX-B: 2\r\n\r\n"},
    };
    for (const Case& c : cases) {
        RequestTextParts parts;
        // An empty method leaves the choice to the builder: GET with body mode 0, POST with modes
        // 1 and 2. A given method wins, as in the PUT row.
        parts.method = c.method;
        // A non-empty request line replaces the whole first line, so both the PUT and the target
        // /p?q of that row vanish from the text while the headers still follow.
        parts.requestLine = c.requestLine;
        parts.target = "/p?q";
        parts.http11 = c.http11;
        parts.keepAlive = c.keepAlive;
        // When false, all four automatic headers are left out, even though that row has a body of
        // 5 bytes. The body still turns the method into POST.
        parts.standardHeaders = c.standard;
        parts.bodyMode = c.bodyMode;
        // Used for Content-Length only with a body in memory. A length of 0 is still announced
        // there, as the PUT row shows, while a streamed body gets neither Content-Length nor
        // Content-Type, so its sender must set them.
        parts.bodyLength = c.bodyLength;
        parts.headers = &headers;
        parts.hostHeader = "h:81";
        EXPECT_EQ(c.expected, Build(parts)) << c.name;
    }
}

// A table entry suppresses the automatic header of the same name however it is spelled, and goes
// out with its own spelling. No header appears twice.
TEST(HttpRequestText, TableEntryReplacesAutomaticHeaderInAnyCase) {
    HeaderTable headers;
    headers[String("connection")] = String("Upgrade");
    headers[String("HOST")] = String("other:1");
    headers[String("content-LENGTH")] = String("9");
    headers[String("Content-Type")] = String("text/plain");
    RequestTextParts parts;
    parts.target = "/";
    parts.headers = &headers;
    parts.hostHeader = "h:80";
    parts.bodyMode = 1;
    parts.bodyLength = 9;
    // The table sorts by byte value, which puts upper case before lower: Content-Type, HOST,
    // connection, content-LENGTH. With all four names supplied, nothing automatic follows them.
    EXPECT_EQ(
        "POST / HTTP/1.1\r\nContent-Type: text/plain\r\nHOST: other:1\r\nconnection: "
        "Upgrade\r\ncontent-LENGTH: 9\r\n\r\n",
        Build(parts));
}

// With dropCredentials set, Authorization and cookie are skipped in either spelling while other
// entries such as Accept stay. The version and keep-alive fields are left at their defaults, which
// give HTTP/1.1 and keep-alive.
TEST(HttpRequestText, DropsCredentialsWhenAsked) {
    HeaderTable headers;
    headers[String("Authorization")] = String("Basic dTpw");
    headers[String("cookie")] = String("s=1");
    headers[String("Accept")] = String("*/*");
    RequestTextParts parts;
    parts.target = "/";
    parts.headers = &headers;
    parts.hostHeader = "h:80";
    parts.dropCredentials = true;
    EXPECT_EQ("GET / HTTP/1.1\r\nAccept: */*\r\nHost: h:80\r\nConnection: keep-alive\r\n\r\n", Build(parts));
}

// Tries a CR, an LF and the pair in each of six places, 18 builds in all. A line break in any of
// these would end the line early and let the remaining text pass as another header or request.
TEST(HttpRequestText, RefusesLineBreaksAnywhere) {
    const char* bad[] = {"a\rb", "a\nb", "\r\n"};
    for (const char* text : bad) {
        for (int where = 0; where < 6; ++where) {
            // A fresh table for each build, so that a bad entry from one round cannot cause the
            // refusal in the next.
            HeaderTable headers;
            RequestTextParts parts;
            parts.target = "/";
            parts.hostHeader = "h:80";
            parts.headers = &headers;
            switch (where) {
                case 0:
                    parts.method = text;
                    break;
                case 1:
                    parts.target = text;
                    break;
                case 2:
                    parts.requestLine = text;
                    break;
                case 3:
                    parts.hostHeader = text;
                    break;
                case 4:
                    headers[String(text)] = String("v");
                    break;
                case 5:
                    headers[String("X")] = String(text);
                    break;
            }
            // The marker text proves that a refused build leaves the output as it was, with no
            // half-written request in it.
            String out("untouched");
            EXPECT_EQ(tw::HttpErrorRequest, BuildRequestText(parts, &out)) << where;
            EXPECT_EQ(String("untouched"), out);
        }
    }
}

// The result is the offset just past the blank line, which is where the body starts: 15 characters
// of status line and 2 of CRLF make 17, "A: b" makes 21, and the four bytes of CRLF CRLF make 25.
TEST(HttpResponseHead, FindsTheEndAcrossReads) {
    const std::string text = "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody";
    EXPECT_EQ(25, FindHeaderEnd(text.data(), static_cast<int>(text.size()), 0));
    EXPECT_EQ(25,
              FindHeaderEnd(text.data(), static_cast<int>(text.size()), 21));  // from inside the CRLF CRLF
    // With 24 bytes the last LF has not arrived yet, so the header counts as unfinished and the
    // result is -1.
    EXPECT_EQ(-1, FindHeaderEnd(text.data(), 24, 0));
}

// Covers the status line and the three headers that decide how the body is framed. Extra blanks
// and a plus sign before the status are accepted, as in "  +302", but a wrong version, a status
// without digits or a header line without a colon fails the whole head.
TEST(HttpResponseHead, ParsesStatusLengthAndChunked) {
    struct Case {
        const char* header;
        int result;
        int status = 0;
        int64_t length = 0;
        bool chunked = false, keepsOpen = false;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 0, 200, 12, false, true},
        {"HTTP/1.0 404 Not Found\r\n\r\n", 0, 404, -1, false, false},
        {"HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\n\r\n", 0, 200, -1, false, true},
        {"HTTP/1.1 200 OK\r\nconnection: close\r\n\r\n", 0, 200, -1, false, false},
        {"HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\nContent-Length: 5\r\n\r\n", 0, 200, -1, true,
         true},
        {"HTTP/1.1   +302\r\nCONTENT-LENGTH:  0 \r\n\r\n", 0, 302, 0, false, true},
        {"HTTP/1.1 200 OK\r\nX-Empty:\r\n\r\n", 0, 200, -1, false, true},
        {"HTTP/2 200 OK\r\n\r\n", tw::HttpErrorBadHeader},
        {"HTTP/1.1x 200 OK\r\n\r\n", tw::HttpErrorBadHeader},
        {"HTTP/1.1 abc\r\n\r\n", tw::HttpErrorBadHeader},
        {"HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", tw::HttpErrorBadHeader},
        // A negative or overflowing length fails instead of wrapping into a huge or negative size.
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", tw::HttpErrorBadHeader},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", tw::HttpErrorBadHeader},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", tw::HttpErrorBadHeader},
    };
    for (const Case& c : cases) {
        ResponseHead head;
        const int n = static_cast<int>(std::strlen(c.header));
        ASSERT_EQ(c.result, ParseResponseHead(c.header, n, &head)) << c.header;
        // Failing rows leave the remaining columns at their defaults, and the contents of the head
        // after a failure are not checked.
        if (c.result != 0) continue;
        EXPECT_EQ(c.status, head.status) << c.header;
        // -1 stands for no usable length. That is the result without a Content-Length, and also
        // when the body is chunked: the row that sends both expects -1 and not 5, since the chunks
        // then mark the end of the body.
        EXPECT_EQ(c.length, head.contentLength) << c.header;
        EXPECT_EQ(c.chunked, head.chunked) << c.header;
        // HTTP/1.1 stays open unless the peer says close, and HTTP/1.0 closes unless it says
        // Keep-Alive. The values are matched in any case.
        EXPECT_EQ(c.keepsOpen, head.peerKeepsOpen) << c.header;
    }
}

// Names match in any case, and the first of two equal names wins: the lower-case content-type line
// is returned, not "second".
TEST(HttpResponseHead, LooksUpHeadersWithoutCase) {
    const std::string h =
        "HTTP/1.1 200 OK\r\nServer: x\r\ncontent-type:  text/html ; q \r\nContent-Type: "
        "second\r\nEmpty:\r\n\r\n";
    const char* v = nullptr;
    int n = 0;
    ASSERT_TRUE(FindResponseHeader(h.data(), static_cast<int>(h.size()), "Content-Type", &v, &n));
    // Blanks around the value are trimmed, those inside it are kept. The value is a pointer and a
    // length into the header text, so it has to be copied by length.
    EXPECT_EQ("text/html ; q", std::string(v, n));
    // A header with nothing after the colon is found with length 0, which callers can tell from a
    // missing header by the return value.
    ASSERT_TRUE(FindResponseHeader(h.data(), static_cast<int>(h.size()), "empty", &v, &n));
    EXPECT_EQ(0, n);
    // The whole name has to match: "Server" is a prefix of "Server2" but is no hit. The next check
    // shows that the status line is not searched as a header.
    EXPECT_FALSE(FindResponseHeader(h.data(), static_cast<int>(h.size()), "Server2", &v, &n));
    EXPECT_FALSE(FindResponseHeader(h.data(), static_cast<int>(h.size()), "HTTP/1.1 200 OK", &v, &n));
}

// Blanks are allowed around the number but not inside it, and at most one sign. Both ends of the
// 64-bit range parse, while one above the maximum is refused and not wrapped or clamped.
TEST(HttpHeaderInt, SpacesOneSignDigits) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"42", true, 42},
        {"  -7 ", true, -7},
        {"+0", true, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"", false, 0},
        {"--1", false, 0},
        {"1 2", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(c.ok, ParseHeaderInt(c.text, static_cast<int>(std::strlen(c.text)), &v)) << c.text;
        // The value is compared only after a success; what a failed parse leaves in it is not
        // pinned down.
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.text;
        }
    }
}

// The C library's strftime in the "C" locale is the reference for the English names.
std::string CDate(int64_t seconds) { return tw_test::CLibraryHttpDate(seconds); }

TEST(HttpDate, FormatsLikeTheCLibraryInTheCLocale) {
    // The null argument only queries the locale. strftime takes its day and month names from
    // LC_TIME, so under another locale the reference itself would be wrong.
    ASSERT_STREQ("C", std::setlocale(LC_TIME, nullptr));
    const int64_t samples[] = {
        0, 784111777, 951782400 /* 2000-02-29 */, 1700000000, 4102444799 /* 2099-12-31 */, -1, -86400 * 365};
    // The samples sit on edges: the epoch, a leap day, the last second of 2099, one second before
    // the epoch and the start of 1969.
    for (int64_t s : samples) EXPECT_EQ(CDate(s), FormatHttpDate(s * 1000).c_str()) << s;
    // Covers about 400 years on either side of 1970. The step is 90 days and 1777 seconds, so the
    // weekday, the date and the time of day all keep shifting.
    for (int64_t s = -400LL * 86400 * 365; s < 400LL * 86400 * 365; s += 7777777) {
        // The extra 999 ms must be dropped by rounding down, also before 1970: second -10 becomes
        // -9001 ms, which still has to print as -10, where plain division toward zero would give
        // -9.
        ASSERT_EQ(CDate(s), FormatHttpDate(s * 1000 + 999).c_str()) << s;
    }
    EXPECT_EQ(String("Sun, 06 Nov 1994 08:49:37 GMT"), FormatHttpDate(784111777000LL));
}

// All spellings name the same instant, the two-digit year 94 being read as 1994. The asctime form
// has no zone and still counts as UTC, and its day may be padded with one or two blanks. Names
// match in any case.
TEST(HttpDate, ParsesTheThreeFormsAsUtc) {
    const int64_t expected = 784111777000LL;
    const char* forms[] = {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                           "Sun Nov  6 08:49:37 1994", "Sun Nov 6 08:49:37 1994",
                           "sun, 06 NOV 1994 08:49:37 GMT"};
    for (const char* f : forms) {
        int64_t ms = 0;
        EXPECT_TRUE(ParseHttpDate(f, static_cast<int>(std::strlen(f)), &ms)) << f;
        EXPECT_EQ(expected, ms) << f;
    }
    // The refusals cover foreign day names, a day the month does not have, hour 24, missing
    // seconds, text after the zone and an empty string.
    const char* bad[] = {"Son, 06 Nov 1994 08:49:37 GMT",
                         "Sun, 31 Feb 1994 08:49:37 GMT",
                         "Sun, 06 Nov 1994 24:00:00 GMT",
                         "Sun, 06 Nov 1994 08:49:37 GMT trailing",
                         "Sun, 06 Nov 1994 08:49 GMT",
                         "Sonntag, 06-Nov-94 08:49:37 GMT",
                         ""};
    for (const char* f : bad) {
        int64_t ms = 7;
        EXPECT_FALSE(ParseHttpDate(f, static_cast<int>(std::strlen(f)), &ms)) << f;
    }
    // A valid date followed by 40 blanks, 69 characters in all, is refused although nothing but
    // blanks trails it.
    std::string tooLong = "Sun, 06 Nov 1994 08:49:37 GMT" + std::string(40, ' ');
    int64_t ms = 0;
    EXPECT_FALSE(ParseHttpDate(tooLong.data(), static_cast<int>(tooLong.size()), &ms));
    // Round trip over the years the "%y" form cannot tell apart does not matter; the full form must.
    for (int64_t s = -2208988800LL; s < 4102444800LL; s += 86399 * 37) {
        // Runs from the start of 1900 to the end of 2099 in steps of 37 days less 37 seconds, so
        // the time of day moves as well. The milliseconds are whole seconds because the text
        // carries nothing finer.
        String text = FormatHttpDate(s * 1000);
        ASSERT_TRUE(ParseHttpDate(text.c_str(), text.Length(), &ms)) << text.c_str();
        ASSERT_EQ(s * 1000, ms) << text.c_str();
    }
}

// An absolute target is taken as it stands, "//b/w" borrows only the scheme, "/z" keeps scheme,
// host and port, and "?r" keeps the path too. For "z" the query goes first, then everything after
// the last slash: /x/y?q gives /x/z.
TEST(HttpRedirect, ResolvesAgainstTheCurrentUrl) {
    struct Case {
        const char* current;
        const char* location;
        int result;
        const char* expected;
    } cases[] = {
        {"http://a:81/x/y?q", "/z", 0, "http://a:81/z"},
        {"http://a:81", "/z", 0, "http://a:81/z"},
        {"http://a/x/y?q", "http://b/w", 0, "http://b/w"},
        {"http://a/x/y?q", "HTTP://b:9/w", 0, "HTTP://b:9/w"},
        {"http://a/x/y?q", "//b/w", 0, "http://b/w"},
        {"http://a/x/y?q", "z", 0, "http://a/x/z"},
        {"http://a/x/y?q", "?r", 0, "http://a/x/y?r"},
        {"http://a", "z", 0, "http://a/z"},
        {"a/x/y", "/z", tw::HttpErrorRelativeRedirect, ""},
        {"a/x/y", "z", tw::HttpErrorRelativeRedirect, ""},
        {"a/x/y", "http://b/", 0, "http://b/"},
    };
    for (const Case& c : cases) {
        String out;
        // A current URL without a scheme, such as a/x/y, has nothing to resolve a relative target
        // against and gives an error, but an absolute target still works from it.
        ASSERT_EQ(c.result, ResolveRedirect(String(c.current), c.location,
                                            static_cast<int>(std::strlen(c.location)), &out))
            << c.current << " + " << c.location;
        if (c.result == 0) {
            EXPECT_EQ(String(c.expected), out) << c.current << " + " << c.location;
        }
    }
}

// Names exist for the numbers 1 to 6; the values just outside both ends get the fallback text and
// not a null pointer.
TEST(HttpEvents, NamesAndUnknown) {
    EXPECT_STREQ("EventHeaderSent", tw::HttpEventName(1));
    EXPECT_STREQ("EventProgressNotify", tw::HttpEventName(6));
    EXPECT_STREQ("EventUnknown", tw::HttpEventName(0));
    EXPECT_STREQ("EventUnknown", tw::HttpEventName(7));
}

}  // namespace
