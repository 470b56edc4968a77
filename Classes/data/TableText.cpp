/*
 * Manages which texts hold a reference-counted block and which lean on a hold kept elsewhere.
 * m_held records this: a held text releases its block in drop(), a leaning one releases nothing.
 * Plain copies take a hold of their own, moves pass a hold on where the source has one, and
 * run-time edits build a new block. TextHold lets several copies from one block share a single
 * hold.
 */
#include "Classes/data/TableText.h"

#include <ostream>

#include "Classes/data/RecordArena.h"

TableText::TableText(TableText&& o) noexcept {
    if (!o.m_held) {
        share(o);  // the row's hold does not move with the text
        return;
    }
    takeHeld(o);
}

// The hold changes owner without touching the block's count, so this text must have let go of its
// old block before.
void TableText::takeHeld(TableText& o) noexcept {
    m_data = o.m_data;
    m_block = o.m_block;
    m_size = o.m_size;
    m_held = true;
    o.m_data = "";
    o.m_block = nullptr;
    o.m_size = 0;
    o.m_held = false;
}

TableText& TableText::operator=(const TableText& o) noexcept {
    if (this == &o) return *this;
    if (o.m_block) o.m_block->retain();  // before the drop: both may be of one block
    drop();
    m_data = o.m_data;
    m_block = o.m_block;
    m_size = o.m_size;
    m_held = m_block != nullptr;
    return *this;
}

TableText& TableText::operator=(TableText&& o) noexcept {
    if (this == &o) return *this;
    if (!o.m_held) {
        if (o.m_block == m_block && !m_held) {
            // two texts of one row's block: this row's hold covers it
            m_data = o.m_data;
            m_size = o.m_size;
            return *this;
        }
        drop();
        share(o);
        return *this;
    }
    drop();
    takeHeld(o);
    return *this;
}

TableText& TableText::assign(const char* s, size_t n) {
    if (!s || n == 0) {
        clear();
        return *this;
    }
    RecordArena* block = RecordArena::createExact(n + 1);  // held once: by this text
    auto* bytes = static_cast<char*>(block->allocate(n + 1, 1));
    std::memcpy(bytes, s, n);
    bytes[n] = '\0';
    // Dropped only after the copy, since s may point into this text's own bytes.
    drop();
    m_data = bytes;
    m_block = block;
    m_size = static_cast<uint32_t>(n);
    m_held = true;
    return *this;
}

TableText& TableText::operator+=(std::string_view s) {
    if (s.empty()) return *this;
    std::string joined;
    joined.reserve(m_size + s.size());
    joined.append(m_data, m_size).append(s.data(), s.size());
    return assign(joined.data(), joined.size());
}

void TableText::clear() noexcept {
    drop();
    m_data = "";
    m_block = nullptr;
    m_size = 0;
    m_held = false;
}

void TableText::adopt(RecordArena* arena, const char* bytes, size_t n, bool inRow) {
    drop();
    if (!inRow) arena->retain();
    m_data = bytes;
    m_block = arena;
    m_size = static_cast<uint32_t>(n);
    m_held = !inRow;
}

// Cutting "abcd,7" at the comma finds at = 4: this text keeps 4 bytes and tail gets 6 - 4 - 1 = 1.
// When c is the last character, tail becomes empty.
void TableText::splitAt(char c, TableText& tail) {
    const size_t at = find(c);
    if (at == npos) return;
    // The bytes are this load's own copy: the cut becomes the first part's end.
    char* bytes = const_cast<char*>(m_data);
    bytes[at] = '\0';
    TableText rest;
    if (at + 1 < m_size) {
        rest.m_data = bytes + at + 1;
        rest.m_block = m_block;
        rest.m_size = static_cast<uint32_t>(m_size - at - 1);
        rest.m_held = false;
    }
    m_size = static_cast<uint32_t>(at);
    // rest only leans, but this copy assignment gives tail its own hold. It must come before
    // clear(), which may release the hold of this text.
    tail = rest;
    if (m_size == 0) clear();
}

// Overwrites the fields without releasing anything: call it on a new text or after drop().
void TableText::share(const TableText& o) noexcept {
    m_data = o.m_data;
    m_block = o.m_block;
    m_size = o.m_size;
    m_held = m_block != nullptr;
    if (m_held) m_block->retain();
}

void TableText::dropHeld() noexcept {
    m_block->release();
    m_held = false;
}

TextHold::~TextHold() {
    if (m_block) m_block->release();
}

void TextHold::copyHolding(TableText& to, const TableText& from) noexcept {
    if (&to == &from) return;
    RecordArena* block = from.m_block;
    if (!block) {
        to.clear();
        return;
    }
    if (m_block != block) {
        if (m_block) {
            to = from;
            return;
        }
        block->retain();
        m_block = block;
    }
    // By now this hold has the block, so dropping a hold that the target had on the same block
    // cannot free it.
    to.drop();
    to.m_data = from.m_data;
    to.m_block = block;
    to.m_size = from.m_size;
    to.m_held = false;
}

std::ostream& operator<<(std::ostream& os, const TableText& t) { return os << t.view(); }
