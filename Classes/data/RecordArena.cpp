#include "Classes/data/RecordArena.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kDefaultBlockBytes = 4096;
constexpr size_t kMaxGrowBytes = size_t(1) << 20;
thread_local RecordArenaScope* t_scope = nullptr;

size_t alignUp(size_t n, size_t a) { return (n + a - 1) & ~(a - 1); }

}  // namespace

RecordArena* RecordArena::create(size_t firstBytes) { return new RecordArena(firstBytes); }

RecordArena::~RecordArena() {
    while (m_blocks) {
        Block* next = m_blocks->next;
        ::operator delete(m_blocks);
        m_blocks = next;
    }
}

void RecordArena::release() {
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void RecordArena::addBlock(size_t atLeast) {
    const size_t head = alignUp(sizeof(Block), alignof(std::max_align_t));
    size_t bytes = m_nextBytes > atLeast ? m_nextBytes : atLeast;
    if (bytes < kDefaultBlockBytes) bytes = kDefaultBlockBytes;
    auto* b = static_cast<Block*>(::operator new(head + bytes));
    b->next = m_blocks;
    b->size = bytes;
    m_blocks = b;
    m_cursor = reinterpret_cast<char*>(b) + head;
    m_end = m_cursor + bytes;
    // later blocks (nested rows past the first guess) grow, to a limit
    m_nextBytes = bytes * 2 < kMaxGrowBytes ? bytes * 2 : kMaxGrowBytes;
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
