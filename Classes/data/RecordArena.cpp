#include "Classes/data/RecordArena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KRO_KEPT_OFF_LIMITS(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KRO_KEPT_IN_USE(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KRO_KEPT_OFF_LIMITS(p, n) ((void)(p), (void)(n))
#define KRO_KEPT_IN_USE(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr size_t kDefaultBlockBytes = 4096;
constexpr size_t kMaxGrowBytes = size_t(1) << 20;
constexpr size_t kTextRoomBytes = 4096;

size_t alignUp(size_t n, size_t a) { return (n + a - 1) & ~(a - 1); }

}  // namespace

RecordArena* RecordArena::create(size_t firstBytes) {
    return new RecordArena(firstBytes, kDefaultBlockBytes);
}

RecordArena* RecordArena::createExact(size_t bytes) {
    auto* arena = new RecordArena(bytes, 1);
    arena->addBlock(bytes);
    return arena;
}

// A reload frees the last load's blocks while it makes its own: kept here (up to a limit) they
// serve the next load, where freeing them let the allocator hand them back to the system and each
// load fault its memory in again page by page.
struct RecordArena::KeptBlocks {
    static constexpr size_t kMaxBytes = size_t(1) << 20;
    std::mutex lock;
    Block* list = nullptr;
    size_t bytes = 0;

    // The smallest kept block of at least n bytes and at most four times that, or null.
    Block* take(size_t n) {
        std::lock_guard<std::mutex> hold(lock);
        Block** best = nullptr;
        for (Block** at = &list; *at; at = &(*at)->next)
            if ((*at)->size >= n && (*at)->size / 4 <= n && (!best || (*at)->size < (*best)->size)) best = at;
        if (!best) return nullptr;
        Block* b = *best;
        *best = b->next;
        bytes -= b->size;
        KRO_KEPT_IN_USE(start(b), b->size);
        return b;
    }
    // False when b is too small to be worth keeping or there is no room: the caller frees it.
    bool give(Block* b) {
        if (b->size < kDefaultBlockBytes) return false;
        std::lock_guard<std::mutex> hold(lock);
        if (bytes + b->size > kMaxBytes) return false;
        b->next = list;
        list = b;
        bytes += b->size;
        KRO_KEPT_OFF_LIMITS(start(b), b->size);  // a row read after its last holder went still shows
        return true;
    }
};

RecordArena::KeptBlocks& RecordArena::kept() {
    static KeptBlocks* blocks = new KeptBlocks();  // never destroyed: arenas die at exit too
    return *blocks;
}

RecordArena::~RecordArena() {
    for (Block* list : {m_blocks, m_textBlocks}) {
        while (list) {
            Block* next = list->next;
            if (!kept().give(list)) ::operator delete(list);
            list = next;
        }
    }
}

void RecordArena::releaseOutsideBatch(Batch& b) {
    if (b.adopts) {
        settle(b);
        b.arena = this;  // the hold let go now keeps the arena until the batch settles
        b.delta = 0;
        return;
    }
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void RecordArena::settle(Batch& b) {
    RecordArena* a = b.arena;
    if (!a) return;
    const int change = b.delta - 1;
    b.arena = nullptr;
    b.delta = 0;
    if (a->m_holders.fetch_add(change, std::memory_order_acq_rel) + change == 0) delete a;
}

void RecordArena::flush(Batch& b) {
    if (!b.arena || b.delta == 0) return;
    b.arena->m_holders.fetch_add(b.delta, std::memory_order_relaxed);  // its kept hold stays: not 0
    b.delta = 0;
}

RecordArena::CountBatch::CountBatch() {
    Batch& b = batch();
    flush(b);  // the outer arena's holds may be let go on their own meanwhile
    m_outer = b;
    b.arena = nullptr;
    b.delta = 0;
    b.adopts = true;
}

RecordArena::CountBatch::~CountBatch() {
    Batch& b = batch();
    settle(b);
    b = m_outer;
}

char* RecordArena::start(Block* b) {
    return reinterpret_cast<char*>(b) + alignUp(sizeof(Block), alignof(std::max_align_t));
}

RecordArena::Block* RecordArena::linkBlock(Block*& list, size_t bytes) {
    Block* b = bytes >= kDefaultBlockBytes ? kept().take(bytes) : nullptr;
    if (!b) {
        const size_t head = alignUp(sizeof(Block), alignof(std::max_align_t));
        b = static_cast<Block*>(::operator new(head + bytes));
        b->size = bytes;
    }
    b->next = list;
    list = b;
    return b;
}

void RecordArena::addBlock(size_t atLeast) {
    size_t bytes = m_nextBytes > atLeast ? m_nextBytes : atLeast;
    if (bytes < m_minBlockBytes) bytes = m_minBlockBytes;
    Block* b = linkBlock(m_blocks, bytes);
    m_cursor = start(b);
    m_end = m_cursor + b->size;
    // later blocks (nested rows past the first guess) grow, to a limit
    m_nextBytes = bytes * 2 < kMaxGrowBytes ? bytes * 2 : kMaxGrowBytes;
}

char* RecordArena::allocateText(size_t bytes, size_t* got) {
    if (m_cursor && static_cast<size_t>(m_end - m_cursor) >= bytes) {
        char* p = m_cursor;
        m_cursor += bytes;
        *got = bytes;
        return p;
    }
    // The current block keeps its room for records. A new block has at least the size blocks are
    // kept at, so the next load takes it from those kept instead of the allocator.
    Block* b = linkBlock(m_textBlocks, bytes < kDefaultBlockBytes ? kDefaultBlockBytes : bytes);
    *got = b->size;
    return start(b);
}

void* RecordArena::allocateInNewBlock(size_t size, size_t align) {
    addBlock(size + align);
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

RecordArenaScope::RecordArenaScope(size_t firstBytes) : m_outer(innermost()), m_firstBytes(firstBytes) {
    innermost() = this;
    // The rows this scope makes count their holds in a batch of its own, given its arena when made.
    RecordArena::Batch& b = RecordArena::batch();
    RecordArena::flush(b);  // the outer arena's holds may be let go on their own meanwhile
    m_outerBatch = b;
    b = RecordArena::Batch{};
}

RecordArenaScope::~RecordArenaScope() {
    innermost() = m_outer;
    RecordArena::Batch& b = RecordArena::batch();
    if (m_arena && b.arena == m_arena)
        RecordArena::settle(b);  // with the scope's own hold
    else if (m_arena)
        m_arena->release();  // made while a batch opened inside the scope stood
    b = m_outerBatch;
}

void RecordArenaScope::expect(size_t bytes) {
    RecordArenaScope* s = innermost();
    if (s && !s->m_arena) s->m_firstBytes = bytes;
}

RecordArena* RecordArenaScope::open(RecordArenaScope* s) {
    if (!s->m_arena) {
        s->m_arena = RecordArena::create(s->m_firstBytes);
        // The scope's hold keeps the arena while the rows it makes count their holds in its batch
        // (unless a batch opened inside the scope stands: the holds then count one by one).
        RecordArena::Batch& b = RecordArena::batch();
        if (!b.arena && !b.adopts) b.arena = s->m_arena;
    }
    return s->m_arena;
}

char* RecordArenaScope::newTextRoom(size_t n, size_t bound, RecordArena** arena) {
    RecordArenaScope* s = innermost();
    if (!s) return nullptr;
    RecordArena* a = s->m_arena ? s->m_arena : current();
    if (static_cast<size_t>(s->m_textEnd - s->m_textCursor) <= n) {
        size_t room = bound < kTextRoomBytes ? bound : kTextRoomBytes;
        if (room <= n) room = n + 1;
        size_t got = 0;
        s->m_textCursor = a->allocateText(room, &got);
        s->m_textEnd = s->m_textCursor + got;
    }
    char* to = s->m_textCursor;
    s->m_textCursor += n + 1;
    *arena = a;
    return to;
}
