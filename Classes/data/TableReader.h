// The common table reader: header, rows read field by field, and the table replaced only when the
// whole file was read. A reader that fails part-way leaves its table as it was.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Classes/data/DataHead.h"
#include "Classes/data/DataRecord.h"
#include "Classes/data/RecordArena.h"
#include "Classes/data/TableText.h"
#include "framework/io/FileStream.h"

class TableReader {
  public:
    explicit TableReader(tw::IStream* stream);
    // Over bytes in memory (the caller keeps them alive).
    TableReader(const char* data, size_t size);

    // Fields in memory are read in place; from a stream, and on any failure, through take().
    uint8_t u8() {
        if (const unsigned char* b = inPlace(1)) return b[0];
        uint8_t v = 0;
        take(&v, 1);
        return v;
    }
    uint16_t u16() {
        unsigned char b[2];
        const unsigned char* p = inPlace(2);
        if (!p) {
            take(b, 2);
            p = b;
        }
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    // In line in every reader: the loads read some eight thousand (a call costs more than the read).
    [[gnu::always_inline]] uint32_t u32() {
        unsigned char b[4];
        const unsigned char* p = inPlace(4);
        if (!p) {
            take(b, 4);
            p = b;
        }
        return le32(p);
    }
    uint64_t u64();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    std::string str();
    // The next string into out, reusing its room (out is emptied on failure); skipStr passes one.
    void str(std::string& out);
    // The next string as a row's text: its bytes go into the open load's block.
    void str(TableText& out) {
        if (m_data && !m_failed && m_remaining >= 2) {
            // In memory (nearly every load): the length and the bytes read in one step.
            const auto* b = reinterpret_cast<const unsigned char*>(m_data);
            const size_t n = static_cast<size_t>(b[0] | (b[1] << 8));
            const size_t rest = static_cast<size_t>(m_remaining) - 2;
            if (n <= rest) {
                const char* bytes = m_data + 2;
                m_data += 2 + n;
                m_remaining -= static_cast<int64_t>(2 + n);
                if (n == 0) return out.clear();
                return place(out, bytes, strnlen(bytes, n), rest + 1);  // up to the first zero byte
            }
        }
        strTaken(out);
    }
    // A text the load makes itself (not read from the file), placed like one read.
    void placeText(TableText& out, const char* bytes, size_t n);
    void skipStr();
    // N fields in a row: in memory one bounds check for all of them (rows are mostly such runs).
    template <class T, size_t N>
    void u32s(T (&out)[N]) {
        if (const unsigned char* b = inPlace(static_cast<unsigned>(4 * N))) {
            for (size_t i = 0; i < N; ++i) out[i] = static_cast<T>(le32(b + 4 * i));
            return;
        }
        for (size_t i = 0; i < N; ++i) out[i] = static_cast<T>(u32());
    }

    // A count of elements that take at least minBytes each. A count the remaining bytes cannot hold
    // marks the file as damaged and answers 0, so no loop runs (and nothing is reserved) by it.
    uint32_t count(uint32_t n, unsigned minBytes);
    uint32_t count32(unsigned minBytes) { return count(u32(), minBytes); }
    uint32_t count16(unsigned minBytes) { return count(u16(), minBytes); }

    // What may be reserved for n elements that count() let through: n when the file's size bounded
    // it, else no more than a few hundred (a stream of unknown length bounds nothing).
    uint32_t reservable(uint32_t n) const {
        return m_remaining >= 0 || n < kUnboundedReserve ? n : kUnboundedReserve;
    }

    // No stream error and nothing found damaged so far.
    bool ok() const { return !m_failed; }
    void fail() { m_failed = true; }

  private:
    static constexpr uint32_t kUnboundedReserve = 256;
    static uint32_t le32(const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    // The next n bytes in memory, consumed; null when reading from a stream, failed or short.
    [[gnu::always_inline]] const unsigned char* inPlace(unsigned n) {
        if (!m_data || m_failed || m_remaining < static_cast<int64_t>(n)) return nullptr;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_data);
        m_data += n;
        m_remaining -= n;
        return p;
    }
    bool take(void* out, unsigned n);
    // str() from a stream, and where the file falls short.
    void strTaken(TableText& out);
    // A text of n bytes into the load's block; bound: the most the texts still to come can take.
    void place(TableText& out, const char* bytes, size_t n, size_t bound);

    tw::IStream* m_stream;
    const char* m_data = nullptr;  // memory mode when set
    int64_t m_remaining;           // bytes left in the file; -1 when the stream cannot tell
    bool m_failed = false;
};

// One table file under the data root, read whole into a buffer the loads of a thread share (grown
// by the file's real length, never by a count inside it) and parsed from memory; a file that
// cannot tell its length is opened once and its rows read from the stream.
class TableFile {
  public:
    TableFile();
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Opens the file and takes its header. False when it did not open, could not be read or its
    // header is refused.
    bool open(const std::string& name);
    uint32_t rowCount() const { return m_head.m_count; }
    // A reader standing on the first row.
    TableReader rows();
    // Closes the file: true when neither the file nor the reader failed.
    bool close(const TableReader& reader);

  private:
    tw::FileStream m_stream;
    DataHead m_head;
    std::vector<char> m_own;  // when the shared buffer is taken already
    std::vector<char>* m_bytes = nullptr;
    size_t m_size = 0;
    bool m_inMemory = false;
    bool m_shared = false;
};

// Opens the table file, reads the header and hands the rows to readRows(reader, rowCount); the
// records it makes with newRecord share a few blocks.
// False when the header is refused or anything failed; the caller swaps its temporary table in
// only on true.
template <class ReadRows>
bool readTableFile(const std::string& name, unsigned minRowBytes, ReadRows readRows) {
    TableFile file;
    if (!file.open(name)) return false;
    TableReader reader = file.rows();
    uint32_t n = reader.count(file.rowCount(), minRowBytes);
    RecordArenaScope records;
    if (reader.ok()) readRows(reader, n);
    return file.close(reader);
}

// The usual table: one record per row into a list. readRow fills a fresh record. The list and the
// records' first block are reserved from the row count, which the file's bytes bound.
template <class T, class ReadRow>
bool loadList(const std::string& name, DataList<T>& table, unsigned minRowBytes, ReadRow readRow) {
    DataList<T> rows;
    bool good = readTableFile(name, minRowBytes, [&](TableReader& r, uint32_t n) {
        rows.reserve(r.reservable(n));
        RecordArenaScope::expect(r.reservable(n) * sizeof(ArenaRecord<T>));
        RecordArena* arena = n ? RecordArenaScope::current() : nullptr;
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            tw::Ref<T> rec(newRecordIn<T>(arena));
            readRow(r, *rec);
            if (r.ok()) rows.push_back(std::move(rec));
        }
    });
    if (!good) return false;
    table.swap(rows);
    ++tableLoadCounter();
    return true;
}
