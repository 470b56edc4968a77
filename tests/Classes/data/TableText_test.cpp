// Row texts live in the block of the load that read them: copies taken out of a row outlive
// reloads (the sanitizer build sees a use after free, its leak check a hold never let go), edits
// at run time get room of their own, and a text cut in place ends where it was cut.
#include "Classes/data/TableText.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/TableReader.h"
#include "Classes/data/ViewOpenData.h"
#include "framework/io/ROByteArrayStream.h"
#include "tests/Classes/data/DataFixture.h"

namespace datatest {
namespace {

class RowTexts : public DataTest {};

TEST_F(RowTexts, CopiesOutOfARowOutliveReloadsAndRunTimeEditsStandAlone) {
    writeTable(R"({"table": "skill", "rows": [
        {"id": 1, "name": "第一个很长的技能名字", "descTemplate": "造成%d点伤害的很长说明"},
        {"id": 2, "name": "短"}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    CSkill* first = CSkill::getSkill(1);
    ASSERT_NE(first, nullptr);

    TableText copied(first->m_name);
    TableText assigned;
    assigned = first->m_descTemplate;
    TableText moved(std::move(CSkill::getSkill(2)->m_name));
    std::vector<TableText> listed{first->m_name, first->m_descTemplate};
    listed.push_back(std::move(listed[0]));  // a held text moves its hold along
    const std::string plain = first->m_name;
    tw::Ref<CSkill> own(new CSkill());  // a row built at run time, outside any load
    own->m_name = first->m_name;
    own->m_text = "运行时";
    own->m_text += "写的说明文字";
    CSkill* edited = CSkill::getSkill(1);
    edited->m_descTemplate = "改过的说明";
    edited->m_descTemplate += "，再加一段";
    TableText afterEdit(edited->m_descTemplate);

    for (int round = 0; round < 3; ++round) {  // the first load's rows are gone after the first
        writeTable(R"({"table": "skill", "rows": [{"id": 9, "name": "另一个同样很长的技能名字"}]})");
        ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    }
    ASSERT_EQ(CSkill::getSkill(1), nullptr);

    EXPECT_EQ(copied, "第一个很长的技能名字");
    EXPECT_STREQ(copied.c_str(), "第一个很长的技能名字");
    EXPECT_EQ(assigned, "造成%d点伤害的很长说明");
    EXPECT_EQ(moved, "短");
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1], "造成%d点伤害的很长说明");
    EXPECT_EQ(listed[2], "第一个很长的技能名字");
    EXPECT_EQ(plain, "第一个很长的技能名字");
    EXPECT_EQ(own->m_name, copied);
    EXPECT_EQ(own->m_text, "运行时写的说明文字");
    EXPECT_EQ(afterEdit, "改过的说明，再加一段");
    EXPECT_EQ(CSkill::getSkill(9)->m_name, "另一个同样很长的技能名字");

    // rows kept by value (not in a load's block) hold their texts themselves
    writeTable(
        R"({"table": "function_open", "rows": [{"viewId": 7, "lockedMsg": "等级不够的时候显示的提示"}]})");
    ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
    const ViewOpenData kept = ViewOpenData::getData(7);
    writeTable(R"({"table": "function_open", "rows": []})");
    ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
    EXPECT_EQ(kept.m_lockedMsg, "等级不够的时候显示的提示");
    EXPECT_EQ(ViewOpenData::getData(7).m_lockedMsg, "");
}

// An object copying a row's texts through one hold: the copies read the same after the row's load
// is gone, a text of another block or one of its own is held as a plain copy, and copies taken out
// of the object hold the block themselves once the object is gone.
TEST_F(RowTexts, CopiesLeaningOnOneHoldOutliveTheRowAndTheHolder) {
    writeTable(R"({"table": "skill", "rows": [
        {"id": 1, "name": "第一个很长的技能名字", "descTemplate": "造成%d点伤害的很长说明"},
        {"id": 2, "name": "另一行的名字"}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    tw::Ref<CSkill> first(CSkill::getSkill(1));  // its load lives on through the second one
    ASSERT_NE(first.Get(), nullptr);
    const TableText ownBlock("运行时写的说明文字");
    writeTable(R"({"table": "skill", "rows": [{"id": 3, "name": "第二次读的很长的技能名字"}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    TableText otherLoad(CSkill::getSkill(3)->m_name);

    tw::Ref<CCharacterDataBase> holder(new CCharacterDataBase());
    TextHold& hold = holder->m_textHold;
    hold.copy(holder->m_name, first->m_name);
    hold.copy(holder->m_desc, first->m_descTemplate);
    hold.copy(holder->m_desc2, TableText());
    hold.copy(holder->m_desc3, ownBlock);
    hold.copy(holder->m_image, otherLoad);
    hold.copy(holder->m_texts[0], holder->m_name);  // a text of the object itself
    holder->m_texts[1] = "旧的";
    hold.copy(holder->m_texts[1], first->m_name);  // over a text holding a block of its own
    hold.copy(holder->m_texts[1], holder->m_texts[1]);

    for (int round = 0; round < 3; ++round) {  // the rows read above are gone after the first
        writeTable(R"({"table": "skill", "rows": [{"id": 9, "name": "再一次读的技能名字"}]})");
        ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    }
    first = nullptr;
    otherLoad.clear();

    struct Case {
        const TableText& text;
        const char* reads;
    } const cases[] = {
        {holder->m_name, "第一个很长的技能名字"},     {holder->m_desc, "造成%d点伤害的很长说明"},
        {holder->m_desc2, ""},                        {holder->m_desc3, "运行时写的说明文字"},
        {holder->m_image, "第二次读的很长的技能名字"}, {holder->m_texts[0], "第一个很长的技能名字"},
        {holder->m_texts[1], "第一个很长的技能名字"},
    };
    std::vector<TableText> takenOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        EXPECT_EQ(c.text, c.reads);
        EXPECT_STREQ(c.text.c_str(), c.reads);
        takenOut.push_back(c.text);
    }
    const CCharacterDataBase copied(*holder);  // a copy's texts hold their blocks themselves
    holder = nullptr;
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(takenOut[i], cases[i].reads);
    EXPECT_EQ(copied.m_name, "第一个很长的技能名字");
    EXPECT_EQ(copied.m_image, "第二次读的很长的技能名字");
}

// The description column "first;second" is cut at its first ';' in the load's own copy: the first
// part ends there for callers that read it as a C string too.
TEST_F(RowTexts, ADescriptionCutInPlaceEndsAtTheCut) {
    struct Case {
        const char* column;
        const char* first;
        const char* rest;
    } const cases[] = {
        {"前;后;尾", "前", "后;尾"},  {"前;", "前", ""}, {";后", "", "后"},
        {"只有一段", "只有一段", ""}, {";", "", ""},     {"", "", ""},
    };
    std::string rows;
    for (size_t i = 0; i < std::size(cases); ++i)
        rows += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i + 1) + R"(, "desc": ")" +
                cases[i].column + R"("})";
    writeTable(R"({"table": "char", "rows": [)" + rows + "]}");
    ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].column);
        const CCharacterDataBase* h = CCharacterDataBase::getCharacterBase(static_cast<int>(i + 1));
        ASSERT_NE(h, nullptr);
        EXPECT_STREQ(h->m_desc.c_str(), cases[i].first);
        EXPECT_EQ(h->m_desc.size(), std::string(cases[i].first).size());
        EXPECT_STREQ(h->m_desc2.c_str(), cases[i].rest);
        EXPECT_EQ(h->m_desc2.size(), std::string(cases[i].rest).size());
    }
}

// A text answers what the std::string holding the same bytes answers.
TEST(TableTextReads, AnswerLikeTheStringWithTheSameBytes) {
    const std::vector<std::string> texts = {"", "a", "林风", "attack-1", "第一个很长的技能名字;后"};
    for (const std::string& a : texts) {
        SCOPED_TRACE(a);
        const TableText t(a);
        EXPECT_EQ(t.size(), a.size());
        EXPECT_EQ(t.empty(), a.empty());
        EXPECT_EQ(std::string(t.c_str()), a);
        EXPECT_EQ(t.find(';'), a.find(';'));
        EXPECT_EQ(t.substr(t.size() / 2), a.substr(a.size() / 2));
        EXPECT_EQ(t + "!", a + "!");
        EXPECT_EQ("<" + t, "<" + a);
        std::ostringstream out;
        out << t;
        EXPECT_EQ(out.str(), a);
        for (const std::string& b : texts) {
            EXPECT_EQ(t == b, a == b);
            EXPECT_EQ(b != t, b != a);
            EXPECT_EQ(t == TableText(b), a == b);
            EXPECT_EQ(t < TableText(b), a < b);
            EXPECT_EQ(t == b.c_str(), a == b);
        }
    }
}

// Outside a load (no block open) and from a stream, a text read gets room of its own.
TEST(TableTextReads, ReadOutsideALoadAndFromAStream) {
    const std::string bytes(
        "\x05\x00"
        "ab\0cd"
        "\x03\x00"
        "xy",
        11);
    tw::ROByteArrayStream in(bytes.data(), static_cast<int>(bytes.size()));
    TableReader fromStream(&in);
    TableReader fromMemory(bytes.data(), bytes.size());
    for (TableReader* r : {&fromStream, &fromMemory}) {
        TableText t("before");
        r->str(t);
        EXPECT_EQ(t, "ab");
        EXPECT_TRUE(r->ok());
        r->str(t);  // says 3 bytes, 2 remain
        EXPECT_EQ(t, "");
        EXPECT_FALSE(r->ok());
    }
}

}  // namespace
}  // namespace datatest
