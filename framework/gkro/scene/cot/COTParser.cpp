/*
 * Reads a template text property by property into a COTParseResult. Parse drives the loop,
 * ParseProperty picks a reader by name, and the readers pull tokens from the one lexer they share,
 * looking at the head with Peek before they take it. A reader reports failure as false or 0, which
 * runs straight back up to Parse while Fail keeps the reason. The count of frames left is shared
 * by all sequences of one text.
 */
#include "framework/gkro/scene/cot/COTParser.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "framework/core/Log.h"

namespace tw {
namespace GKro {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// Resets lexer, result, error and frame budget first, so a second call starts afresh.
int COTParser::Parse() {
    m_lexer = COTLexer(m_text);
    m_result = COTParseResult();
    m_error = COTError::None;
    m_framesLeft = kCOTMaxFrames;
    if (m_text.size() > kCOTMaxTextBytes) return Fail(COTError::TextTooLong);
    // The format ends its text at a NUL; one inside the text would hide what follows it.
    if (std::memchr(m_text.data(), 0, m_text.size()) != nullptr) return Fail(COTError::NulByte);

    // Filled aside and moved to m_result at the end, which is how a failure halfway leaves the
    // defaults in place.
    COTParseResult r;
    while (m_lexer.Peek().kind != COTTokenEnd) {
        if (!ParseProperty(r)) return 0;
        if (m_lexer.Peek().kind == COTTokenEnd) break;
        // A separator must be followed by a property or the end, so ";;" fails at the second ';'.
        if (!MatchToken(';')) return 0;
    }
    m_result = std::move(r);
    return 1;
}

// Scalars given twice keep the last value and named lists are replaced as a whole, while FRAME_SEQ
// goes on appending to the same vector.
bool COTParser::ParseProperty(COTParseResult& r) {
    if (m_lexer.Peek().kind != COTTokenSym) return Fail(COTError::Syntax);
    const std::string name = m_lexer.Take().text;
    if (name == "FRAME") return MatchToken(':') && ParseInt32(&r.columns);
    if (name == "FRAME_ROW") return MatchToken(':') && ParseInt32(&r.rows);
    if (name == "SIZE") return MatchToken(':') && ParsePair(&r.sizeWidth, &r.sizeHeight);
    if (name == "REF" || name == "REFP") {
        r.anchorIsProportional = name == "REFP";
        return MatchToken(':') && ParsePair(&r.anchorX, &r.anchorY);
    }
    if (name == "SCALE") return MatchToken(':') && ParsePair(&r.scaleX, &r.scaleY);
    if (name == "LOOP") return MatchToken(':') && ParseInt32(&r.loopCount);
    // The key is what follows the prefix: V4_box is stored as "box". "V4_" and "V_" cannot be
    // confused, since their second characters differ.
    if (StartsWith(name, "V4_")) {
        std::vector<ValueORProportion> list;
        if (!MatchToken(':') || !ParseRectList(&list)) return false;
        r.rectLists[name.substr(3)] = std::move(list);
        return true;
    }
    if (name == "NQ") {
        r.nearestFiltering = true;
        return true;
    }
    if (StartsWith(name, "V_")) {
        std::vector<float> list;
        if (!MatchToken(':') || !ParseNumberList(&list)) return false;
        r.numberLists[name.substr(2)] = std::move(list);
        return true;
    }
    if (name == "FRAME_SEQ") return MatchToken(':') && ParseSequence(&r.defaultSequence);
    if (StartsWith(name, "FS_")) {
        std::vector<COTFrame> sequence;
        if (!MatchToken(':') || !ParseSequence(&sequence)) return false;
        r.sequences[name.substr(3)] = std::move(sequence);
        return true;
    }
    return Fail(COTError::UnknownProperty);
}

bool COTParser::ParseInt32(int32_t* out) {
    const COTToken& t = m_lexer.Peek();
    if (t.kind != COTTokenInt) return Fail(COTError::Syntax);
    // Checked before the narrowing cast; *out keeps its value on either refusal.
    if (!FitsInt32(t.intValue)) return Fail(COTError::NumberOutOfRange);
    *out = static_cast<int32_t>(m_lexer.Take().intValue);
    return true;
}

bool COTParser::ParseNumber(float* out) { return ParseFloat(out) == 1 || Fail(COTError::Syntax); }

bool COTParser::ParsePair(float* first, float* second) {
    float a = 0;
    float b = 0;
    if (!ParseNumber(&a) || !MatchToken(',') || !ParseNumber(&b)) return false;
    *first = a;
    *second = b;
    return true;
}

bool COTParser::ParseSequence(std::vector<COTFrame>* out) {
    if (!MatchToken('[')) return false;
    // Lives across the items of one list, so [0(100)>3,7] gives frames 0, 1, 2, 3 and 7 with 100
    // each; every list starts again at 0.1.
    float duration = 0.1f;
    for (;;) {
        if (!ParseSequenceItem(out, &duration)) return false;
        if (m_lexer.Peek().kind != ',') return MatchToken(']') == 1;
        m_lexer.Take();
    }
}

bool COTParser::ParseSequenceItem(std::vector<COTFrame>* out, float* duration) {
    // MatchToken cannot succeed here; it is called to log the message and record the error.
    if (m_lexer.Peek().kind != COTTokenInt) return MatchToken(COTTokenInt) == 1;
    const int64_t index = m_lexer.Take().intValue;
    // Added before its duration is known, then corrected through back() when a parenthesis
    // follows.
    if (!AddFrame(out, index, *duration)) return false;
    if (m_lexer.Peek().kind == '(') {
        m_lexer.Take();
        float d = 0;
        if (!ParseNumber(&d) || !MatchToken(')')) return false;
        if (d < 0) return Fail(COTError::NumberOutOfRange);
        out->back().duration = d;
        *duration = d;
    }
    if (m_lexer.Peek().kind == '>') {
        m_lexer.Take();
        if (m_lexer.Peek().kind != COTTokenInt) return MatchToken(COTTokenInt) == 1;
        const int64_t last = m_lexer.Take().intValue;
        // An end at or before the start adds nothing: 5>3 is just frame 5.
        if (last <= index) return true;
        if (last > std::numeric_limits<int32_t>::max()) return Fail(COTError::NumberOutOfRange);
        // Checked before the first entry: a range never grows the list past the bound.
        if (last - index > m_framesLeft) return Fail(COTError::TooManyFrames);
        // The first index is already in, so 0>65535 spends 1 + 65535 and just uses up a full
        // budget of 65536. The 64-bit counter can step past the largest int32_t and end the loop.
        for (int64_t i = index + 1; i <= last; ++i)
            if (!AddFrame(out, i, *duration)) return false;
    }
    return true;
}

bool COTParser::AddFrame(std::vector<COTFrame>* out, int64_t index, float duration) {
    if (!FitsInt32(index)) return Fail(COTError::NumberOutOfRange);
    if (m_framesLeft == 0) return Fail(COTError::TooManyFrames);
    --m_framesLeft;
    out->push_back(COTFrame{static_cast<int32_t>(index), duration});
    return true;
}

bool COTParser::ParseNumberList(std::vector<float>* out) {
    if (!MatchToken('[')) return false;
    if (m_lexer.Peek().kind == ']') {
        m_lexer.Take();
        return true;
    }
    for (;;) {
        float v = 0;
        if (!ParseNumber(&v)) return false;
        out->push_back(v);
        if (m_lexer.Peek().kind != ',') return MatchToken(']') == 1;
        m_lexer.Take();
    }
}

bool COTParser::ParseRectList(std::vector<ValueORProportion>* out) {
    if (!MatchToken('[')) return false;
    if (m_lexer.Peek().kind == ']') {
        m_lexer.Take();
        return true;
    }
    for (;;) {
        // Edges are separated by blanks alone and rectangles by commas, so a valid list's length
        // is a multiple of four; [1,2,3,4] fails at its first comma.
        for (int edge = 0; edge < 4; ++edge) {
            ValueORProportion v;
            if (ParseValueORProportion(&v) != 1) return Fail(COTError::Syntax);
            out->push_back(v);
        }
        if (m_lexer.Peek().kind != ',') return MatchToken(']') == 1;
        m_lexer.Take();
    }
}

int COTParser::MatchToken(int kind) {
    if (m_lexer.Peek().kind == kind) {
        m_lexer.Take();
        return 1;
    }
    // Both names must hold at once: a third call before the log could overwrite the first one.
    const char* expected = GetTokenName(kind);
    tw::Log("missing '%s' before '%s'", expected, GetTokenName(m_lexer.Peek().kind));
    return Fail(COTError::Syntax);
}

const char* COTParser::GetTokenName(int kind) {
    switch (kind) {
        case COTTokenEnd:
            return "EOF";
        case COTTokenSym:
            return "SYM";
        case COTTokenInt:
            return "INT";
        case COTTokenFloat:
            return "FLOAT";
        case COTTokenErr:
            return "ERR";
        default:
            break;
    }
    char* name = m_names[m_nextName];
    m_nextName ^= 1;
    std::snprintf(name, sizeof m_names[0], "'%c'", static_cast<unsigned char>(kind));
    return name;
}

// Records no error itself; its callers turn a 0 into Fail.
int COTParser::ParseFloat(float* out) {
    const COTToken& t = m_lexer.Peek();
    if (t.kind == COTTokenInt) {
        *out = static_cast<float>(t.intValue);
    } else if (t.kind == COTTokenFloat) {
        *out = static_cast<float>(t.floatValue);
    } else {
        return 0;
    }
    m_lexer.Take();
    return 1;
}

// For "10 %20" the first call takes 10 together with the '%', and the next call reads a plain 20.
int COTParser::ParseValueORProportion(ValueORProportion* out) {
    bool proportion = false;
    if (m_lexer.Peek().kind == '%') {
        m_lexer.Take();
        proportion = true;
    }
    float value = 0;
    if (ParseFloat(&value) != 1) return 0;
    // A '%' right after a number is always that number's, even when the next one was meant.
    if (m_lexer.Peek().kind == '%') {
        m_lexer.Take();
        proportion = true;
    }
    out->proportion = proportion;
    out->value = value;
    return 1;
}

bool COTParser::Fail(COTError why) {
    // An error token looks like any wrong token to the readers, so the lexer's own reason replaces
    // Syntax: FRAME: followed by twenty nines ends as NumberOutOfRange.
    if (why == COTError::Syntax && m_lexer.Peek().kind == COTTokenErr) why = m_lexer.Failure();
    if (m_error == COTError::None) m_error = why;
    return false;
}

}  // namespace GKro
}  // namespace tw
