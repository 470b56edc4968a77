/*
 * Runs one table of typed names and passwords through AccountInputRules::check and compares the
 * fault, the name as it would be sent and the message. The checks have a fixed order: server, then
 * characters of both texts, then length of both. Inputs with several faults pin that order down.
 * Trimming comes before the character and length checks.
 */
#include "Classes/login/AccountInputRules.h"

#include <gtest/gtest.h>

namespace {

using Rules = AccountInputRules;

struct Case {
    const char* what;
    const char* name;
    const char* password;
    bool loginPopup;  // needs a server and trims trailing spaces
    uint32_t serverId;
    Rules::Fault fault;
    const char* checkedName;  // the name as it would be sent
};

// Any number but 0 will do here; 0 stands for no server chosen.
const uint32_t kServer = 7;
const Case kCases[] = {
    {"plain login", "abcdef", "secret1", true, kServer, Rules::FaultNone, "abcdef"},
    {"trailing space trimmed at login", "abcdef ", "secret1  ", true, kServer, Rules::FaultNone, "abcdef"},
    {"trailing space kept at registration", "abcdef ", "secret1", false, 0, Rules::FaultCharacters,
     "abcdef "},
    {"inner space", "abc def", "secret1", true, kServer, Rules::FaultCharacters, "abc def"},
    {"Chinese character", "abc账号", "secret1", false, 0, Rules::FaultCharacters, "abc账号"},
    {"byte 0xFF", "abcdef\xFF", "secret1", false, 0, Rules::FaultCharacters, "abcdef\xFF"},
    {"control byte in password", "abcdef", "secr\tet", false, 0, Rules::FaultCharacters, "abcdef"},
    {"DEL in password", "abcdef", "secret\x7F", false, 0, Rules::FaultCharacters, "abcdef"},
    {"edges of printable ASCII", "!~!~!~", "~!~!~!", false, 0, Rules::FaultNone, "!~!~!~"},
    {"five-byte name", "abcde", "secret1", false, 0, Rules::FaultLength, "abcde"},
    {"five-byte password", "abcdef", "abcde", true, kServer, Rules::FaultLength, "abcdef"},
    {"five bytes once trimmed", "abcde ", "secret1", true, kServer, Rules::FaultLength, "abcde"},
    {"characters before length", "ab c", "x", false, 0, Rules::FaultCharacters, "ab c"},
    {"password characters before name length", "abc", "pass word", false, 0, Rules::FaultCharacters, "abc"},
    {"no server before everything", "a b", "", true, 0, Rules::FaultNoServer, "a b"},
    {"registration needs no server", "abcdef", "secret1", false, 0, Rules::FaultNone, "abcdef"},
    {"empty texts", "", "", false, 0, Rules::FaultLength, ""},
};

TEST(AccountInputRulesTest, OneVerdictPerInputInTheOrderOfTheChecks) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Rules::Input in;
        in.name = c.name;
        in.password = c.password;
        in.needsServer = c.loginPopup;
        // One flag drives both settings, since the login popup needs a server and trims, while the
        // registration does neither.
        in.trimTrailingSpaces = c.loginPopup;
        in.serverId = c.serverId;
        Rules::Verdict v = Rules::check(in);
        EXPECT_EQ(v.fault, c.fault);
        // The name is checked for refused inputs too: at login "abcde " comes back as "abcde",
        // five bytes, and fails on length.
        EXPECT_EQ(v.name, c.checkedName);
        // A passing input has an empty message, not a null one, so the comparison below can read
        // it in each case.
        const char* expected = c.fault == Rules::FaultNone       ? ""
                               : c.fault == Rules::FaultNoServer ? "亲, 请选择一个服务器登陆！"
                               : c.fault == Rules::FaultCharacters ? "账号密码只能是数字、字母和英文符号!"
                                                                   : "帐号或密码长度不能小于6位！";
        EXPECT_STREQ(v.message, expected);
    }
}

}  // namespace
