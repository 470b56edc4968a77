// Damaged and refused table files: the table keeps what it had and the reader says so.
#include <climits>
#include <cstdint>
#include <string>

#include "Classes/data/CSkill.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/HelperInfo.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/TableReader.h"
#include "Classes/data/ViewOpenData.h"
#include "framework/io/ROByteArrayStream.h"
#include "tests/Classes/data/DataFixture.h"

namespace datatest {
namespace {

class TableDamage : public DataTest {
  protected:
    const std::string kItems =
        R"({"table": "item", "rows": [{"id": 1, "name": "甲"}, {"id": 2, "name": "乙"}]})";
    void loadGoodItems() {
        writeTable(kItems);
        ASSERT_TRUE(ItemData::load("dat/item.dat"));
        ASSERT_EQ(ItemData::getDatas().size(), 2u);
    }
    void expectGoodItemsKept() {
        ASSERT_EQ(ItemData::getDatas().size(), 2u);
        EXPECT_EQ(ItemData::getDatas()[1]->m_name, "乙");
    }
};

TEST_F(TableDamage, RefusedHeaderKeepsThePreviousRows) {
    loadGoodItems();
    writeTable(R"({"table": "item", "state": 1, "rows": [{"id": 9}]})");
    EXPECT_FALSE(ItemData::load("dat/item.dat"));
    expectGoodItemsKept();
    writeRes("dat/item.dat", std::string("\0\0\0\0\0\0\0\0\1\0", 10));  // header cut short
    EXPECT_FALSE(ItemData::load("dat/item.dat"));
    expectGoodItemsKept();
    EXPECT_FALSE(ItemData::load("dat/none.dat"));
    expectGoodItemsKept();
}

TEST_F(TableDamage, ChapterTableIsEmptiedEvenWhenItsHeaderIsRefused) {
    writeTable(R"({"table": "chapter", "rows": [{"id": 0}, {"id": 1}]})");
    ASSERT_TRUE(ChapterData::loadChapters("dat/chapter.dat"));
    ASSERT_EQ(ChapterData::getChapters().size(), 2u);
    writeTable(R"({"table": "chapter", "state": 1, "rows": [{"id": 0}]})");
    EXPECT_FALSE(ChapterData::loadChapters("dat/chapter.dat"));
    EXPECT_TRUE(ChapterData::getChapters().empty());
    EXPECT_EQ(ChapterData::getChapter(0), nullptr);
}

TEST_F(TableDamage, FileCutInsideARowFailsAndKeepsWhatTheTableHad) {
    loadGoodItems();
    std::string full =
        tableBytes(R"({"table": "item", "rows": [{"id": 5}, {"id": 6, "name": "丙", "icon": "x"}]})");
    // every cut inside the rows: at a field boundary, inside an integer, inside a string
    for (size_t cut = 13; cut < full.size(); ++cut) {
        writeRes("dat/item.dat", full.substr(0, cut));
        EXPECT_FALSE(ItemData::load("dat/item.dat")) << cut;
        expectGoodItemsKept();
    }
    writeRes("dat/item.dat", full);
    EXPECT_TRUE(ItemData::load("dat/item.dat"));
    EXPECT_EQ(ItemData::getDatas().size(), 2u);
    EXPECT_EQ(ItemData::getDatas()[1]->m_name, "丙");
}

TEST_F(TableDamage, CountsBeyondTheFileFailWithoutReserving) {
    loadGoodItems();
    // a header count of four thousand million rows over a few bytes
    writeTable(R"({"table": "item", "count": 4000000000, "rows": [{"id": 1}]})");
    EXPECT_FALSE(ItemData::load("dat/item.dat"));
    expectGoodItemsKept();
    // an effect count that the remaining bytes cannot hold
    writeTable(R"({"table": "skill", "rows": [{"id": 1, "effects": [{"type": 3}]}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    writeTable(R"({"table": "skill", "rows": [{"id": 1, "effects": {"count": 3000000000, "items": []}}]})");
    EXPECT_FALSE(CSkill::loadSkills("dat/skill.dat"));
    ASSERT_EQ(CSkill::getDatas().size(), 1u);
    EXPECT_EQ(CSkill::getDatas()[0]->m_effects.at(0)->m_type, 3u);
    // nested lists of a chapter
    writeTable(R"({"table": "chapter", "rows": [{"id": 1, "normal": [{"id": 3,
        "battles": [{"id": 1, "enemies": {"count": 2000000000, "items": [1, 2]}}]}]}]})");
    EXPECT_FALSE(ChapterData::loadChapters("dat/chapter.dat"));
    EXPECT_TRUE(ChapterData::getChapters().empty());
    // a count one too high by a single row fails as well
    writeTable(R"({"table": "help", "count": 2, "rows": [{"id": 1, "key": 1}]})");
    EXPECT_FALSE(HelperInfo::load("dat/help.dat"));
}

TEST_F(TableDamage, StringsReadUpToTheirFirstNul) {
    writeTable(
        R"({"table": "item", "rows": [{"id": 1, "name": "ab\u0000cd", "desc": "\u0000x", "icon": "i"}]})");
    ASSERT_TRUE(ItemData::load("dat/item.dat"));
    EXPECT_EQ(ItemData::getDatas()[0]->m_name, "ab");
    EXPECT_EQ(ItemData::getDatas()[0]->m_desc, "");
    EXPECT_EQ(ItemData::getDatas()[0]->m_icon, "i");  // later fields stay in step
}

TEST_F(TableDamage, EmptyTableReadsAsEmptyAndSucceeds) {
    loadGoodItems();
    writeTable(R"({"table": "item", "rows": []})");
    EXPECT_TRUE(ItemData::load("dat/item.dat"));
    EXPECT_TRUE(ItemData::getDatas().empty());
    writeTable(R"({"table": "function_open", "rows": [{"viewId": 2}]})");
    ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
}

TEST_F(TableDamage, TrailingBytesAfterTheRowsAreIgnored) {
    writeRes("dat/item.dat", tableBytes(kItems) + "garbage");
    EXPECT_TRUE(ItemData::load("dat/item.dat"));
    EXPECT_EQ(ItemData::getDatas().size(), 2u);
}

}  // namespace
}  // namespace datatest

namespace datatest {
namespace {

// The reader over a stream (used when a file cannot tell its size) keeps the same rules.
TEST(TableReaderStream, CutValuesFailAndStringsStopAtNul) {
    const std::string bytes(
        "\x07\x00\x00\x00\x05\x00"
        "ab\0cd"
        "\x03\x00"
        "xy",
        15);
    tw::ROByteArrayStream in(bytes.data(), static_cast<int>(bytes.size()));
    TableReader r(&in);
    EXPECT_EQ(r.u32(), 7u);
    EXPECT_EQ(r.str(), "ab");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.str(), "");  // says 3 bytes, 2 remain
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0u);  // nothing more is read once failed

    tw::ROByteArrayStream in2(bytes.data(), static_cast<int>(bytes.size()));
    TableReader r2(&in2);
    EXPECT_EQ(r2.count(1000, 4), 0u);  // more than the bytes can hold
    EXPECT_FALSE(r2.ok());
}

// A run of fields read at once, from memory or from a stream, cut anywhere: the fields before the
// cut keep their values, the rest read 0, and only the whole run leaves the reader good and standing
// on the next field.
TEST(TableReaderRuns, CutRunsReadLikeFieldByField) {
    std::string bytes;
    for (uint32_t v : {0x04030201u, 0xFFFFFFFFu, 7u, 0x80000000u, 42u, 0x0A0B0C0Du})
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>(v >> (8 * b)));
    const int32_t whole[5] = {0x04030201, -1, 7, INT32_MIN, 42};
    for (bool fromStream : {false, true}) {
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(fromStream ? "stream" : "memory") + " cut " + std::to_string(cut));
            tw::ROByteArrayStream in(bytes.data(), static_cast<int>(cut));
            TableReader r = fromStream ? TableReader(&in) : TableReader(bytes.data(), cut);
            int32_t run[5];
            r.u32s(run);
            for (size_t i = 0; i < 5; ++i) EXPECT_EQ(run[i], 4 * (i + 1) <= cut ? whole[i] : 0) << i;
            EXPECT_EQ(r.ok(), cut >= 20);
            EXPECT_EQ(r.u32(), cut == bytes.size() ? 0x0A0B0C0Du : 0u);
            EXPECT_EQ(r.ok(), cut == bytes.size());
        }
    }
}

}  // namespace
}  // namespace datatest
