/*
 * Turns template text into tokens on demand. Peek fills a queue of up to two tokens from Scan and
 * Take removes its head, so the read position may be up to two tokens ahead of what the caller has
 * consumed. Scan skips blanks and picks the number, symbol or single-byte path from the first
 * byte. An end or error token is never dequeued, so a caller can go on peeking without running
 * past the text.
 */
#include "framework/gkro/scene/cot/COTLexer.h"

#include <limits>
#include <utility>

namespace tw {
namespace GKro {

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsSymbolStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsSymbolByte(int c) { return IsSymbolStart(c) || IsDigit(c); }

}  // namespace

// The reference points into the queue, so a Take changes what it refers to; read what is needed
// first.
const COTToken& COTLexer::Peek(int ahead) {
    if (ahead < 0) ahead = 0;
    if (ahead > 1) ahead = 1;
    while (m_queued <= ahead) {
        // Past an end or an error there is nothing more to read: the queue repeats it.
        if (m_queued > 0 &&
            (m_queue[m_queued - 1].kind == COTTokenEnd || m_queue[m_queued - 1].kind == COTTokenErr)) {
            m_queue[m_queued] = m_queue[m_queued - 1];
        } else {
            m_queue[m_queued] = Scan();
        }
        ++m_queued;
    }
    return m_queue[ahead];
}

COTToken COTLexer::Take() {
    Peek(0);
    COTToken head = m_queue[0];
    if (head.kind == COTTokenEnd || head.kind == COTTokenErr) return head;
    m_queue[0] = std::move(m_queue[1]);
    m_queue[1] = COTToken();
    --m_queued;
    return head;
}

COTToken COTLexer::Scan() {
    while (Byte(m_pos) >= 1 && Byte(m_pos) <= 32) ++m_pos;
    if (Byte(m_pos) == 0) return COTToken();
    const int c = Byte(m_pos);
    if (c == '-' || IsDigit(c)) return ScanNumber();
    if (IsSymbolStart(c)) return ScanSymbol();
    ++m_pos;
    COTToken t;
    t.kind = c;
    return t;
}

COTToken COTLexer::ScanNumber() {
    const bool negative = Byte(m_pos) == '-';
    if (negative) ++m_pos;
    // The magnitude is gathered unsigned so that the most negative 64-bit value still fits.
    const uint64_t limit =
        negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    bool tooBig = false;
    while (IsDigit(Byte(m_pos))) {
        const uint64_t digit = static_cast<uint64_t>(Byte(m_pos) - '0');
        // Tests before multiplying, so the product cannot wrap. After 922337203685477580 a digit 8
        // is compared with (2^63 - 1 - 8) / 10 = 922337203685477579 and is too big; after a minus
        // sign the bound is 922337203685477580 and it fits.
        if (magnitude > (limit - digit) / 10) tooBig = true;
        if (!tooBig) magnitude = magnitude * 10 + digit;
        ++m_pos;
    }
    COTToken t;
    if (Byte(m_pos) == '.') {
        ++m_pos;
        double value = static_cast<double>(magnitude);
        double scale = 0.1;
        while (IsDigit(Byte(m_pos))) {
            value += (Byte(m_pos) - '0') * scale;
            scale *= 0.1;
            ++m_pos;
        }
        // An integer part that overflowed is refused even when a fraction follows, since magnitude
        // stopped growing.
        if (tooBig) return Refuse(COTError::NumberOutOfRange);
        t.kind = COTTokenFloat;
        t.floatValue = negative ? -value : value;
        return t;
    }
    if (tooBig) return Refuse(COTError::NumberOutOfRange);
    t.kind = COTTokenInt;
    // Negating in unsigned arithmetic wraps instead of overflowing, so a magnitude of 2^63 gives
    // the lowest int64_t.
    t.intValue = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return t;
}

COTToken COTLexer::Refuse(COTError why) {
    m_failure = why;
    COTToken t;
    t.kind = COTTokenErr;
    return t;
}

COTToken COTLexer::ScanSymbol() {
    const size_t start = m_pos;
    while (IsSymbolByte(Byte(m_pos))) ++m_pos;
    // A longer name is none of the format's, and the name buffer of the format holds no more.
    if (m_pos - start > kCOTMaxSymbolLength) return Refuse(COTError::Syntax);
    COTToken t;
    t.kind = COTTokenSym;
    t.text.assign(m_text.data() + start, m_pos - start);
    return t;
}

}  // namespace GKro
}  // namespace tw
