#pragma once

#include <cstddef>
#include <cstdint>

namespace tw {

// Read cursor over one received body (not owned, read in place). Every integer is big-endian. A
// read that would pass the end yields 0 (or an empty text), leaves the position where it was and
// sets the sticky error flag; later reads are still attempted, each against its own bounds.
//
// Counts from outside: a count read from the body never reserves memory by itself, and a loop over
// it stops at the error flag. Loop with Next:
//     for (uint32_t left = r.ReadU8(); r.Next(left);) { ... }
// and reserve at most Bounded(count, smallest entry size) entries. Entries for a fixed array go
// through PutAt, which drops those past its end.
class PacketReader {
  public:
    // Length-prefix kinds of ReadString / ReadBlock; any other kind reads nothing.
    enum { kPrefixU8 = 1, kPrefixU16 = 2, kPrefixU32 = 4 };

    PacketReader() = default;
    PacketReader(const void* data, uint32_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    // Two ReadU32, the high word first.
    uint64_t ReadU64();

    // A fixed-length block copied out: all n bytes, or nothing and the error flag.
    bool ReadBytes(void* out, uint32_t n);
    // Steps over n bytes, or sets the error flag and stays.
    bool Skip(uint32_t n);

    // A prefixed text: the length by kind, then the bytes. Length 0 makes `out` empty; a length past
    // the end sets the error flag, consumes only the prefix and makes `out` empty; an unknown kind
    // leaves `out` untouched. S is any string type constructible from (const char*, int).
    template <class S>
    void ReadString(S& out, int kind) {
        const char* text = nullptr;
        uint32_t length = 0;
        switch (ReadBlock(kind, &text, &length)) {
            case kBlockRead:
                out = S(text, static_cast<int>(length));
                break;
            case kBlockEmpty:
                out = S();
                break;
            default:
                break;
        }
    }

    // Counted loops: true while entries are left and no read has failed; takes one from `left`.
    bool Next(uint32_t& left) const {
        if (left == 0 || m_error) return false;
        --left;
        return true;
    }
    // How many of `count` entries of at least `minEntryBytes` bytes each the rest of the body can
    // hold: the most a caller may reserve for them.
    uint32_t Bounded(uint32_t count, uint32_t minEntryBytes) const {
        uint32_t most = minEntryBytes ? Remaining() / minEntryBytes : Remaining();
        return count < most ? count : most;
    }

    // Stores a value read for entry `index` of a fixed array: entries past the end were read (so later
    // fields stay aligned) and are dropped here. True when stored.
    template <class T, size_t N, class V>
    static bool PutAt(T (&array)[N], uint32_t index, V value) {
        if (index >= N) return false;
        array[index] = static_cast<T>(value);
        return true;
    }

    const uint8_t* GetData() const { return m_data; }
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetSize() const { return m_size; }
    uint32_t Remaining() const { return m_size - m_position; }
    bool HasError() const { return m_error; }

  private:
    enum BlockResult { kBlockNone, kBlockEmpty, kBlockRead };
    // Reads a prefix by kind and points at the block that follows (in place).
    BlockResult ReadBlock(int kind, const char** text, uint32_t* length);
    bool Fits(uint32_t n) const { return n <= m_size - m_position; }

    const uint8_t* m_data = nullptr;
    uint32_t m_position = 0;
    uint32_t m_size = 0;
    bool m_error = false;
};

}  // namespace tw
