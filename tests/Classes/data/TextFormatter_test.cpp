#include "Classes/data/TextFormatter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using A = TextFormatter::Arg;

std::string c1(const char* fmt, int v) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
std::string c2(const char* fmt, const char* s, int v) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, s, v);
    return buf;
}

TEST(TextFormatter, AgreesWithTheCLibraryWhenFormatAndArgumentsFit) {
    const char* ints[] = {"%d回合内获胜", "[%5d]", "[%-5d]", "[%05d]", "[%+d]", "%x/%X/%o",
                          "%u",           "%hd",   "%c!",    "%%%d%%", "%.3d",  "%ld"};
    for (const char* f : ints) {
        for (int v : {0, 7, -42, 65, 123456}) {
            if (v == 0 && std::string(f) == "%c!") continue;  // a NUL character ends the C text
            std::string ours = TextFormatter::format(f, {A(v)});
            if (std::string(f) == "%x/%X/%o") {
                char buf[64];
                // only the first conversion has an argument: the others stay as written
                std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(v));
                EXPECT_EQ(ours, std::string(buf) + "/%X/%o");
            } else if (std::string(f) == "%ld") {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
                EXPECT_EQ(ours, buf);
            } else {
                EXPECT_EQ(ours, c1(f, v)) << f << " " << v;
            }
        }
    }
    for (const char* f : {"使用%s不少于%d次", "[%8s|%3d]", "[%-8s]%d", "%.2s%d"})
        EXPECT_EQ(TextFormatter::format(f, {A("破军"), A(3)}), c2(f, "破军", 3)) << f;
}

TEST(TextFormatter, NeverReadsAnArgumentItWasNotGiven) {
    struct Case {
        const char* format;
        std::vector<A> args;
        const char* expect;
    } cases[] = {
        {"%s%s%d%n%x", {A("林风"), A("韩雪")}, "林风韩雪%d%n%x"},
        {"%s%s%d%n%x", {}, "%s%s%d%n%x"},
        {"%n%d", {A(5)}, "%n5"},             // %n is never honoured and takes nothing
        {"%s回合", {A(3)}, "%s回合"},        // a number is not a string
        {"%d %s", {A("x")}, "%d x"},         // kinds are matched in order of the conversions
        {"%p %f %*d", {A(1)}, "%p %f %*d"},  // unsupported conversions stay as written
        {"100%", {}, "100%"},                // a lone percent at the end
        {"%99999d", {A(1)}, "%99999d"},      // no huge fields from a table
        {"plain", {A(1), A("x")}, "plain"},  // surplus arguments are ignored
    };
    for (const Case& c : cases) EXPECT_EQ(TextFormatter::format(c.format, c.args), c.expect) << c.format;
}

}  // namespace
