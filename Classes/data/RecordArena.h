// The records of one table load, placed in a few large blocks instead of one allocation each.
// Every record counts as a holder of its arena, so a record kept past a reload (a fighter's rows,
// a battle's copy of a list) keeps its block alive; the block is freed with its last record.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Classes/data/DataRecord.h"

class RecordArena {
    // Holds of one arena counted on this thread, reaching its atomic count at once.
    struct Batch {
        RecordArena* arena = nullptr;
        int delta = 0;
        bool adopts = false;  // a CountBatch: takes the arena of the next hold let go
    };

  public:
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // A new arena held once by the caller; the first block takes firstBytes (0: a small default).
    static RecordArena* create(size_t firstBytes);
    // A new arena held once by the caller with exactly the given room (a text of its own).
    static RecordArena* createExact(size_t bytes);
    // Holds are counted in one atomic word. A load makes and a reload frees some thousand rows of
    // one arena in a row: while its batch is open, their holds on this thread add up in a plain
    // count that reaches the word once.
    void retain() {
        Batch& b = batch();
        if (b.arena == this) {
            ++b.delta;
            return;
        }
        m_holders.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        Batch& b = batch();
        if (b.arena == this) {
            --b.delta;
            return;
        }
        releaseOutsideBatch(b);
    }

    // While one is open on a thread, the holds let go there (rows freed by a reload) are counted as
    // a batch per arena: the first let go keeps its arena until the batch moves on to another arena
    // or closes. Batches nest; a load's scope counts its own arena's holds the same way. A hold
    // taken while a batch is open is let go on the same thread or after the batch closes (the loads
    // hand nothing to other threads).
    class CountBatch {
      public:
        CountBatch();
        ~CountBatch();
        CountBatch(const CountBatch&) = delete;
        CountBatch& operator=(const CountBatch&) = delete;

      private:
        Batch m_outer;
    };

    // Room for one object (align at most max_align_t); a new block when the current one is full.
    void* allocate(size_t size, size_t align) {
        const uintptr_t at = (reinterpret_cast<uintptr_t>(m_cursor) + align - 1) & ~(uintptr_t(align) - 1);
        if (m_cursor && at + size <= reinterpret_cast<uintptr_t>(m_end)) {
            m_cursor = reinterpret_cast<char*>(at + size);
            return reinterpret_cast<void*>(at);
        }
        return allocateInNewBlock(size, align);
    }
    // Room for texts, at least bytes (the room given in *got): from the current block when it has
    // it, else a new block (texts are placed a few kilobytes at a time; records keep their blocks).
    char* allocateText(size_t bytes, size_t* got);
    // Whether p lies in one of the arena's blocks (the newest are asked first).
    bool contains(const void* p) const;
    // The same, asking first the part of the newest block in use (where the row being read lies).
    bool holdsRecordAt(const void* p) const {
        const auto at = reinterpret_cast<uintptr_t>(p);
        if (m_blocks && at >= reinterpret_cast<uintptr_t>(m_blocks) + kBlockHead &&
            at < reinterpret_cast<uintptr_t>(m_cursor))
            return true;
        return contains(p);
    }

  private:
    friend class RecordArenaScope;
    static Batch& batch() {
        thread_local Batch b;
        return b;
    }
    void releaseOutsideBatch(Batch& b);
    void* allocateInNewBlock(size_t size, size_t align);
    // The batch's count reaches its arena, with the hold that kept the arena meanwhile let go.
    static void settle(Batch& b);
    // The batch's count reaches its arena; the hold that keeps it stays with the batch.
    static void flush(Batch& b);

    struct Block {
        Block* next;
        size_t size;
    };
    // A block's room starts after its head, aligned for any record.
    static constexpr size_t kBlockHead =
        (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    RecordArena(size_t firstBytes, size_t minBlockBytes)
        : m_nextBytes(firstBytes), m_minBlockBytes(minBlockBytes) {}
    ~RecordArena();
    void addBlock(size_t atLeast);
    // Links a block of at least the given room to a list.
    static Block* linkBlock(Block*& list, size_t bytes);
    static char* start(Block* b);
    // Blocks of arenas that went, kept for the arenas to come.
    struct KeptBlocks;
    static KeptBlocks& kept();

    std::atomic<int> m_holders{1};
    Block* m_blocks = nullptr;
    Block* m_textBlocks = nullptr;  // hold no records: contains() does not look at them
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    size_t m_nextBytes;
    size_t m_minBlockBytes;
};

// A record of type T living in an arena: its last release runs its destructor and lets go of the
// arena instead of deleting it.
template <class T>
class ArenaRecord final : public T {
  public:
    explicit ArenaRecord(RecordArena* arena) : m_arena(arena) { arena->retain(); }
    void Destroy(tw::BaseRefObject*) override {
        RecordArena* arena = m_arena;
        this->~ArenaRecord();
        arena->release();
    }

  private:
    ~ArenaRecord() override = default;
    RecordArena* m_arena;
};

// While one lives, the records the loaders make (newRecord) go into its arena; the table readers
// open one per file. Nested scopes each keep their own.
class RecordArenaScope {
  public:
    explicit RecordArenaScope(size_t firstBytes = 0);
    ~RecordArenaScope();
    RecordArenaScope(const RecordArenaScope&) = delete;
    RecordArenaScope& operator=(const RecordArenaScope&) = delete;

    // Sizes the open scope's first block while nothing is placed yet: rows counted from the file
    // (a count the file's size bounds).
    static void expect(size_t bytes);
    static RecordArena* current() {
        RecordArenaScope* s = innermost();
        if (!s) return nullptr;
        return s->m_arena ? s->m_arena : open(s);
    }
    // Room for a zero-terminated text of n bytes in the open scope's arena, set in *arena; null
    // outside a scope. Texts are taken a few kilobytes at a time (less when bound, the most the
    // texts still to come can take, is smaller).
    static char* textRoom(size_t n, size_t bound, RecordArena** arena) {
        RecordArenaScope* s = innermost();
        if (s && static_cast<size_t>(s->m_textEnd - s->m_textCursor) > n) {
            char* to = s->m_textCursor;
            s->m_textCursor += n + 1;
            *arena = s->m_arena;
            return to;
        }
        return newTextRoom(n, bound, arena);
    }

  private:
    static RecordArenaScope*& innermost() {
        thread_local RecordArenaScope* s = nullptr;
        return s;
    }
    static char* newTextRoom(size_t n, size_t bound, RecordArena** arena);
    // The scope's arena, made at its first ask.
    static RecordArena* open(RecordArenaScope* s);

    RecordArena* m_arena = nullptr;
    RecordArena::Batch m_outerBatch;  // the thread's batch when this scope's arena took it over
    RecordArenaScope* m_outer;
    size_t m_firstBytes;
    char* m_textCursor = nullptr;
    char* m_textEnd = nullptr;
};

// A fresh record for a table: in the given arena (from RecordArenaScope::current(), which a loop
// of rows asks once), else on its own.
template <class T>
T* newRecordIn(RecordArena* arena) {
    static_assert(alignof(ArenaRecord<T>) <= alignof(std::max_align_t), "records align normally");
    if (arena)
        return new (arena->allocate(sizeof(ArenaRecord<T>), alignof(ArenaRecord<T>))) ArenaRecord<T>(arena);
    return new T();
}

// A fresh record for a table: in the open scope's arena, else on its own.
template <class T>
T* newRecord() {
    return newRecordIn<T>(RecordArenaScope::current());
}
