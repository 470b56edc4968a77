/*
 * Translates a parser's result byte into an event code and tells whether a server text follows.
 * Both tables come from including one .def file twice with different row macros. A lookup finds
 * the parser's row by its enum value, then searches the rows for single bytes, and falls back to
 * the parser's catch-all. The reading function applies that outcome to a packet and an event.
 */
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

struct ParserRow {
    const char* name;
    int32_t eventType;
    int32_t elseCode;
    bool elseText;
};

struct ByteRow {
    KroReplyParser parser;
    uint8_t resultByte;
    int32_t code;
    bool text;
};

// The rows are defined in the event's scope so that the type column names EventType members.
struct Tables : KroNetworkServiceEvent {
    static const ParserRow kParsers[];
    static const ByteRow kBytes[];
};

#define KRO_TYPE_BY_CALLER kKroTypeByCaller

// The enum is generated from the same rows in the same order, which is what lets a parser's value
// serve as its index here.
const ParserRow Tables::kParsers[] = {
#define KRO_RESULT_PARSER(parser, eventType, elseCode, elseText) {#parser, eventType, elseCode, elseText},
#include "Classes/protocol/KroReplyResults.def"
};

const ByteRow Tables::kBytes[] = {
#define KRO_RESULT(parser, resultByte, code, text) {KroReplyParser::parser, resultByte, code, text},
#include "Classes/protocol/KroReplyResults.def"
};

#undef KRO_TYPE_BY_CALLER

constexpr int32_t kParserCount = static_cast<int32_t>(sizeof(Tables::kParsers) / sizeof(Tables::kParsers[0]));

// Guards the array index against values cast from outside the enum.
bool Known(KroReplyParser parser) {
    int32_t i = static_cast<int32_t>(parser);
    return i >= 0 && i < kParserCount;
}

}  // namespace

KroReplyOutcome KroLookupReplyResult(KroReplyParser parser, uint8_t resultByte) {
    KroReplyOutcome out;
    if (!Known(parser)) {
        // Without a row there is no text flag, so a nonzero byte gives -1 and the message is left
        // unread.
        out.code = resultByte == 0 ? 0 : -1;
        return out;
    }
    const ParserRow& row = Tables::kParsers[static_cast<int32_t>(parser)];
    out.eventType = row.eventType;
    // Success is settled before the byte rows are searched, so a row for byte 0 would have no
    // effect.
    if (resultByte == 0) return out;
    for (const ByteRow& b : Tables::kBytes) {
        if (b.parser == parser && b.resultByte == resultByte) {
            out.code = b.code;
            out.readsText = b.text;
            return out;
        }
    }
    out.code = row.elseCode;
    out.readsText = row.elseText;
    return out;
}

// Returns the raw byte and not the code, because callers test it for 0 to decide whether the
// success body follows. A due text is consumed here.
uint8_t KroReadReplyResult(KroReplyParser parser, tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    uint8_t resultByte = reader.ReadU8();
    KroReplyOutcome outcome = KroLookupReplyResult(parser, resultByte);
    event.result = outcome.code;
    if (outcome.readsText) reader.ReadString(event.message, tw::PacketReader::kPrefixU16);
    return resultByte;
}

const char* KroReplyParserName(KroReplyParser parser) {
    return Known(parser) ? Tables::kParsers[static_cast<int32_t>(parser)].name : "";
}

}  // namespace Kro
}  // namespace tw
