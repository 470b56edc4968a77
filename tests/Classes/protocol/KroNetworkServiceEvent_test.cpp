/*
 * Pins the numbers, names and classes of the service events and the result codes that replies are
 * turned into. The event tests scan the whole number range through the two name lookups, then pass
 * event objects to a small recording handler to check their starting values and their hold on a
 * command. The code tests parse a compact text table and compare it entry by entry with the lookup
 * function. Nothing here needs a server or a link, and the tests share no changing state, so they
 * can run in any order.
 */
#include "Classes/protocol/KroNetworkServiceEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/protocol/IKroNerworkServiceHandler.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroResultCodes.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;
using E = KroNetworkServiceEvent;

// The scan starts below zero and runs past 176 to show that unknown numbers give an empty name
// rather than null. Numbers 0 to 176 are 177 values; less the 8 gaps that makes the 169 expected
// below. A new event type changes the range or the gaps, and the count with them.
TEST(KroEventTypes, NumbersAndGaps) {
    const std::set<int> gaps = {7, 11, 21, 22, 86, 87, 118, 120};
    int raised = 0;
    for (int v = -1; v <= 200; ++v) {
        bool named = *tw::Kro::GetEventTypeName(v) != '\0';
        EXPECT_EQ(v >= 0 && v <= 176 && !gaps.count(v), named) << v;
        // A number has a class name exactly when it has a type name, so neither lookup may be
        // extended alone.
        EXPECT_EQ(named, *tw::Kro::GetEventClassName(v) != '\0') << v;
        raised += named;
    }
    EXPECT_EQ(169, raised);
    EXPECT_EQ(169, tw::Kro::kKroEventTypeCount);

    // The values are written out as literals so that inserting an enumerator, which would shift
    // those after it, fails here instead of passing unnoticed.
    struct {
        E::EventType type;
        int value;
        const char* name;
    } rows[] = {
        {E::EventTypeConnection, 0, "EventTypeConnection"},
        {E::EventTypeLogin, 6, "EventTypeLogin"},
        {E::EventTypeKickOff, 8, "EventTypeKickOff"},
        {E::EventTypeResourceUpdate, 10, "EventTypeResourceUpdate"},
        {E::EventTypePlayerInfoNotify, 12, "EventTypePlayerInfoNotify"},
        {E::EventTypeUseItem, 20, "EventTypeUseItem"},
        {E::EventTypeChatRange0, 23, "EventTypeChatRange0"},
        {E::EventTypeMailAction1, 39, "EventTypeMailAction1"},
        {E::EventTypeMailAction0, 40, "EventTypeMailAction0"},
        {E::EventTypeMissionComplete, 52, "EventTypeMissionComplete"},
        {E::EventTypeAcceptFriend, 62, "EventTypeAcceptFriend"},
        {E::EventTypeDeclineFriend, 63, "EventTypeDeclineFriend"},
        {E::EventTypePvpRankingChanged, 85, "EventTypePvpRankingChanged"},
        {E::EventTypePvpGetSelfInfo, 88, "EventTypePvpGetSelfInfo"},
        {E::EventTypeTourInfo, 106, "EventTypeTourInfo"},
        {E::EventTypeTourInfoReset, 108, "EventTypeTourInfoReset"},
        {E::EventTypeFeedback, 117, "EventTypeFeedback"},
        {E::EventTypeGetFeedbackList, 119, "EventTypeGetFeedbackList"},
        {E::EventTypeUpdateNewhandGuide, 121, "EventTypeUpdateNewhandGuide"},
        {E::EventTypeItemUpdate, 126, "EventTypeItemUpdate"},
        {E::EventTypeCharacterUpdate, 127, "EventTypeCharacterUpdate"},
        {E::EventTypeAppstoreRechargeFinish, 135, "EventTypeAppstoreRechargeFinish"},
        {E::EventTypeBuyWare, 136, "EventTypeBuyWare"},
        {E::EventTypeWaresBuySuccess, 138, "EventTypeWaresBuySuccess"},
        {E::EventTypeGuildChapterHurtTopList, 154, "EventTypeGuildChapterHurtTopList"},
        {E::EventTypeGuildTopList, 161, "EventTypeGuildTopList"},
        {E::EventTypeUpdateApp, 170, "EventTypeUpdateApp"},
        {E::EventTypeGodWeaponUpgrade, 175, "EventTypeGodWeaponUpgrade"},
        {E::EventTypeTipShow, 176, "EventTypeTipShow"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.value, row.type) << row.name;
        EXPECT_STREQ(row.name, tw::Kro::GetEventTypeName(row.value));
    }
    static_assert(sizeof(E::EventType) == 4, "event types are 32-bit");
}

// Turns the lookup from number to class round into a list of numbers for each class. Numbers
// delivered as the plain base class are skipped, since many share it.
TEST(KroEventTypes, ClassesDeliveredWithTheirTypes) {
    std::map<std::string, std::vector<int>> typesOfClass;
    for (int v = 0; v <= 176; ++v) {
        std::string c = tw::Kro::GetEventClassName(v);
        if (!c.empty() && c != "KroNetworkServiceEvent") typesOfClass[c].push_back(v);
    }
    // The 100 classes with one type and the one with three cover 103 of the 169 types; the other
    // 66 use the base class. The size is checked before any lookup by key, because operator[]
    // would add an empty entry for a missing class.
    EXPECT_EQ(101u, typesOfClass.size());
    // One class serves three types; every other data class serves one.
    EXPECT_EQ((std::vector<int>{135, 136, 138}), typesOfClass["KroWaresBuySuccessNotifyEvent"]);
    for (const auto& entry : typesOfClass) {
        if (entry.first != "KroWaresBuySuccessNotifyEvent") {
            EXPECT_EQ(1u, entry.second.size()) << entry.first;
        }
    }
    EXPECT_STREQ("KroRegisterEvent", tw::Kro::GetEventClassName(2));
    EXPECT_STREQ("KroRecvChatNotify", tw::Kro::GetEventClassName(14));
    EXPECT_STREQ("KroNetworkServiceEvent", tw::Kro::GetEventClassName(0));
    EXPECT_STREQ("KroGetSignInInfoList", tw::Kro::GetEventClassName(46));
}

// A data class as the reply parsers define them.
class WaresEvent : public tw::Kro::KroEventT<E::EventTypeWaresBuySuccess> {
  public:
    std::vector<int> wares;
};

// Copies the fields out during the call, so the tests can look at them after the event is gone.
// The three lists grow together, and one index means the same event in each.
class Recorder : public tw::Kro::IKroNerworkServiceHandler {
  public:
    void HandleServiceEvent(KroNetworkServiceEvent& event) override {
        types.push_back(event.type);
        results.push_back(event.result);
        // The three fields are joined by OR, so a zero here proves that each of them is zero.
        spares.push_back(event.rawResult | event.spare1 | event.spare2);
    }
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}
    std::vector<int> types, results, spares;
};

TEST(KroNetworkServiceEvent, StartsEmptyWithItsOwnTypeAndCarriesItsCommand) {
    Recorder handler;
    {
        KroNetworkServiceEvent base(E::EventTypeKickOff);
        EXPECT_TRUE(base.message.IsEmpty());
        EXPECT_TRUE(base.payload.IsNull());
        handler.HandleServiceEvent(base);
    }
    WaresEvent shared;
    EXPECT_EQ(E::EventTypeWaresBuySuccess, shared.type);
    EXPECT_EQ(E::EventTypeWaresBuySuccess, WaresEvent::kOwnType);
    // The type field can be changed for one object while kOwnType stays fixed for the class. The
    // handler must then see 136, not the class's own 138.
    shared.type = E::EventTypeBuyWare;  // raised under a type other than its own
    handler.HandleServiceEvent(shared);
    EXPECT_EQ((std::vector<int>{8, 136}), handler.types);
    EXPECT_EQ((std::vector<int>{0, 0}), handler.results);
    EXPECT_EQ((std::vector<int>{0, 0}), handler.spares);

    // The event holds the matched command only while it lives.
    tw::Ref<tw::Kro::KroGameServerCommand> command(new tw::Kro::KroGameServerBuyWareCommand(3));
    {
        KroNetworkServiceEvent reply(E::EventTypeBuyWare);
        reply.payload = command;
        // One reference is held by the local Ref and one by the event's payload. Leaving the block
        // destroys the event, and the count falls back to 1.
        EXPECT_EQ(2, command->GetRefCount());
    }
    EXPECT_EQ(1, command->GetRefCount());
}

// The fixed result codes, as "code: type: byte[, type: byte][; type: byte...]" groups.
const char* const kFixedCodes =
    "-7: 20: 1. -8: 28: 3; 33: 1; 64: 2. -9: 23: 1; 25: 1; 26: 1; 44: 1. "
    "-10: 23: 2; 25: 2; 26: 2; 55: 2; 71: 2; 122: 2; 129: 2; 132: 2; 148: 2; 164: 2; 166: 2; 34: 3; 35: 3; "
    "43: 3; "
    "44: 3; 76: 1; 110: 1; 124: 1; 125: 1; 168: 1. "
    "-11: 55: 1; 148: 1; 164: 1; 169: 1; 33: 2; 34: 2; 35: 2; 43: 2; 44: 2; 74: 2. "
    "-12: 34: 1; 35: 1. -13: 35: 4; 62: 2; 63: 2. -14: 43: 1. -15: 28: 2; 43: 4; 44: 4. "
    "-16: 27: 1; 28: 4; 39: 2; 40: 2; 41: 2; 61: 1; 62: 1; 63: 1; 64: 1. -17: 28: 1; 30: 5. -18: 44: 5. "
    "-19: 30: 1. -20: 30: 2. -21: 30: 3. -22: 30: 4. -23: 71: 3; 129: 3; 166: 1. -24: 98: 1. -26: 28: 6.";

// The order is type, byte, code, as push_back fills it below, although the text puts the code
// first.
struct Fixed {
    int type, byte, code;
};

// Splits the text at full stops into groups, takes the code before the first colon, then splits
// the rest at semicolons into pairs. The group "-8: 28: 3; 33: 1; 64: 2" gives {28, 3, -8}, {33,
// 1, -8} and {64, 2, -8}.
std::vector<Fixed> ParseFixedCodes() {
    std::vector<Fixed> out;
    std::string text = kFixedCodes;
    size_t pos = 0;
    while (pos < text.size()) {
        // Every group, the last one included, must end in a full stop. Without it find returns
        // npos, end + 1 wraps to 0 and the loop starts over from the beginning.
        size_t end = text.find('.', pos);
        std::string group = text.substr(pos, end - pos);
        pos = end + 1;
        size_t colon = group.find(':');
        // atoi skips the space left in front of a group and stops at the colon, so nothing has to
        // be trimmed.
        int code = std::atoi(group.c_str());
        std::string rest = group.substr(colon + 1);
        size_t p = 0;
        while (p < rest.size()) {
            size_t semi = rest.find(';', p);
            // The last pair of a group has no semicolon after it, so it runs to the end of the
            // text, and p then steps past the size and ends the loop.
            if (semi == std::string::npos) semi = rest.size();
            std::string pair = rest.substr(p, semi - p);
            p = semi + 1;
            size_t c = pair.find(':');
            out.push_back({std::atoi(pair.c_str()), std::atoi(pair.c_str() + c + 1), code});
        }
    }
    return out;
}

TEST(KroResultCodes, FixedCodesAsOneTable) {
    std::vector<Fixed> table = ParseFixedCodes();
    // Checking the count first catches an entry lost through a slip in the text, which the loop
    // below could not notice.
    ASSERT_EQ(68u, table.size());
    for (const Fixed& f : table) {
        // Starts from 0, a code that no entry has, so a lookup that returned true without writing
        // would fail the comparison.
        int32_t code = 0;
        EXPECT_TRUE(tw::Kro::KroFixedResultCode(f.type, static_cast<uint8_t>(f.byte), &code))
            << f.type << ":" << f.byte;
        EXPECT_EQ(f.code, code) << f.type << ":" << f.byte;
    }
    // The loop only proves that the listed entries exist; the equal count keeps the function's
    // table from holding more than the text lists.
    EXPECT_EQ(static_cast<int>(table.size()), tw::Kro::kKroFixedResultCount);
    // A miss must return false and leave the caller's value alone. Type 20 is listed with byte 1
    // but not 2, and type 88 is not listed at all, so 123 has to survive both calls.
    int32_t code = 123;
    EXPECT_FALSE(tw::Kro::KroFixedResultCode(E::EventTypeUseItem, 2, &code));
    EXPECT_FALSE(tw::Kro::KroFixedResultCode(E::EventTypePvpGetSelfInfo, 3, &code));
    EXPECT_EQ(123, code);
}

// This conversion takes no event type: 0 is success, 1 and 2 have codes of their own, and the
// larger bytes tried all become -1. The fixed table can differ for the same byte, as with type 20,
// where 1 means -7 and not -11.
TEST(KroResultCodes, BareResultBytes) {
    struct {
        uint8_t byte;
        int32_t code;
    } rows[] = {{0, 0}, {1, -11}, {2, -10}, {3, -1}, {7, -1}, {255, -1}};
    for (const auto& row : rows) EXPECT_EQ(row.code, tw::Kro::KroSimpleResultCode(row.byte)) << int(row.byte);
    // These two codes do not occur in the fixed table, so they are pinned separately.
    EXPECT_EQ(-25, tw::Kro::KroResultIdleLinkLost);
    EXPECT_EQ(-5, tw::Kro::KroResultNetworkError);
}

}  // namespace
