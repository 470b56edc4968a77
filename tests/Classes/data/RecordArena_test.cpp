// Table records share a few blocks per load: a record kept past a reload stays whole (the sanitizer
// build sees any use after free), a failed load frees what it made, and records made outside a
// load are ordinary ones.
#include "Classes/data/RecordArena.h"

#include <string>
#include <thread>
#include <vector>

#include "Classes/data/CSkill.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/RowList.h"
#include "tests/Classes/data/DataFixture.h"

namespace datatest {
namespace {

class RecordBlocks : public DataTest {};

TEST_F(RecordBlocks, RecordsKeptPastReloadsStayWholeUntilTheirLastHolderGoes) {
    writeTable(R"({"table": "skill", "rows": [
        {"id": 1, "name": "第一个很长的技能名字", "effects": [{"type": 3, "value": 70}, {"type": 4}]},
        {"id": 2, "name": "b"}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    tw::Ref<CSkill> kept(CSkill::getSkill(1));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->m_effects.size(), 2u);
    tw::Ref<CSkillEffect> effect = kept->m_effects[0];

    // reloads of other rows, a damaged file, then an empty table: the kept rows are untouched
    for (int round = 0; round < 3; ++round) {
        writeTable(R"({"table": "skill", "rows": [{"id": 9, "name": "另一个同样很长的技能名字"}]})");
        ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
        ASSERT_EQ(CSkill::getSkill(1), nullptr);
    }
    std::string cut =
        tableBytes(R"({"table": "skill", "rows": [{"id": 5, "name": "被截断的长长的名字啊"}]})");
    writeRes("dat/skill.dat", cut.substr(0, cut.size() - 3));
    EXPECT_FALSE(CSkill::loadSkills("dat/skill.dat"));
    writeTable(R"({"table": "skill", "rows": []})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    EXPECT_TRUE(CSkill::getDatas().empty());

    EXPECT_EQ(kept->m_name, "第一个很长的技能名字");
    EXPECT_EQ(effect->m_type, 3u);
    EXPECT_EQ(effect->m_value, 70);
    EXPECT_EQ(kept->m_effects[1]->m_type, 4u);
    kept = nullptr;  // the effect still holds the first load's block
    EXPECT_EQ(effect->m_value, 70);
}

TEST_F(RecordBlocks, ManyRowsSpanSeveralBlocksAndOutsideALoadRecordsStandAlone) {
    std::string rows;
    for (int i = 1; i <= 600; ++i)
        rows += (i > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                R"(, "name": "名字名字名字名字)" + std::to_string(i) + R"("})";
    writeTable(R"({"table": "item", "rows": [)" + rows + "]}");
    ASSERT_TRUE(ItemData::load("dat/item.dat"));
    ASSERT_EQ(ItemData::getDatas().size(), 600u);
    EXPECT_EQ(ItemData::getData(600)->m_name, "名字名字名字名字600");

    // nested scopes place into their own arenas; a record outlives its scope
    tw::Ref<ItemData> outer, inner;
    {
        RecordArenaScope a;
        outer = newRecord<ItemData>();
        {
            RecordArenaScope b;
            std::vector<tw::Ref<ItemData>> many;
            for (int i = 0; i < 200; ++i) many.emplace_back(newRecord<ItemData>());
            inner = many.back();
        }
    }
    outer->m_name = "外";
    inner->m_name = "内";
    EXPECT_EQ(outer->m_name + inner->m_name, "外内");
    tw::Ref<ItemData> alone(newRecord<ItemData>());  // no scope: an ordinary record
    EXPECT_EQ(alone->GetRefCount(), 1);
}

// A row's lists lie in its load's blocks; a list moved out of its row keeps those blocks past the row
// and the reloads, a copy or a list made outside a load is an ordinary one.
TEST_F(RecordBlocks, RowListsLieInTheLoadsBlocksAndAListMovedOutKeepsThem) {
    writeTable(R"({"table": "skill", "rows": [
        {"id": 1, "name": "技能", "links": [7, 8], "effects": [{"type": 3, "value": 70}, {"type": 4}]}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    tw::Ref<CSkill> row(CSkill::getSkill(1));
    ASSERT_TRUE(row);
    ASSERT_NE(row->m_effects.get_allocator().arena(), nullptr);
    EXPECT_TRUE(row->m_effects.get_allocator().arena()->contains(row->m_effects.data()));
    EXPECT_TRUE(row->m_effects.get_allocator().arena()->contains(row->m_links.data()));

    RowList<CSkillEffect> copy = row->m_effects;
    EXPECT_EQ(copy.get_allocator().arena(), nullptr);
    RowList<CSkillEffect> moved = std::move(row->m_effects);
    RowVector<int> links;
    links = std::move(row->m_links);
    row = nullptr;
    for (int round = 0; round < 2; ++round) {
        writeTable(R"({"table": "skill", "rows": [{"id": 2, "effects": [{"type": 5}]}]})");
        ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    }
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->m_value, 70);
    EXPECT_EQ(copy[1]->m_type, 4u);
    EXPECT_EQ(links, (RowVector<int>{7, 8}));
    links.push_back(9);  // grows in the blocks it holds
    EXPECT_EQ(links.back(), 9);

    RowVector<int> plain{1, 2};
    EXPECT_EQ(plain.get_allocator().arena(), nullptr);
}

// Holds counted in batches reach their arena late, never early: a row let go while a batch counts
// another arena, rows kept past the batch and let go on another thread, and an outer load's row let
// go inside a nested one. The sanitizer build sees an arena freed early (use after free) or never
// (a leak).
TEST_F(RecordBlocks, HoldsCountedInBatchesFreeEachArenaOnceItsLastHolderGoes) {
    writeTable(R"({"table": "item", "rows": [{"id": 1, "name": "第一批的物品名字"}, {"id": 2}]})");
    ASSERT_TRUE(ItemData::load("dat/item.dat"));
    tw::Ref<ItemData> first(ItemData::getData(1));
    writeTable(R"({"table": "skill", "rows": [{"id": 3, "name": "技能名字", "effects": [{"type": 3}]}]})");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    tw::Ref<CSkill> skill(CSkill::getSkill(3));
    {
        RecordArena::CountBatch batch;
        writeTable(R"({"table": "item", "rows": [{"id": 7, "name": "第二批的物品名字"}]})");
        ASSERT_TRUE(ItemData::load("dat/item.dat"));  // the first rows but one go in the batch
        writeTable(R"({"table": "skill", "rows": []})");
        ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));  // the batch moves on to the skills' arena
        TableText copy = first->m_name;                    // a hold taken and let go in the batch
        EXPECT_EQ(copy, "第一批的物品名字");
    }
    EXPECT_EQ(first->m_name, "第一批的物品名字");
    EXPECT_EQ(skill->m_effects[0]->m_type, 3u);
    std::thread([&] {
        first = nullptr;  // the first load's arena goes on this thread
        skill = nullptr;
    }).join();
    EXPECT_EQ(ItemData::getData(7)->m_name, "第二批的物品名字");

    tw::Ref<ItemData> outer;
    {
        RecordArenaScope a;
        outer = newRecord<ItemData>();
        outer->m_name = "外";
        {
            RecordArenaScope b;
            tw::Ref<ItemData> inner(newRecord<ItemData>());
            outer = nullptr;  // the outer scope's row let go while the inner one counts its own
        }
        tw::Ref<ItemData> after(newRecord<ItemData>());  // the outer arena is still there
        after->m_name = "后";
        EXPECT_EQ(after->m_name, "后");
    }

    // a batch opened inside a load's scope before its first row: the rows count one by one
    {
        RecordArenaScope load;
        {
            RecordArena::CountBatch batch;
            outer = newRecord<ItemData>();
        }
        tw::Ref<ItemData> second(newRecord<ItemData>());
    }
    outer->m_name = "批内";
    EXPECT_EQ(outer->m_name, "批内");
}

}  // namespace
}  // namespace datatest
