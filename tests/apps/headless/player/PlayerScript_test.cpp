#include "apps/headless/player/PlayerScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace kro {
namespace headless {
namespace {

TEST(PlayerScript, SplitsLinesIntoWordsWithQuotesAndComments) {
    PlayerScript script;
    std::string error;
    ASSERT_TRUE(
        PlayerScript::Parse("# a comment line\n"
                            "\n"
                            "  tap   popup_shop/list/2/btn_buy  # trailing comment\r\n"
                            "type tf_name \"林 风\"\n"
                            "expect txt \"say \\\"hi\\\" \\\\ # not a comment\"\n"
                            "expect txt \"\"",
                            &script, &error))
        << error;
    ASSERT_EQ(script.steps.size(), 4u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[0].verb, "tap");
    EXPECT_EQ(script.steps[0].args, std::vector<std::string>{"popup_shop/list/2/btn_buy"});
    EXPECT_EQ(script.steps[0].source, "  tap   popup_shop/list/2/btn_buy");
    EXPECT_EQ(script.steps[1].args, (std::vector<std::string>{"tf_name", "林 风"}));
    EXPECT_EQ(script.steps[2].args, (std::vector<std::string>{"txt", "say \"hi\" \\ # not a comment"}));
    EXPECT_EQ(script.steps[3].line, 6);
    EXPECT_EQ(script.steps[3].args, (std::vector<std::string>{"txt", ""}));
}

TEST(PlayerScript, RefusesLinesThatDoNotSplit) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"tap a\ntype x \"open", "line 2: a quote is not closed"},
        {"type x \"a\\nb\"", "line 1: only \\\" and \\\\ may follow a backslash"},
        {"type x \"a\\", "line 1: only \\\" and \\\\ may follow a backslash"},
        {std::string("tap a\0b", 7), "line 1: a NUL byte"},
    };
    for (const Case& c : cases) {
        PlayerScript script;
        script.steps.resize(2);
        std::string error;
        EXPECT_FALSE(PlayerScript::Parse(c.text, &script, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.steps.empty());
    }
}

TEST(PlayerScript, LoadsAFileAndNamesItInErrors) {
    tw::test::TempDir dir;
    PlayerScript script;
    std::string error;
    tw::test::TempDir::WriteFile(dir / "ok.txt", "login\nrequest GET_MAIL_LIST_REQ\n");
    ASSERT_TRUE(PlayerScript::Load(dir / "ok.txt", &script, &error)) << error;
    EXPECT_EQ(script.steps.size(), 2u);
    tw::test::TempDir::WriteFile(dir / "bad.txt", "tap \"x\n");
    EXPECT_FALSE(PlayerScript::Load(dir / "bad.txt", &script, &error));
    EXPECT_EQ(error, dir / "bad.txt" + ": line 1: a quote is not closed");
    EXPECT_FALSE(PlayerScript::Load(dir / "none.txt", &script, &error));
    EXPECT_EQ(error, "cannot read " + dir / "none.txt");
}

}  // namespace
}  // namespace headless
}  // namespace kro
