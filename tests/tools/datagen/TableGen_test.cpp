/*
 * Checks the table writer and the dumper against each other and against bytes written out by hand.
 * The schema tests come first, then exact output for small tables, then descriptions the writer
 * must refuse. The last tests build a table from JSON, dump it and build it again, where the
 * second bytes must equal the first, both for a nested example and for the sample world's sources.
 */
#include "tools/datagen/TableGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/datagen/Schema.h"

namespace {

// Two lower-case digits and a space per byte, the last one included, so the expected texts below
// end in a space too. The unsigned loop variable keeps bytes from 0x80 up from becoming negative
// indexes.
std::string hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
        out += ' ';
    }
    return out;
}

TEST(DatagenSchema, EveryLayoutParses) {
    EXPECT_EQ(datagen::schemaError(), "");
    // The schema's table count is fixed here, so adding or removing a table means changing this
    // number.
    EXPECT_EQ(datagen::tables().size(), 29u);
    ASSERT_NE(datagen::findTable("chapter"), nullptr);
    EXPECT_EQ(datagen::findTable("chapter")->file, "dat/chapter.dat");
    EXPECT_EQ(datagen::findTable("nope"), nullptr);
}

TEST(DatagenWriter, WritesHeaderAndLittleEndianFieldsInSchemaOrder) {
    std::string bytes, file, err;
    ASSERT_TRUE(datagen::buildTable(R"({"table": "plevel", "reserved": 7, "rows": [
        {"level": 2, "exp": 4294967297, "heroLevelCap": 258, "energyGain": 3, "energyMax": 4}]})",
                                    bytes, file, err))
        << err;
    EXPECT_EQ(file, "dat/plevel.dat");
    // The first line is the header: reserved 7, state 0 and a count of 1, taken from the rows. In
    // the row, exp takes eight bytes: 4294967297 is 2^32 + 1, so both of its halves read 01 00 00
    // 00. The cap 258 is 0x0102 and comes out as 02 01 00 00.
    EXPECT_EQ(hex(bytes),
              "07 00 00 00 00 00 00 00 01 00 00 00 "
              "02 00 00 00 01 00 00 00 01 00 00 00 02 01 00 00 03 00 00 00 04 00 00 00 ");
}

TEST(DatagenWriter, StringsListsAndOverrides) {
    std::string bytes, err;
    // A string keeps an embedded NUL; a list may carry a count other than its items; state and count
    // override.
    ASSERT_TRUE(datagen::buildTable(R"({"table": "section_char_info", "state": 1, "count": 5, "rows": [
        {"sectionId": 9, "chars": {"count": 3, "items": [{"heroId": 1}]}}]})",
                                    bytes, err))
        << err;
    // The header says 5 rows although one follows, and the list says 3 items although one is
    // written. That item is 16 bytes: heroId 1, then zeros for the fields the description leaves
    // out.
    EXPECT_EQ(hex(bytes),
              "00 00 00 00 01 00 00 00 05 00 00 00 09 00 00 00 03 00 00 00 "
              "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
    ASSERT_TRUE(datagen::buildTable(
        R"({"table": "pass_condition", "rows": [{"type": 1, "format": "ab\u0000cd"}]})", bytes, err));
    // substr(12) skips the three header words. After the type comes a two-byte length of 5, which
    // counts the NUL in the middle, then the bytes without a terminator.
    EXPECT_EQ(hex(bytes.substr(12)), "01 00 00 00 05 00 61 62 00 63 64 ");
}

TEST(DatagenWriter, RefusesBadDescriptions) {
    // The error is only a part of the expected message, so the rest of the wording may change.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"table": "item", "rows": [{"idd": 1}]})", "unknown field 'idd'"},
        {R"({"table": "item", "rows": [{"u16Value": 65536}]})", "out of range"},
        {R"({"table": "item", "rows": [{"name": 5}]})", "expected a string"},
        {R"({"table": "equip", "rows": [{"sources": [1, 2, 3]}]})", "array of 4"},
        {R"({"table": "nope", "rows": []})", "unknown table"},
        {R"({"table": "item"})", "rows"},
        {R"({"table": "item", "rows": [}")", "JSON error"},
        {R"({"table": "plevel", "rows": [{"exp": -1}]})", "unsigned 64-bit"},
    };
    for (const Case& c : cases) {
        std::string bytes, err;
        EXPECT_FALSE(datagen::buildTable(c.json, bytes, err)) << c.json;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.json << " -> " << err;
    }
    // One byte more than a two-byte length can hold; the message must name the limit, 65535. The
    // text is put together from pieces because the long string sits inside the JSON.
    std::string big = R"({"table": "help", "rows": [{"text": ")" + std::string(65536, 'x') + "\"}]}";
    std::string bytes, err;
    EXPECT_FALSE(datagen::buildTable(big, bytes, err));
    EXPECT_NE(err.find("65535"), std::string::npos);
}

TEST(DatagenDump, RoundTripsNestedTablesAndRejectsDamage) {
    const std::string src = R"({"table": "chapter", "rows": [{"id": 3, "name": "章", "normal": [
        {"id": 7, "name": "关", "battles": [{"id": 70, "enemies": [1, 2, 3, 4, 5]}], "passIds": [1, 2]}],
        "group2": [1, 2, 3]}]})";
    std::string bytes, json, err;
    ASSERT_TRUE(datagen::buildTable(src, bytes, err)) << err;
    ASSERT_TRUE(datagen::dumpTable("chapter", bytes, json, err)) << err;
    std::string again;
    ASSERT_TRUE(datagen::buildTable(json, again, err)) << err;
    // Bytes are compared, not JSON, since the dump need not be laid out like the source or leave
    // out the same fields.
    EXPECT_EQ(again, bytes);
    EXPECT_NE(json.find("\"enemies\": [1, 2, 3, 4, 5]"), std::string::npos) << json;

    // One byte missing, one byte too many, and an end inside the 12-byte header must each be
    // refused.
    EXPECT_FALSE(datagen::dumpTable("chapter", bytes.substr(0, bytes.size() - 1), json, err));
    EXPECT_FALSE(datagen::dumpTable("chapter", bytes + "x", json, err));
    EXPECT_NE(err.find("after the last row"), std::string::npos);
    EXPECT_FALSE(datagen::dumpTable("chapter", bytes.substr(0, 8), json, err));
}

}  // namespace

namespace {

// Every source of the sample world builds, dumps and builds again to the same bytes.
TEST(DatagenDump, SampleWorldRoundTrips) {
    int tables = 0;
    for (const auto& e : std::filesystem::directory_iterator(KRO_SAMPLE_SOURCE_DIR)) {
        // The tables are the folder's JSON files, as the writer takes them (package/ holds screen data).
        if (e.path().extension() != ".json") continue;
        std::string json, bytes, file, err, dumped, again;
        ASSERT_TRUE(datagen::readFile(e.path().string(), json));
        // A JSON file with the text "version" in quotes anywhere in it is passed over and not
        // counted as a table.
        if (json.find("\"version\"") != std::string::npos) continue;
        ASSERT_TRUE(datagen::buildTable(json, bytes, file, err)) << e.path() << ": " << err;
        // The dump takes its layout from the file's name, so a source must be named after the
        // table it describes.
        std::string table = e.path().stem().string();
        ASSERT_TRUE(datagen::dumpTable(table, bytes, dumped, err)) << table << ": " << err;
        ASSERT_TRUE(datagen::buildTable(dumped, again, err)) << table << ": " << err;
        EXPECT_EQ(again, bytes) << table;
        ++tables;
    }
    // Catches a table of the schema that has no sample source, and keeps the test from passing on
    // an empty folder.
    EXPECT_EQ(tables, static_cast<int>(datagen::tables().size()));
}

}  // namespace
