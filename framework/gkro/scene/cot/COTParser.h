#pragma once

// The recursive-descent parser of the composed-object template text, the part of a descriptor
// after its first ';':
//
//   FRAME:4;FRAME_ROW:2;SIZE:64,64;REFP:0.5,1;SCALE:2,2;LOOP:3;NQ;
//   FRAME_SEQ:[0(100)>3,7];FS_hit:[4(50),5];V_speed:[1.5,-2];V4_box:[10% 0 50% 100%, 1 2 3 4]
//
// Properties are separated by ';' (a final one is allowed); an empty text keeps every default. A
// sequence item is a frame index, optionally its duration in milliseconds in parentheses (which
// also becomes the duration of the items after it; the first default is 0.1) and optionally '>'
// and a last index, which adds every index after it up to that one.

#include <cstdint>
#include <string_view>

#include "framework/gkro/scene/cot/COTLexer.h"
#include "framework/gkro/scene/cot/COTParseResult.h"

namespace tw {
namespace GKro {

class COTParser {
  public:
    // The text must outlive the parser.
    explicit COTParser(std::string_view text) : m_text(text), m_lexer(text) {}

    // 1 when the whole text is valid: Result() then holds what it sets. 0 otherwise: Result()
    // holds the defaults (nothing of the text is kept) and Error() says why.
    int Parse();
    const COTParseResult& Result() const { return m_result; }
    COTError Error() const { return m_error; }

    // 1 when the next token is of that kind, and consumes it; else logs
    // "missing '<expected>' before '<found>'" and gives 0.
    int MatchToken(int kind);
    // "EOF", "SYM", "INT", "FLOAT", "ERR", or the character in single quotes. Characters go into
    // one of two buffers in turn, so both names of one message hold.
    const char* GetTokenName(int kind);
    // 1 and the value for an INT or a FLOAT, consumed; 0 for anything else.
    int ParseFloat(float* out);
    // 1 for a number with a '%' before or after it or neither (the '%' makes it a proportion).
    int ParseValueORProportion(ValueORProportion* out);

  private:
    bool ParseProperty(COTParseResult& r);
    bool ParseInt32(int32_t* out);
    bool ParseNumber(float* out);
    bool ParsePair(float* first, float* second);
    bool ParseSequence(std::vector<COTFrame>* out);
    bool ParseSequenceItem(std::vector<COTFrame>* out, float* duration);
    bool ParseNumberList(std::vector<float>* out);
    bool ParseRectList(std::vector<ValueORProportion>* out);
    bool AddFrame(std::vector<COTFrame>* out, int64_t index, float duration);
    // Keeps the first reason of a failed parse; always false.
    bool Fail(COTError why);

    std::string_view m_text;
    COTLexer m_lexer;
    COTParseResult m_result;
    COTError m_error = COTError::None;
    int32_t m_framesLeft = kCOTMaxFrames;
    char m_names[2][16] = {};
    int m_nextName = 0;
};

}  // namespace GKro
}  // namespace tw
