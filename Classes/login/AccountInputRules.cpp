/*
 * Runs the typed texts through a fixed table of rules and stops at the first one that fails. check
 * first puts the name and password into the verdict, trimmed if asked, and the text rules read
 * them there; only the server rule looks at the raw input.
 */
#include "Classes/login/AccountInputRules.h"

const char* const AccountInputRules::kNoServerMessage = "亲, 请选择一个服务器登陆！";
const char* const AccountInputRules::kCharactersMessage = "账号密码只能是数字、字母和英文符号!";
const char* const AccountInputRules::kLengthMessage = "帐号或密码长度不能小于6位！";

namespace {

using Rules = AccountInputRules;

struct Rule {
    Rules::Fault fault;
    const char* message;
    bool (*passes)(const Rules::Input& in, const Rules::Verdict& v);
};

// Checked in this order; the first that does not pass decides.
const Rule kRules[] = {
    {Rules::FaultNoServer, Rules::kNoServerMessage,
     [](const Rules::Input& in, const Rules::Verdict&) { return !in.needsServer || in.serverId != 0; }},
    {Rules::FaultCharacters, Rules::kCharactersMessage,
     [](const Rules::Input&, const Rules::Verdict& v) { return Rules::plainCharacters(v.name); }},
    {Rules::FaultCharacters, Rules::kCharactersMessage,
     [](const Rules::Input&, const Rules::Verdict& v) { return Rules::plainCharacters(v.password); }},
    {Rules::FaultLength, Rules::kLengthMessage,
     [](const Rules::Input&, const Rules::Verdict& v) {
         // Sizes count bytes, which equal characters here because the character rules have already
         // passed.
         return v.name.size() >= Rules::kMinLength && v.password.size() >= Rules::kMinLength;
     }},
};

}  // namespace

// An empty text passes and is left to the length rule. Bytes from 0x80 up, as in UTF-8 Chinese,
// fail.
bool AccountInputRules::plainCharacters(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

std::string AccountInputRules::trimTrailingSpaces(const std::string& text) {
    // Only the space is cut: tabs stay, and a text of nothing but spaces becomes empty.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

AccountInputRules::Verdict AccountInputRules::check(const Input& input) {
    Verdict v;
    // With trimming, "abc123 " is checked as "abc123" and passes; without it the last space fails
    // the character rule.
    v.name = input.trimTrailingSpaces ? trimTrailingSpaces(input.name) : input.name;
    v.password = input.trimTrailingSpaces ? trimTrailingSpaces(input.password) : input.password;
    for (const Rule& rule : kRules) {
        if (rule.passes(input, v)) continue;
        v.fault = rule.fault;
        v.message = rule.message;
        break;
    }
    return v;
}
