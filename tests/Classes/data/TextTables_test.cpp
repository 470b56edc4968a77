/*
 * Checks the constant text arrays for length, missing entries, valid UTF-8 and the exact wording
 * of chosen elements. Tables() gathers the arrays into one list that the general tests walk, while
 * FixedElements reads the arrays directly. For the encoding and nickname checks the texts are
 * turned into Python expressions, evaluated by a Python helper, and the resulting bytes are
 * compared here. Each expression's result is found by its position, so the order of the
 * expressions matters.
 */
#include "Classes/data/TextTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/PythonStruct.h"

namespace {

// A view onto one array: texts points at the array itself, count is measured from it and expected
// is written by hand, so a lost or added element shows as a difference between the two.
struct Table {
    const char* name;
    const char* const* texts;
    int count;
    int expected;
};

// sizeof gives the element count only for a true array whose bound is visible here; a pointer
// would yield a wrong count.
#define KRO_TABLE(array, expected) \
    { #array, array, int(sizeof array / sizeof array[0]), expected }

const std::vector<Table>& Tables() {
    // Order matters: NicknamePartsHaveTheirShape takes entries 16 and 17 by position, so new
    // tables belong after them.
    static const std::vector<Table> tables = {
        KRO_TABLE(g_strIconIds, 16),          KRO_TABLE(g_strAnimationNames, 40),
        KRO_TABLE(g_strMessages, 52),         KRO_TABLE(g_strGuildMessages, 11),
        KRO_TABLE(g_strGuildPosts, 3),        KRO_TABLE(g_strShopTitles, 5),
        KRO_TABLE(g_strAttributeFormats, 13), KRO_TABLE(g_strFriendMessages, 2),
        KRO_TABLE(g_strFriendEditLabels, 2),  KRO_TABLE(g_strOnlineTimeLabels, 8),
        KRO_TABLE(g_strBagTabs, 4),           KRO_TABLE(g_strHeroFragmentLabels, 2),
        KRO_TABLE(g_strMailLabels, 3),        KRO_TABLE(g_strEnchantGrades, 6),
        KRO_TABLE(g_strQualityColours, 5),    KRO_TABLE(g_strStoreNames, 7),
        KRO_TABLE(g_strNameFirstParts, 659),  KRO_TABLE(g_strNameSecondParts, 333),
        KRO_TABLE(g_strGuildJoinModes, 2),    KRO_TABLE(g_strTaskQuestions, 2),
        KRO_TABLE(g_strAuctionShares, 2),     KRO_TABLE(g_strRedBonusKinds, 2),
        KRO_TABLE(g_strRedBonusTexts, 6),     KRO_TABLE(g_strAttributeIcons, 4),
        KRO_TABLE(g_strFightStyleMottos, 4),  KRO_TABLE(g_strShopKeeperLines, 8),
    };
    return tables;
}

// Hex digits keep quotes, backslashes and non-ASCII bytes out of the Python source; "i2" becomes
// 6932. The text must not be null.
std::string Hex(const char* text) {
    std::string out;
    char b[3];
    // Read as unsigned, since a negative char would widen to more than the two digits b has room
    // for.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        std::snprintf(b, sizeof b, "%02x", *p);
        out += b;
    }
    return out;
}

// A Python list of the decoded texts of one table; decoding fails on anything but valid UTF-8.
std::string PythonTexts(const Table& t, int from) {
    std::string list = "[";
    // Starting at from lets a caller leave out leading elements. Python accepts the trailing
    // comma.
    for (int i = from; i < t.count; ++i)
        list += "bytes.fromhex('" + Hex(t.texts[i]) + "').decode('utf-8', 'strict'),";
    return list + "]";
}

TEST(TextTables, CountsAndEveryElementSet) {
    EXPECT_EQ(26u, Tables().size());
    for (const Table& t : Tables()) {
        EXPECT_EQ(t.expected, t.count) << t.name;
        // An array declared with a fixed size but given too few texts keeps its count and ends in
        // null pointers, which only this check notices.
        for (int i = 0; i < t.count; ++i) EXPECT_NE(nullptr, t.texts[i]) << t.name << "[" << i << "]";
    }
    EXPECT_EQ(659, kro::kNameFirstPartsCount);
    EXPECT_EQ(333, kro::kNameSecondPartsCount);
}

TEST(TextTables, EveryTextIsValidUtf8AsPythonDecodesIt) {
    std::vector<std::string> exprs;
    for (const Table& t : Tables()) {
        // Decodes every element and encodes them back joined: the same bytes, or python fails.
        exprs.push_back("'\\0'.join(" + PythonTexts(t, 0) + ").encode('utf-8')");
    }
    bool ok = false;
    std::vector<kro_test::ByteList> back = kro_test::PythonBytesList(exprs, &ok);
    // Stops before back is indexed, as a failed run need not have returned one result per table.
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < Tables().size(); ++i) {
        const Table& t = Tables()[i];
        std::string joined;
        // The separator is built as a one-character string because a "\0" literal would append
        // nothing. Texts "a" and "b" join to the bytes 61 00 62.
        for (int k = 0; k < t.count; ++k) joined += (k ? std::string(1, '\0') : "") + t.texts[k];
        EXPECT_EQ(joined, std::string(back[i].begin(), back[i].end())) << t.name;
    }
}

TEST(TextTables, FixedElements) {
    // Several of these are the first or last element of their array, so a text that slipped by one
    // place is caught even when the count still fits.
    EXPECT_STREQ("i2119i2116", g_strIconIds[15]);
    EXPECT_STREQ("i2023", g_strIconIds[0]);
    EXPECT_STREQ("undead", g_strAnimationNames[39]);
    EXPECT_STREQ("attack-all-3", g_strAnimationNames[26]);
    EXPECT_STREQ("任务尚未完成", g_strMessages[0]);
    EXPECT_STREQ("网络错误【%s】，是否重试？", g_strMessages[33]);
    EXPECT_STREQ("[%s 战胜了 %s]", g_strMessages[51]);
    EXPECT_STREQ("暴击几率%s%d.%02d%%", g_strAttributeFormats[5]);
    EXPECT_STREQ("橙色", g_strQualityColours[4]);
    EXPECT_STREQ("黑市商店", g_strStoreNames[6]);
    // An empty line is a valid entry here, distinct from a null one.
    EXPECT_STREQ("", g_strShopKeeperLines[4]);
    EXPECT_STRNE("", g_strShopKeeperLines[1]);
    EXPECT_STREQ("最后一天~全场１折起！~", g_strShopKeeperLines[0]);
    EXPECT_STREQ("前部", g_strNameFirstParts[0]);
    EXPECT_STREQ("后部", g_strNameSecondParts[0]);
    EXPECT_STREQ("sx-tuifang.png", g_strAttributeIcons[3]);

    // The placeholders are those the readers fill.
    char buf[128];
    std::snprintf(buf, sizeof buf, g_strMessages[39], 3, 9);
    EXPECT_STREQ("星数不够【3/9】", buf);
}

TEST(TextTables, NicknamePartsHaveTheirShape) {
    Table first = Tables()[16], second = Tables()[17];
    std::string cjk = "all('\\u4e00' <= c <= '\\u9fff' for c in x)";
    // The texts are decoded first, so len counts characters and not bytes. The shape counts start
    // at element 1 and thus cover 658 and 332 texts, while the uniqueness check starts at 0.
    std::vector<std::string> exprs = {
        // first parts: one to three Chinese characters, mostly two
        "(lambda xs: b'%d %d' % (sum(1 for x in xs if 1 <= len(x) <= 3 and " + cjk +
            "), sum(1 for x in xs if len(x) == 2)))(" + PythonTexts(first, 1) + ")",
        // second parts: one to four characters; four end with a blank, one starts with a Latin letter
        "(lambda xs: b'%d %d %d' % (sum(1 for x in xs if 1 <= len(x.rstrip(' ')) <= 4 and len(x) <= 5), "
        "sum(1 for x in xs if x.endswith(' ')), sum(1 for x in xs if x[0].isascii() and x[0].isalpha())))(" +
            PythonTexts(second, 1) + ")",
        // no fragment repeats
        "b'%d %d' % (len(set(" + PythonTexts(first, 0) + ")), len(set(" + PythonTexts(second, 0) + ")))",
    };
    bool ok = false;
    std::vector<kro_test::ByteList> r = kro_test::PythonBytesList(exprs, &ok);
    ASSERT_TRUE(ok);
    std::string firstShape(r[0].begin(), r[0].end()), secondShape(r[1].begin(), r[1].end()),
        unique(r[2].begin(), r[2].end());
    int all = 0, two = 0;
    ASSERT_EQ(2, std::sscanf(firstShape.c_str(), "%d %d", &all, &two));
    EXPECT_EQ(658, all);
    // Half of 658 is 329, so at least 330 first parts must have two characters.
    EXPECT_GT(two, 658 / 2);
    // All 332 fit the length rule, four end with a blank and one starts with a Latin letter.
    EXPECT_EQ("332 4 1", secondShape);
    EXPECT_EQ("659 333", unique);
}

}  // namespace
