#include "Classes/app/services/ShieldedService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/data/GameSourceDatas.h"
#include "framework/io/FileSystem.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace {

std::string hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += d[c >> 4], out += d[c & 15];
    return out;
}

std::string unhex(const std::string& h) {
    std::string out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
}

// Python's re (bytes patterns: IGNORECASE folds only ASCII letters) filtering the texts with the
// same word list: 16 words to an expression, empty words left out, a group that does not compile
// taken word by word. Answers one result per text, or nothing when python3 failed.
std::vector<std::string> pythonFilter(const std::string& words, const std::vector<std::string>& texts) {
    const char* program =
        "import re,sys\n"
        "lines=open(sys.argv[1]).read().split('\\n')\n"
        "words=bytes.fromhex(lines[0][1:])\n"
        "parts=words.split(b'|')\n"
        "pats=[]\n"
        "for i in range(0,len(parts),16):\n"
        "    ws=[w for w in parts[i:i+16] if w]\n"
        "    if not ws: continue\n"
        "    try: pats.append(re.compile(b'|'.join(ws),re.I))\n"
        "    except re.error:\n"
        "        for w in ws:\n"
        "            try: pats.append(re.compile(w,re.I))\n"
        "            except re.error: pass\n"
        "for l in lines[1:]:\n"
        "    if not l: continue\n"
        "    s=bytes.fromhex(l[1:])\n"
        "    for p in pats: s=p.sub(b'*',s)\n"
        "    print('x'+s.hex())\n";
    char dir[] = "/tmp/kro_shield_XXXXXX";
    std::vector<std::string> out;
    if (!mkdtemp(dir)) return out;
    std::string prog = std::string(dir) + "/f.py", data = std::string(dir) + "/in.txt";
    tw::test::TempDir::WriteFile(prog, program);
    std::string in = "x" + hex(words) + "\n";
    for (const std::string& t : texts) in += "x" + hex(t) + "\n";
    tw::test::TempDir::WriteFile(data, in);
    FILE* p = popen(("python3 " + prog + " " + data).c_str(), "r");
    if (p) {
        char line[65536];
        while (fgets(line, sizeof line, p)) {
            std::string l(line);
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
            out.push_back(unhex(l.substr(1)));
        }
        if (pclose(p) != 0) out.clear();
    }
    unlink(prog.c_str());
    unlink(data.c_str());
    rmdir(dir);
    return out;
}

class ShieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tw::platform::host::HostPlatform::Init(m_res.Path().c_str(), "", m_data.Path().c_str(),
                                               m_docs.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        ShieldedService::clear();
    }
    void TearDown() override {
        ShieldedService::clear();
        GameSourceDatas::setShieldLoader(nullptr);
        GameSourceDatas::resetState();
        tw::platform::host::HostPlatform::Finalize();
    }
    // The list file: header (u32, u32 flag, u32 count), u16 length, the list.
    void writeList(const std::string& words, unsigned flag = 0, size_t cut = 0) {
        std::string b;
        auto u32 = [&](unsigned v) {
            for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        u32(1), u32(flag), u32(1);
        b += static_cast<char>(words.size() & 0xff), b += static_cast<char>(words.size() >> 8);
        b += words;
        if (cut) b.resize(b.size() - cut);
        tw::test::TempDir::WriteFile(m_res / "dat/shield.dat", b);
    }

    tw::test::TempDir m_res, m_data, m_docs;
};

std::string joinWords(const std::vector<std::string>& w) {
    std::string s;
    for (size_t i = 0; i < w.size(); ++i) s += (i ? "|" : "") + w[i];
    return s;
}

TEST_F(ShieldTest, GroupsSixteenWordsToAPattern) {
    std::vector<std::string> w;
    for (int i = 0; i < 17; ++i) w.push_back("w" + std::to_string(i));
    struct {
        std::string list;
        std::vector<std::string> patterns;
    } cases[] = {
        {joinWords(w), {joinWords({w.begin(), w.begin() + 16}), "w16"}},
        {joinWords({w.begin(), w.begin() + 16}) + "|", {joinWords({w.begin(), w.begin() + 16})}},
        {"single", {"single"}},
        {"", {}},
        {joinWords(w) + std::string("\0tail", 5), {joinWords({w.begin(), w.begin() + 16}), "w16"}},
    };
    for (const auto& c : cases) {
        writeList(c.list);
        ShieldedService::load("dat/shield.dat");
        EXPECT_EQ(ShieldedService::getPatterns(), c.patterns) << c.list;
    }
}

TEST_F(ShieldTest, FilterAgreesWithPythonRe) {
    // Words as the downloadable list holds them: plain words in both scripts, capitals, a prefix
    // pair, expression syntax, and broken expressions (their group then goes word by word).
    std::vector<std::string> words = {
        "badword", "FOO",  "ab",        "abc",   "傻瓜",
        "fu+ck",   "s.x",  "[0-9]{4}",  "kill",  "Die",
        "死",      "混蛋", "x?y",       "hello", "bar",
        "baz",     "qux",  "(unclosed", "zzz",   "[x-a]",
        "*star",   "坏人", "NaMe",      "a.c",   "\xc3\x89t\xc3\xa9",
        "ok1",
    };
    for (int i = 0; i < 20; ++i) words.push_back("filler" + std::to_string(i));
    std::string list = joinWords(words);
    writeList(list);
    ShieldedService::load("dat/shield.dat");
    ASSERT_EQ(ShieldedService::getPatterns().size(), 3u);

    std::vector<std::string> texts = {
        "",
        "nothing here",
        "BadWord badword BADWORD",
        "abcabc ab",
        "你是傻瓜吗，傻瓜",
        "fuuuuck FUCK fck",
        "sex s-x s\xe4\xb8\xadx",
        "call 12345 or 999",
        "kill die DIE",
        "死了死了",
        "xy y x",
        "unclosed ( zzz",
        "\xc3\xa9t\xc3\xa9 \xc3\x89t\xc3\xa9 \xc3\x89T\xc3\x89",
        "my name is NAME",
        "abc a.c axc",
        "star *star",
        "filler7 filler19 filler20",
        "坏人好人 混蛋",
    };
    std::vector<std::string> expected = pythonFilter(list, texts);
    ASSERT_EQ(expected.size(), texts.size()) << "python3 did not run";
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ShieldedService::filter(texts[i].c_str()), expected[i]) << texts[i];
        // compiled once: a second call gives the same
        EXPECT_EQ(ShieldedService::filter(texts[i].c_str()), expected[i]) << texts[i];
    }
}

TEST_F(ShieldTest, PlainCasesFromTheGame) {
    ShieldedService::setWordList("ab|abc|FOO|x");
    EXPECT_EQ(ShieldedService::filter("abc"), "*c");  // the first word of the group wins
    EXPECT_EQ(ShieldedService::filter("foo FOO Foo"), "* * *");
    EXPECT_EQ(ShieldedService::filter(""), "");
    EXPECT_EQ(ShieldedService::filter(nullptr), "");
    EXPECT_TRUE(ShieldedService::isContains("say FOO"));
    EXPECT_FALSE(ShieldedService::isContains("say foo"));  // exact spelling only
    EXPECT_FALSE(ShieldedService::isContains(""));
    // empty words (two separators in a row, a final one) match nothing
    ShieldedService::setWordList("a||b|");
    EXPECT_EQ(ShieldedService::filter("xyz"), "xyz");
    EXPECT_EQ(ShieldedService::filter("ab"), "**");
    EXPECT_FALSE(ShieldedService::isContains("xyz"));
    ShieldedService::clear();
    EXPECT_EQ(ShieldedService::filter("abc"), "abc");
    EXPECT_FALSE(ShieldedService::isContains("abc"));
}

// Words a backtracking matcher takes exponential time on are matched in time linear in the text
// (the long text below would stall one for hours); words the matcher refuses (stacked repeats, a
// repeat count past its limit, back-references, look-ahead) are skipped alone, with a log line, and
// the rest of their group still filters.
TEST_F(ShieldTest, MatchingIsLinearAndRefusedWordsAreSkipped) {
    ShieldedService::setWordList("bad|(a+)+z|word|(a|aa)*b");
    std::string text(ShieldedService::kMaxFilterBytes, 'a');
    EXPECT_EQ(ShieldedService::filter(text.c_str()), text);
    EXPECT_EQ(ShieldedService::filter("bad word aaaz aab"), "* * * *");

    struct {
        const char* word;
        const char* text;
        const char* filtered;  // of the text, then " BAD Word" gives " * *"
        bool refused;
    } cases[] = {
        {"a***b", "aaaaaaaab", "aaaaaaaab", true},
        {"a+*b", "aaab", "aaab", true},
        {"a**b", "ab", "ab", true},
        {"a{1001}", "aaa", "aaa", true},
        {"(x)\\1", "xx", "xx", true},
        {"x(?=y)", "xy", "xy", true},
        // a count that does not fit is no repeat: the braces are plain characters
        {"a{99999999999999999999}", "aaa a{99999999999999999999}", "aaa *", false},
    };
    for (const auto& c : cases) {
        tw::platform::host::LogCapture log(false);
        ShieldedService::setWordList(std::string("bad|") + c.word + "|word");
        EXPECT_EQ(ShieldedService::filter((std::string(c.text) + " BAD Word").c_str()),
                  std::string(c.filtered) + " * *")
            << c.word;
        EXPECT_EQ(log.Contains("word skipped"), c.refused) << c.word;
        EXPECT_EQ(log.Contains(c.word), c.refused) << c.word;
    }
}

TEST_F(ShieldTest, LongTextsAreCutAtACharacter) {
    ShieldedService::setWordList("bad");
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "\xe4\xb8\xad";
    std::string out = ShieldedService::filter((text + "bad").c_str());
    EXPECT_EQ(out.size(), 2046u);  // 682 whole characters, the cut word is gone with the rest
    EXPECT_EQ(out, text.substr(0, 2046));
    std::string shortText = std::string(100, 'z') + "bad";
    EXPECT_EQ(ShieldedService::filter(shortText.c_str()), std::string(100, 'z') + "*");
}

TEST_F(ShieldTest, BadFilesKeepTheList) {
    ShieldedService::setWordList("keep");
    ShieldedService::load("dat/shield.dat");  // missing
    EXPECT_EQ(ShieldedService::getPatterns(), std::vector<std::string>{"keep"});
    writeList("other", 1);  // refused header
    ShieldedService::load("dat/shield.dat");
    EXPECT_EQ(ShieldedService::getPatterns(), std::vector<std::string>{"keep"});
    writeList("other|words", 0, 3);  // the list cut short
    ShieldedService::load("dat/shield.dat");
    EXPECT_EQ(ShieldedService::getPatterns(), std::vector<std::string>{"keep"});
    EXPECT_EQ(ShieldedService::filter("keep"), "*");
}

TEST_F(ShieldTest, TheTableLoaderReadsTheListLast) {
    writeList("loaded");
    ShieldedService::install();
    GameSourceDatas::loadSourceDatas();  // no other table here: each is skipped
    EXPECT_EQ(ShieldedService::filter("loaded!"), "*!");
}

}  // namespace
