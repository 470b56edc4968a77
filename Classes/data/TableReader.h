// The common table reader: header, rows read field by field, and the table replaced only when the
// whole file was read. A reader that fails part-way leaves its table as it was.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataHead.h"
#include "Classes/data/DataRecord.h"
#include "framework/io/FileStream.h"

class TableReader {
  public:
    explicit TableReader(tw::IStream* stream);
    // Over bytes in memory (the caller keeps them alive).
    TableReader(const char* data, size_t size);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    std::string str();
    template <class T, size_t N>
    void u32s(T (&out)[N]) {
        for (size_t i = 0; i < N; ++i) out[i] = static_cast<T>(u32());
    }

    // A count of elements that take at least minBytes each. A count the remaining bytes cannot hold
    // marks the file as damaged and answers 0, so no loop runs (and nothing is reserved) by it.
    uint32_t count(uint32_t n, unsigned minBytes);
    uint32_t count32(unsigned minBytes) { return count(u32(), minBytes); }
    uint32_t count16(unsigned minBytes) { return count(u16(), minBytes); }

    // No stream error and nothing found damaged so far.
    bool ok() const { return !m_failed; }
    void fail() { m_failed = true; }

  private:
    bool take(void* out, unsigned n);

    tw::IStream* m_stream;
    const char* m_data = nullptr;  // memory mode when set
    int64_t m_remaining;           // bytes left in the file; -1 when the stream cannot tell
    bool m_failed = false;
};

// The bytes after a table's header: the rest of the file read at once (its real size, never a
// count from inside it), or the file stream itself when its size cannot be told.
class TableRows {
  public:
    explicit TableRows(tw::FileStream& file);
    TableRows(const TableRows&) = delete;
    TableRows& operator=(const TableRows&) = delete;
    // A reader over the bytes in memory, or over the file.
    TableReader reader();
    bool ok() const { return m_ok; }

  private:
    tw::FileStream& m_file;
    std::string m_bytes;
    bool m_inMemory = false;
    bool m_ok = true;
};

// Opens the table file, reads the header and hands the rows to readRows(reader, rowCount).
// False when the header is refused or anything failed; the caller swaps its temporary table in
// only on true.
// The rows are taken from the file with one read when its size is known, and parsed from memory.
template <class ReadRows>
bool readTableFile(const std::string& name, unsigned minRowBytes, ReadRows readRows) {
    tw::FileStream stream;
    DataHead head;
    if (!head.read(stream, name)) return false;
    TableRows rows(stream);
    TableReader reader = rows.reader();
    uint32_t n = reader.count(head.m_count, minRowBytes);
    if (reader.ok()) readRows(reader, n);
    stream.Close();
    return reader.ok() && rows.ok() && !stream.HasError();
}

// The usual table: one record per row into a list. readRow fills a fresh record.
template <class T, class ReadRow>
bool loadList(const std::string& name, DataList<T>& table, unsigned minRowBytes, ReadRow readRow) {
    DataList<T> rows;
    bool good = readTableFile(name, minRowBytes, [&](TableReader& r, uint32_t n) {
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            tw::Ref<T> rec(new T());
            readRow(r, *rec);
            if (r.ok()) rows.push_back(rec);
        }
    });
    if (!good) return false;
    table.swap(rows);
    return true;
}
