/*
 * Runs a typed name through the word filter, then tests the filtered text in a fixed order and
 * returns the first failed verdict with its toast, or Accepted.
 */
#include "Classes/city/NicknameRules.h"

#include "Classes/app/services/ShieldedService.h"
#include "Classes/data/SubString.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"

namespace {
// The table's entry of the length message.
const int kMessageTooLong = 25;
}  // namespace

NicknameRules::Result NicknameRules::check(const std::string& typed, const std::string& current) {
    Result r{Accepted, ShieldedService::filter(typed.c_str()), std::string()};
    if (r.name.empty()) {
        r.verdict = Empty;
        r.message = "亲,昵称不能为空！";
    } else if (r.name.find(' ') != std::string::npos) {
        r.verdict = HasSpace;
        r.message = "亲,昵称不能包含空格！";
    } else if (SubString::getRealStringLength(r.name) > kMaxCharacters) {
        r.verdict = TooLong;
        r.message = g_strMessages[kMessageTooLong];
    } else if (r.name == current) {
        // No toast is set, so the verdict alone tells the caller that nothing changed.
        r.verdict = Unchanged;
    }
    return r;
}

std::string NicknameRules::paidQuery() {
    // The cast gives %d the signed int it expects.
    return Tools::getFormatString("更换昵称需要%d钻石,是否更换昵称？", static_cast<int>(kRenamePrice));
}
