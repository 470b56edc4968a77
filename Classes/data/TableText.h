// A text field of a table row. A load copies a table's texts into the block its rows live in, so
// reading a text allocates nothing; a text inside a row of that block leans on the row's hold of
// it, and every other copy holds the block itself (a fighter's copy outlives a reload). A text
// assigned at run time gets a small block of its own. Reads like a const std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class RecordArena;
class TextHold;

class TableText {
  public:
    static constexpr size_t npos = std::string::npos;

    TableText() noexcept = default;
    explicit TableText(const char* s) { assign(s, s ? std::strlen(s) : 0); }
    explicit TableText(const std::string& s) { assign(s.data(), s.size()); }
    explicit TableText(std::string_view s) { assign(s.data(), s.size()); }
    TableText(const TableText& o) noexcept { share(o); }
    // A copy of `from` leaning on `hold` (TextHold::copy).
    TableText(TextHold& hold, const TableText& from) noexcept;
    TableText(TableText&& o) noexcept;
    ~TableText() { drop(); }

    TableText& operator=(const TableText& o) noexcept;
    TableText& operator=(TableText&& o) noexcept;
    TableText& operator=(const std::string& s) { return assign(s.data(), s.size()); }
    TableText& operator=(const char* s) { return assign(s, s ? std::strlen(s) : 0); }
    TableText& operator=(std::string_view s) { return assign(s.data(), s.size()); }
    TableText& assign(const char* s, size_t n);
    // A run-time edit: the result gets a block of its own.
    TableText& operator+=(std::string_view s);
    void clear() noexcept;

    const char* c_str() const noexcept { return m_data; }
    const char* data() const noexcept { return m_data; }
    size_t size() const noexcept { return m_size; }
    size_t length() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    const char* begin() const noexcept { return m_data; }
    const char* end() const noexcept { return m_data + m_size; }
    char operator[](size_t i) const noexcept { return m_data[i]; }
    std::string_view view() const noexcept { return {m_data, m_size}; }
    std::string str() const { return {m_data, m_size}; }
    operator std::string() const { return str(); }  // NOLINT: reads as a string

    size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }
    size_t find(std::string_view s, size_t pos = 0) const noexcept { return view().find(s, pos); }
    size_t rfind(char c, size_t pos = npos) const noexcept { return view().rfind(c, pos); }
    std::string substr(size_t pos, size_t n = npos) const { return std::string(view().substr(pos, n)); }
    int compare(std::string_view s) const noexcept { return view().compare(s); }

    // Table loads only: the text becomes the n bytes at bytes, which lie zero-terminated in
    // arena's block; with inRow the text lies inside a row of that block and takes no hold.
    void adopt(RecordArena* arena, const char* bytes, size_t n, bool inRow);
    // Table loads only: cuts a placed text at the first c; the rest (after c) goes to tail, in
    // the same block. Nothing happens when there is no c.
    void splitAt(char c, TableText& tail);

  private:
    friend class TextHold;
    void share(const TableText& o) noexcept;
    // Most texts lean on their row: nothing to let go, in line.
    void drop() noexcept {
        if (m_held) dropHeld();
    }
    void dropHeld() noexcept;
    // Takes over the block `o` holds on its own, leaving `o` empty.
    void takeHeld(TableText& o) noexcept;

    const char* m_data = "";         // zero-terminated
    RecordArena* m_block = nullptr;  // where the bytes live; null for the empty text
    uint32_t m_size = 0;
    bool m_held = false;  // this text holds m_block (else the row it is in does)
};

// One hold of a block for the texts an object copies out of one row (a fighter made from its
// hero's row copies ten): the hold takes the row's block once, and the copies lean on it rather
// than each holding the block. A text's bytes stay with its block, so the copies outlive a reload
// and edits of the row. A copy taken out of such an object holds the block itself, as any copy.
class TextHold {
  public:
    TextHold() noexcept = default;
    // The copied object's texts hold their blocks themselves; an assigned one keeps its hold.
    TextHold(const TextHold&) noexcept {}
    TextHold& operator=(const TextHold&) noexcept { return *this; }
    ~TextHold();

    // `to` becomes `from`. It leans on this hold when from's bytes lie in the block held (the
    // first block copied from is taken), else it holds its block as a plain copy does.
    void copy(TableText& to, const TableText& from) noexcept {
        // Most are of the block held already or empty: in line, nothing to hold or let go.
        if ((from.m_block == m_block || !from.m_block) && !to.m_held) {
            to.m_data = from.m_data;
            to.m_block = from.m_block;
            to.m_size = from.m_size;
            return;
        }
        copyHolding(to, from);
    }

  private:
    void copyHolding(TableText& to, const TableText& from) noexcept;

    RecordArena* m_block = nullptr;
};

inline TableText::TableText(TextHold& hold, const TableText& from) noexcept { hold.copy(*this, from); }

inline bool operator==(const TableText& a, const TableText& b) noexcept { return a.view() == b.view(); }
inline bool operator==(const TableText& a, std::string_view b) noexcept { return a.view() == b; }
inline bool operator==(std::string_view a, const TableText& b) noexcept { return a == b.view(); }
inline bool operator==(const TableText& a, const std::string& b) noexcept {
    return a.view() == std::string_view(b);
}
inline bool operator==(const std::string& a, const TableText& b) noexcept {
    return std::string_view(a) == b.view();
}
inline bool operator==(const TableText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
inline bool operator==(const char* a, const TableText& b) noexcept { return std::string_view(a) == b.view(); }
template <class T>
bool operator!=(const TableText& a, const T& b) noexcept {
    return !(a == b);
}
inline bool operator!=(const std::string& a, const TableText& b) noexcept { return !(a == b); }
inline bool operator!=(const char* a, const TableText& b) noexcept { return !(a == b); }
inline bool operator<(const TableText& a, const TableText& b) noexcept { return a.view() < b.view(); }

inline std::string operator+(const TableText& a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a.data(), a.size()).append(b.data(), b.size());
    return s;
}
inline std::string operator+(const TableText& a, const TableText& b) { return a + b.view(); }
inline std::string operator+(const TableText& a, const char* b) { return a + std::string_view(b); }
inline std::string operator+(const TableText& a, const std::string& b) { return a + std::string_view(b); }
inline std::string operator+(const TableText& a, char b) { return a + std::string_view(&b, 1); }
inline std::string operator+(std::string a, const TableText& b) { return a.append(b.data(), b.size()); }
inline std::string operator+(const char* a, const TableText& b) { return std::string(a) + b; }
inline std::string& operator+=(std::string& a, const TableText& b) { return a.append(b.data(), b.size()); }

std::ostream& operator<<(std::ostream& os, const TableText& t);

// Lists of texts read like lists of strings.
template <class Allocator>
bool operator==(const std::vector<TableText, Allocator>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
