/*
 * Turns script text into a flat list of steps and checks the words, line numbers and error
 * messages that come out. Parse works on text alone and leaves an include unread; Load reads a
 * file, puts the path before any error and splices included fragments in where they stand. Both
 * check that blocks close within their own file, and the failures tested for emptiness here leave
 * no steps behind. BlockEnd then works on the finished list, finding by index where an "if" or
 * "else" branch stops.
 */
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
    // The source keeps the indent and inner spacing for the transcript, but loses the trailing
    // comment, the blanks before it and the carriage return.
    EXPECT_EQ(script.steps[0].source, "  tap   popup_shop/list/2/btn_buy");
    EXPECT_EQ(script.steps[1].args, (std::vector<std::string>{"tf_name", "林 风"}));
    EXPECT_EQ(script.steps[2].args, (std::vector<std::string>{"txt", "say \"hi\" \\ # not a comment"}));
    EXPECT_EQ(script.steps[3].line, 6);
    // Empty quotes still make an argument, which is how a script can expect an empty text. The
    // last line needs no newline.
    EXPECT_EQ(script.steps[3].args, (std::vector<std::string>{"txt", ""}));
}

TEST(PlayerScript, RefusesLinesThatDoNotSplit) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The third case ends right after a backslash: the bad escape is reported, not the open quote.
    // The NUL case gives its length of 7, since a string built from the bare literal would stop at
    // the NUL and parse as "tap a".
    const Case cases[] = {
        {"tap a\ntype x \"open", "line 2: a quote is not closed"},
        {"type x \"a\\nb\"", "line 1: only \\\" and \\\\ may follow a backslash"},
        {"type x \"a\\", "line 1: only \\\" and \\\\ may follow a backslash"},
        {std::string("tap a\0b", 7), "line 1: a NUL byte"},
    };
    for (const Case& c : cases) {
        PlayerScript script;
        // Leftover steps go in first, so the emptiness check below proves that a failed Parse
        // clears what the script held before.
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
    // Load puts the path before Parse's own message. A file that can't be read has no line to
    // name, so that error stands alone.
    EXPECT_EQ(error, dir / "bad.txt" + ": line 1: a quote is not closed");
    EXPECT_FALSE(PlayerScript::Load(dir / "none.txt", &script, &error));
    EXPECT_EQ(error, "cannot read " + dir / "none.txt");
}

TEST(PlayerScript, RefusesBlocksThatDoNotCloseAndIncludesOutsideTheFolder) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tap a\nif popup P\ntap b", "line 2: \"if\" without its \"end\""},
        {"if popup P\nif popup Q\nend", "line 1: \"if\" without its \"end\""},
        {"tap a\nend", "line 2: \"end\" without an \"if\""},
        {"else\nend", "line 1: \"else\" without an \"if\""},
        {"if popup P\nelse\nelse\nend", "line 3: a second \"else\" for the \"if\" of line 1"},
        {"if popup P\nend now", "line 2: \"end\" takes nothing"},
        {"if popup P\nelse if\nend", "line 2: \"else\" takes nothing"},
        {"include", "line 1: \"include\" takes a file"},
        {"include a.txt b.txt", "line 1: \"include\" takes a file"},
        {"include \"\"", "line 1: \"include\" takes a file"},
        {"include /etc/hosts",
         "line 1: \"include\" takes a file below the script's folder, not \"/etc/hosts\""},
        {"include ../x.txt", "line 1: \"include\" takes a file below the script's folder, not \"../x.txt\""},
        {"include a/../../x.txt",
         "line 1: \"include\" takes a file below the script's folder, not \"a/../../x.txt\""},
        {"include a/..", "line 1: \"include\" takes a file below the script's folder, not \"a/..\""},
        {"include a\\b.txt", "line 1: \"include\" takes a file below the script's folder, not \"a\\b.txt\""},
    };
    for (const Case& c : cases) {
        PlayerScript script;
        std::string error;
        EXPECT_FALSE(PlayerScript::Parse(c.text, &script, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(script.steps.empty());
    }
    // A name with dots that is no parent is a file like any other.
    PlayerScript script;
    std::string error;
    // Just a path part that is exactly ".." counts as a parent. The file doesn't exist, yet Parse
    // succeeds, because it doesn't open includes.
    EXPECT_TRUE(PlayerScript::Parse("include a..b/..c.txt", &script, &error)) << error;
}

TEST(PlayerScript, FindsTheEndOfEachBlock) {
    PlayerScript script;
    std::string error;
    ASSERT_TRUE(
        PlayerScript::Parse("if popup A\n"      // 0
                            "  if popup B\n"    // 1
                            "    tap b\n"       // 2
                            "  else\n"          // 3
                            "    if scene S\n"  // 4
                            "    end\n"         // 5
                            "  end\n"           // 6
                            "else\n"            // 7
                            "  tap c\n"         // 8
                            "end\n"             // 9
                            "tap d\n",          // 10
                            &script, &error))
        << error;
    // From an "if" the result is the index of its own "else", or of its "end" when it has none;
    // from an "else" it is the "end". Blocks nested between are passed over: from 3 the search
    // skips the pair at 4 and 5 and stops at 6.
    EXPECT_EQ(script.BlockEnd(0), 7u);
    EXPECT_EQ(script.BlockEnd(1), 3u);
    EXPECT_EQ(script.BlockEnd(3), 6u);
    EXPECT_EQ(script.BlockEnd(4), 5u);
    EXPECT_EQ(script.BlockEnd(7), 9u);
    // A script put together by hand may not close: the block then runs to its end.
    script.steps.resize(3);
    // The result is then the step count, one past the last step: 3 for the three steps kept. A
    // caller has to check it before using it as an index.
    EXPECT_EQ(script.BlockEnd(0), 3u);
}

TEST(PlayerScript, PutsIncludedFragmentsInPlace) {
    tw::test::TempDir dir;
    tw::test::TempDir::WriteFile(dir / "play.txt", "tap a\ninclude login/start.txt\n\ntap z\n");
    tw::test::TempDir::WriteFile(dir / "login/start.txt", "if popup P\n  include more.txt\nend\n");
    tw::test::TempDir::WriteFile(dir / "login/more.txt", "# relative to login/\ntap c\n");
    PlayerScript script;
    std::string error;
    ASSERT_TRUE(PlayerScript::Load(dir / "play.txt", &script, &error)) << error;
    struct Want {
        const char* verb;
        const char* where;
    };
    const Want want[] = {{"tap", "line 1"},
                         {"if", "login/start.txt line 1"},
                         {"tap", "login/more.txt line 2"},
                         {"end", "login/start.txt line 3"},
                         {"tap", "line 4"}};
    ASSERT_EQ(script.steps.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < script.steps.size(); ++i) {
        EXPECT_EQ(script.steps[i].verb, want[i].verb) << i;
        EXPECT_EQ(script.steps[i].Where(), want[i].where) << i;
    }
    EXPECT_EQ(script.steps[2].args, std::vector<std::string>{"c"});
    // Indexes count the spliced list: the "if" is at 1, the included tap at 2 and the "end" at 3.
    EXPECT_EQ(script.BlockEnd(1), 3u);
}

TEST(PlayerScript, AnIncludeThatCannotBeReadNamesItsLine) {
    tw::test::TempDir dir;
    const std::string play = dir / "play.txt";
    struct Case {
        const char* name;
        const char* play;
        const char* fragment;  // written as frag.txt
        std::string error;
    };
    // Messages nest from the outside in: the including file and the line of its include, then the
    // fragment and its own line. In "end elsewhere" the play's open block is what gets reported,
    // ahead of the fragment's stray "end".
    const Case cases[] = {
        {"missing", "tap a\ninclude none.txt\n", nullptr, play + ": line 2: cannot read " + dir / "none.txt"},
        {"bad fragment", "include frag.txt\n", "tap \"x\n",
         play + ": line 1: " + dir / "frag.txt" + ": line 1: a quote is not closed"},
        // Each file closes its own blocks: a fragment cannot end the includer's.
        {"end elsewhere", "if popup P\ninclude frag.txt\n", "end\n",
         play + ": line 1: \"if\" without its \"end\""},
        {"end in fragment", "if popup P\ninclude frag.txt\nend\n", "end\n",
         play + ": line 2: " + dir / "frag.txt" + ": line 1: \"end\" without an \"if\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw::test::TempDir::WriteFile(play, c.play);
        // Just the "missing" case has no fragment, and it includes a name that is not written at
        // all.
        if (c.fragment) tw::test::TempDir::WriteFile(dir / "frag.txt", c.fragment);
        PlayerScript script;
        std::string error;
        EXPECT_FALSE(PlayerScript::Load(play, &script, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.steps.empty());
    }
    // A file that includes itself stops at the depth limit, at the line of the include.
    tw::test::TempDir::WriteFile(play, "tap a\ninclude play.txt\n");
    PlayerScript script;
    std::string error;
    EXPECT_FALSE(PlayerScript::Load(play, &script, &error));
    // The innermost message names the include that went too deep, and the loop adds a prefix for
    // each file around it. With a limit of 8 that makes nine prefixes: the script itself and eight
    // nested copies. The 8 in this text has to follow kMaxIncludeDepth if that changes.
    std::string want = play + ": line 2: includes nest deeper than 8";
    for (int i = 0; i < PlayerScript::kMaxIncludeDepth; ++i) want = play + ": line 2: " + want;
    EXPECT_EQ(error, want);
}

}  // namespace
}  // namespace headless
}  // namespace kro
