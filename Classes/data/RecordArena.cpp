#include "Classes/data/RecordArena.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kDefaultBlockBytes = 4096;
constexpr size_t kMaxGrowBytes = size_t(1) << 20;
constexpr size_t kTextRoomBytes = 4096;
thread_local RecordArenaScope* t_scope = nullptr;

size_t alignUp(size_t n, size_t a) { return (n + a - 1) & ~(a - 1); }

}  // namespace

RecordArena* RecordArena::create(size_t firstBytes) { return new RecordArena(firstBytes, kDefaultBlockBytes); }

RecordArena* RecordArena::createExact(size_t bytes) {
    auto* arena = new RecordArena(bytes, 1);
    arena->addBlock(bytes);
    return arena;
}

RecordArena::~RecordArena() {
    for (Block* list : {m_blocks, m_textBlocks}) {
        while (list) {
            Block* next = list->next;
            ::operator delete(list);
            list = next;
        }
    }
}

void RecordArena::release() {
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

char* RecordArena::linkBlock(Block*& list, size_t bytes) {
    const size_t head = alignUp(sizeof(Block), alignof(std::max_align_t));
    auto* b = static_cast<Block*>(::operator new(head + bytes));
    b->next = list;
    b->size = bytes;
    list = b;
    return reinterpret_cast<char*>(b) + head;
}

void RecordArena::addBlock(size_t atLeast) {
    size_t bytes = m_nextBytes > atLeast ? m_nextBytes : atLeast;
    if (bytes < m_minBlockBytes) bytes = m_minBlockBytes;
    m_cursor = linkBlock(m_blocks, bytes);
    m_end = m_cursor + bytes;
    // later blocks (nested rows past the first guess) grow, to a limit
    m_nextBytes = bytes * 2 < kMaxGrowBytes ? bytes * 2 : kMaxGrowBytes;
}

char* RecordArena::allocateText(size_t bytes) {
    if (m_cursor && static_cast<size_t>(m_end - m_cursor) >= bytes) {
        char* p = m_cursor;
        m_cursor += bytes;
        return p;
    }
    return linkBlock(m_textBlocks, bytes);  // the current block keeps its room for records
}

void* RecordArena::allocate(size_t size, size_t align) {
    auto fits = [&]() {
        if (!m_cursor) return false;
        const uintptr_t p = alignUp(reinterpret_cast<uintptr_t>(m_cursor), align);
        return p + size <= reinterpret_cast<uintptr_t>(m_end);
    };
    if (!fits()) addBlock(size + align);
    char* p = reinterpret_cast<char*>(alignUp(reinterpret_cast<uintptr_t>(m_cursor), align));
    m_cursor = p + size;
    return p;
}

bool RecordArena::contains(const void* p) const {
    const size_t head = alignUp(sizeof(Block), alignof(std::max_align_t));
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (const Block* b = m_blocks; b; b = b->next) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(b) + head;
        if (at >= start && at < start + b->size) return true;
    }
    return false;
}

RecordArenaScope::RecordArenaScope(size_t firstBytes) : m_outer(t_scope), m_firstBytes(firstBytes) {
    t_scope = this;
}

RecordArenaScope::~RecordArenaScope() {
    t_scope = m_outer;
    if (m_arena) m_arena->release();
}

void RecordArenaScope::expect(size_t bytes) {
    if (t_scope && !t_scope->m_arena) t_scope->m_firstBytes = bytes;
}

RecordArena* RecordArenaScope::current() {
    RecordArenaScope* s = t_scope;
    if (!s) return nullptr;
    if (!s->m_arena) s->m_arena = RecordArena::create(s->m_firstBytes);
    return s->m_arena;
}

char* RecordArenaScope::textRoom(size_t n, size_t bound, RecordArena** arena) {
    RecordArenaScope* s = t_scope;
    if (!s) return nullptr;
    RecordArena* a = s->m_arena ? s->m_arena : current();
    if (static_cast<size_t>(s->m_textEnd - s->m_textCursor) <= n) {
        size_t room = bound < kTextRoomBytes ? bound : kTextRoomBytes;
        if (room <= n) room = n + 1;
        s->m_textCursor = a->allocateText(room);
        s->m_textEnd = s->m_textCursor + room;
    }
    char* to = s->m_textCursor;
    s->m_textCursor += n + 1;
    *arena = a;
    return to;
}
