#pragma once

#include <cstdint>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// The parsers that map their result byte through KroReplyResults.def.
enum class KroReplyParser : int32_t {
#define KRO_RESULT_PARSER(parser, eventType, elseCode, elseText) parser,
#include "Classes/protocol/KroReplyResults.def"
};

// Marks a parser whose event type is chosen by its caller.
constexpr int32_t kKroTypeByCaller = -1;

// What a parser's result byte gives.
struct KroReplyOutcome {
    int32_t eventType = kKroTypeByCaller;  // the parser's type, or kKroTypeByCaller
    int32_t code = 0;
    bool readsText = false;  // the server's text follows the byte
};

// The outcome of `resultByte` for `parser` (byte 0: success, no text).
KroReplyOutcome KroLookupReplyResult(KroReplyParser parser, uint8_t resultByte);

// Reads the result byte of a reply into `event`: sets its result code and, where the map says so,
// reads the server's text into its message (kept as data, never used as a format). The event's type
// is left to the caller. Answers the byte (0 on an empty body).
uint8_t KroReadReplyResult(KroReplyParser parser, tw::PacketReader& reader, KroNetworkServiceEvent& event);

// The parser's name ("OnChatRes"), "" when unknown.
const char* KroReplyParserName(KroReplyParser parser);

}  // namespace Kro
}  // namespace tw
