#pragma once

// The scanner of the composed-object template text: symbols, integers, decimals and single
// characters, with a look-ahead of two tokens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/gkro/scene/cot/COTParseResult.h"

namespace tw {
namespace GKro {

enum COTTokenKind : int {
    COTTokenEnd = -1,     // the end of the text, or a NUL byte
    COTTokenSym = 256,    // a letter or '_', then letters, digits and '_'
    COTTokenInt = 257,    // optional '-', then decimal digits (signed 64-bit)
    COTTokenFloat = 258,  // an integer part, '.', decimal digits
    COTTokenErr = 259,    // a number beyond 64 bits or a symbol beyond kCOTMaxSymbolLength
    // Any other byte is a token of its own, its kind the byte's value (':', ',', '[', '%', ...).
};

constexpr size_t kCOTMaxSymbolLength = 127;

struct COTToken {
    int kind = COTTokenEnd;
    std::string text;  // COTTokenSym
    int64_t intValue = 0;
    double floatValue = 0;
};

class COTLexer {
  public:
    // The text must outlive the lexer.
    explicit COTLexer(std::string_view text) : m_text(text) {}

    // ahead 0 is the next token, 1 the one after it.
    const COTToken& Peek(int ahead = 0);
    // The next token. An end or an error stays at the head: every later call gives it again.
    COTToken Take();
    // Why the scanner gave COTTokenErr: NumberOutOfRange or Syntax (an overlong symbol).
    COTError Failure() const { return m_failure; }

  private:
    COTToken Scan();
    COTToken ScanNumber();
    COTToken Refuse(COTError why);
    COTToken ScanSymbol();
    int Byte(size_t at) const { return at < m_text.size() ? static_cast<unsigned char>(m_text[at]) : 0; }

    std::string_view m_text;
    size_t m_pos = 0;
    COTError m_failure = COTError::None;
    COTToken m_queue[2];
    int m_queued = 0;
};

}  // namespace GKro
}  // namespace tw
