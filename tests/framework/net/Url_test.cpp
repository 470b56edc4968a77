#include "framework/net/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const tw::UrlRange& r) {
    return r.str ? std::string(r.str, r.length) : std::string("<unset>");
}

struct UrlCase {
    const char* url;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    const char* portText;
    int port;  // as stored in 16 bits
    const char* path;
    const char* query;
    const char* fragment;
};

// "<unset>": the part is left as it was (the text has none).
const UrlCase kCases[] = {
    {"host", "<unset>", "<unset>", "<unset>", "host", "<unset>", 0, "/", "<unset>", "<unset>"},
    {"a://h:81/x?y#z", "a", "<unset>", "<unset>", "h", "81", 81, "/x?y#z", "?y#z", "#z"},
    {"http://user:secret@example.test:8080/p/q", "http", "user", "secret", "example.test", "8080", 8080,
     "/p/q", "<unset>", "<unset>"},
    {"http://user@h/", "http", "user", "<unset>", "h", "<unset>", 0, "/", "<unset>", "<unset>"},
    {"http://h?k=v", "http", "<unset>", "<unset>", "h", "<unset>", 0, "?k=v", "?k=v", "<unset>"},
    {"http://h/a#b", "http", "<unset>", "<unset>", "h", "<unset>", 0, "/a#b", "<unset>", "<unset>"},
    {"http://h/a?b#c#d", "http", "<unset>", "<unset>", "h", "<unset>", 0, "/a?b#c#d", "?b#c#d", "#c#d"},
    {"127.0.0.1:9000", "<unset>", "<unset>", "<unset>", "127.0.0.1", "9000", 9000, "/", "<unset>", "<unset>"},
    {"h:", "<unset>", "<unset>", "<unset>", "h", "", 0, "/", "<unset>", "<unset>"},
    // Port rules: leading blanks skipped, one sign, digits up to the first non-digit, 16 bits.
    {"h: -5", "<unset>", "<unset>", "<unset>", "h", " -5", static_cast<uint16_t>(-5), "/", "<unset>",
     "<unset>"},
    {"h:+-5", "<unset>", "<unset>", "<unset>", "h", "+-5", 0, "/", "<unset>", "<unset>"},
    {"h:x1", "<unset>", "<unset>", "<unset>", "h", "x1", 0, "/", "<unset>", "<unset>"},
    {"h:+443", "<unset>", "<unset>", "<unset>", "h", "+443", 443, "/", "<unset>", "<unset>"},
    {"h:80abc/p", "<unset>", "<unset>", "<unset>", "h", "80abc", 80, "/p", "<unset>", "<unset>"},
    {"h:65537", "<unset>", "<unset>", "<unset>", "h", "65537", 1, "/", "<unset>", "<unset>"},
    {"", "<unset>", "<unset>", "<unset>", "", "<unset>", 0, "/", "<unset>", "<unset>"},
};

TEST(ParseUrl, SplitsEveryPartAndFollowsThePortRules) {
    for (const UrlCase& c : kCases) {
        SCOPED_TRACE(c.url);
        tw::UrlParts parts;
        EXPECT_EQ(0, tw::ParseUrl(&parts, c.url));
        EXPECT_EQ(c.scheme, Text(parts.scheme));
        EXPECT_EQ(c.user, Text(parts.user));
        EXPECT_EQ(c.password, Text(parts.password));
        EXPECT_EQ(c.host, Text(parts.host));
        EXPECT_EQ(c.portText, Text(parts.portText));
        EXPECT_EQ(c.port, parts.port);
        EXPECT_EQ(c.path, Text(parts.path));
        EXPECT_EQ(c.query, Text(parts.query));
        EXPECT_EQ(c.fragment, Text(parts.fragment));
    }
}

TEST(ParseUrl, GivenLengthBoundsTheTextAndViewsPointIntoIt) {
    const char text[] = "http://h:81/abc?q#f-trailing";
    tw::UrlParts parts;
    tw::ParseUrl(&parts, text, 17);  // "http://h:81/abc?q"
    EXPECT_EQ("/abc?q", Text(parts.path));
    EXPECT_EQ("?q", Text(parts.query));
    EXPECT_EQ("<unset>", Text(parts.fragment));
    EXPECT_EQ(text + 7, parts.host.str);
}

TEST(FindUrlPathStart, FindsTheSlashAfterTheScheme) {
    struct {
        const char* url;
        int expected;
    } cases[] = {{"http://h/p", 8}, {"http://h", 8}, {"h/p", -1}, {"a://", 4}, {"a:///", 4}, {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, tw::FindUrlPathStart(c.url, static_cast<int>(std::string(c.url).size())))
            << c.url;
    }
}

}  // namespace
