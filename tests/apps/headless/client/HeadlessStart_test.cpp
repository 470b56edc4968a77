#include "apps/headless/client/HeadlessStart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using kro::headless::HeadlessOptions;

bool Parse(std::vector<std::string> args, HeadlessOptions* options, std::string* error) {
    args.insert(args.begin(), "kro-headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    return kro::headless::ParseHeadlessArgs(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The "--name" words of a text.
std::set<std::string> OptionsIn(const std::string& text) {
    std::set<std::string> out;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
        if (end > at + 2) out.insert(text.substr(at, end - at));
    }
    return out;
}

// The help's line for an option: it starts with the option (after two spaces).
std::string LineOf(const std::string& help, const std::string& option) {
    const size_t at = help.find("\n  " + option);
    if (at == std::string::npos) return "";
    return help.substr(at + 1, help.find('\n', at + 1) - at - 1);
}

// The help names every option the parser takes (the list its unknown-option message gives), each
// with a line of its own, and the parser takes every option the help names.
TEST(HeadlessStartTest, TheHelpExplainsEveryOptionTheParserTakes) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--help"}, &options, &error)) << error;
    EXPECT_TRUE(options.help);
    const std::string help = kro::headless::HeadlessHelpText();
    ASSERT_FALSE(Parse({"--no-such-option"}, &options, &error));
    const std::set<std::string> parsed = OptionsIn(error.substr(error.find('(')));
    ASSERT_GE(parsed.size(), 10u) << error;
    for (const std::string& o : parsed) {
        // An option's line starts with it and says what it does after it.
        const std::string line = LineOf(help, o);
        EXPECT_GT(line.size(), 24u) << o << "\n" << help;
        EXPECT_NE(line.find_first_of("abcdefghijklmnopqrstuvwxyz", 22), std::string::npos) << line;
    }
    tw::test::TempDir dir;
    for (const std::string& o : OptionsIn(help)) {
        HeadlessOptions fresh;
        std::string why;
        // Options with a value get one that parses.
        std::vector<std::string> args = {o};
        const std::string line = LineOf(help, o);
        if (line.size() > 3 + o.size() && line[2 + o.size()] == ' ' && line[3 + o.size()] >= 'A' &&
            line[3 + o.size()] <= 'Z')
            args.push_back(o == "--frame-table" ? "000102030405060708090a0b0c0d0e0f" : dir.Path());
        if (!Parse(args, &fresh, &why)) {
            EXPECT_EQ(why.find("unknown option"), std::string::npos) << o << ": " << why;
        }
    }
}

// Command lines that cannot work are refused at once, each with a line saying why.
TEST(HeadlessStartTest, OptionsThatCannotWorkAreRefusedSayingWhy) {
    tw::test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } const cases[] = {
        {{"--new-player", "--live-rival"}, "--new-player and --live-rival exclude each other"},
        {{"--live-rival", "--new-player"}, "--new-player and --live-rival exclude each other"},
        {{"--update-dir", dir / "absent"}, "--update-dir " + (dir / "absent") + ": no such folder"},
        {{"--server", "127.0.0.1:1", "--update-dir", dir.Path()},
         "--update-dir is served by the embedded server"},
        {{"--live-rival", "--fast"}, "--live-rival plays in real time"},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, &options, &error)) << c.said;
        EXPECT_EQ(error.find(c.said), 0u) << error;
    }
    // The same folder that is there is fine.
    HeadlessOptions options;
    std::string error;
    EXPECT_TRUE(Parse({"--update-dir", dir.Path()}, &options, &error)) << error;
}

// A build without the game's tables, or a package folder that is gone: the run fails before it
// starts anything, naming the folder.
TEST(HeadlessStartTest, AMissingTablesOrPackageFolderFailsTheStartNamingIt) {
    tw::test::TempDir dir;
    struct Case {
        std::string assets, package, said;
    } const cases[] = {
        {dir / "sample", "", "FAILED: the game's tables are missing: no folder " + (dir / "sample") + "/dat"},
        {"", dir / "package",
         "FAILED: the application package is missing: no folder " + (dir / "package") + "\n"},
    };
    for (const Case& c : cases) {
        HeadlessOptions options;
        options.assetDir = c.assets;
        options.packageDir = c.package;
        options.scriptFile = dir / "absent-script.txt";
        options.dataDir = dir / "data";
        FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        options.out = out;
        EXPECT_EQ(kro::headless::RunHeadless(options), 1);
        std::rewind(out);
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof buf, out);
        std::fclose(out);
        const std::string t(buf, n);
        EXPECT_EQ(t.find(c.said), 0u) << t;
        // Nothing was made on the way.
        EXPECT_EQ(t.find("\n", t.find('\n') + 1), std::string::npos) << t;
    }
}

}  // namespace
