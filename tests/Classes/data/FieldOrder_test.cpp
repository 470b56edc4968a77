// Each table's field order: a row with a distinct value in every field, written by the table
// writer from its schema and read back by the record class. A swap on either side shows.
#include <string>

#include "Classes/data/ActionCardUnlock.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CDestinyCardGroup.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRewardGroup.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/ChanceCardData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/EquipUpgradeData.h"
#include "Classes/data/Formation.h"
#include "Classes/data/HelperInfo.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/NewhandGuideData.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/PveEvent.h"
#include "Classes/data/RelationShip.h"
#include "Classes/data/SkillUpdateData.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/data/VipPrivilege.h"
#include "tests/Classes/data/DataFixture.h"

namespace datatest {
namespace {

// Writes one generated row to a table file and hands back the expected values. Each test then
// calls the real loader and compares member by member, so a field read out of turn shows up as a
// neighbour's value.
class FieldOrder : public DataTest {
  protected:
    // Each call builds a new row and writes it as the only row of its table, which is why the
    // tests look at entry 0. The writer picks the file name, and the tests load the same table as
    // "dat/<table>.dat".
    DistinctRow load(const std::string& table, int items = 2) {
        DistinctRow row = distinctRow(table, items);
        // The table name selects the schema both here and in distinctRow(), so the JSON and the
        // expected values follow the same field list.
        writeTable("{\"table\": \"" + table + "\", \"rows\": [" + row.json + "]}");
        return row;
    }
    // Builds the path under which Gen stored an array item: idx("baseAttrs", 3) gives
    // "baseAttrs[3]".
    static std::string idx(const std::string& k, int i) { return k + "[" + std::to_string(i) + "]"; }
};

// Checks four item-like tables in turn. `r` is replaced at each load, so the comparisons of one
// table must be finished before the next one is loaded.
TEST_F(FieldOrder, EquipmentAndItems) {
    DistinctRow r = load("equip");
    ASSERT_TRUE(CEquipItemData::load("dat/equip.dat"));
    // A borrowed pointer: the table keeps the record, so it is used only while that table stays
    // loaded.
    CEquipItemData* e = CEquipItemData::getDatas().at(0).Get();
    EXPECT_EQ(e->m_id, r.u("id"));
    EXPECT_EQ(e->m_name, r.str("name"));
    EXPECT_EQ(e->m_sellPrice, r.u("sellPrice"));
    EXPECT_EQ(e->m_desc, r.str("desc"));
    EXPECT_EQ(e->m_u16Value, r.u("u16Value"));
    EXPECT_EQ(e->m_u32Value, r.u("u32Value"));
    EXPECT_EQ(e->m_quality, r.u("quality"));
    EXPECT_EQ(e->m_extraValue, r.u("extraValue"));
    // All thirteen slots are compared, so a block that is shifted by one place or ends too early
    // shows here or in the fields after it.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(e->m_baseAttrs[i], r.u(idx("baseAttrs", i)));
    EXPECT_EQ(e->m_needLevel, r.u("needLevel"));
    // The growth block lies apart from the base block and has the same length. Its values differ,
    // so reading the two in the wrong order is caught.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(e->m_growAttrs[i], r.u(idx("growAttrs", i)));
    EXPECT_EQ(e->m_icon, r.str("icon"));
    EXPECT_EQ(e->m_expValue, r.u("expValue"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e->m_sources[i], r.u(idx("sources", i)));
    EXPECT_EQ(e->m_spare, r.u("spare"));
    EXPECT_EQ(e->m_godSkillId, r.u("godSkillId"));

    r = load("equipfrag");
    ASSERT_TRUE(CEquipFragmentData::load("dat/equipfrag.dat"));
    CEquipFragmentData* f = CEquipFragmentData::getDatas().at(0).Get();
    EXPECT_EQ(f->m_id, r.u("id"));
    EXPECT_EQ(f->m_name, r.str("name"));
    EXPECT_EQ(f->m_sellPrice, r.u("sellPrice"));
    EXPECT_EQ(f->m_desc, r.str("desc"));
    EXPECT_EQ(f->m_u16Value, r.u("u16Value"));
    EXPECT_EQ(f->m_u32Value, r.u("u32Value"));
    EXPECT_EQ(f->m_equipId, r.u("equipId"));
    EXPECT_EQ(f->m_needCount, r.u("needCount"));
    EXPECT_EQ(f->m_extraValue, r.u("extraValue"));
    EXPECT_EQ(f->m_expValue, r.u("expValue"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->m_sources[i], r.u(idx("sources", i)));
    // The fragment record has a quality member, but the loader is expected to leave it at 0.
    EXPECT_EQ(f->m_quality, 0u);

    r = load("item");
    ASSERT_TRUE(ItemData::load("dat/item.dat"));
    ItemData* it = ItemData::getDatas().at(0).Get();
    EXPECT_EQ(it->m_id, r.u("id"));
    EXPECT_EQ(it->m_name, r.str("name"));
    EXPECT_EQ(it->m_sellPrice, r.u("sellPrice"));
    EXPECT_EQ(it->m_desc, r.str("desc"));
    EXPECT_EQ(it->m_u16Value, r.u("u16Value"));
    EXPECT_EQ(it->m_u32Value, r.u("u32Value"));
    EXPECT_EQ(it->m_quality, r.u("quality"));
    EXPECT_EQ(it->m_subType, r.u("subType"));
    EXPECT_EQ(it->m_expValue, r.u("expValue"));
    EXPECT_EQ(it->m_icon, r.str("icon"));

    r = load("equip_grade");
    ASSERT_TRUE(EquipUpgradeData::load("dat/equip_grade.dat"));
    EquipUpgradeData* g = EquipUpgradeData::getDatas().at(0).Get();
    EXPECT_EQ(g->m_gradeId, r.u("gradeId"));
    EXPECT_EQ(g->m_name, r.str("name"));
    // A grade gathers its values in vectors. The table has one row, so exactly one exp and one
    // cost are expected. The cast is needed because u() returns 64 bits and a braced list does not
    // allow narrowing.
    EXPECT_EQ(g->m_exps, RowVector<unsigned>{static_cast<unsigned>(r.u("exp"))});
    // The highest level is one more than the level in the row: a row with level 5 gives 6.
    EXPECT_EQ(g->m_maxLevel, r.u("level") + 1);
    EXPECT_EQ(g->m_costs, RowVector<unsigned>{static_cast<unsigned>(r.u("cost"))});
}

// Compares the part that chapter sections and trial sections share. `p` is the path in front of
// the section's fields, such as "normal[1].", or empty when the section is the row itself. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void expectSectionHead(const CChapterSection& s, const DistinctRow& r, const std::string& p) {
    EXPECT_EQ(s.m_id, r.u(p + "id"));
    EXPECT_EQ(s.m_needLevel, r.u(p + "needLevel"));
    EXPECT_EQ(s.m_name, r.str(p + "name"));
    EXPECT_EQ(s.m_info, r.str(p + "info"));
    EXPECT_EQ(s.m_text3, r.str(p + "text3"));
    EXPECT_EQ(s.m_text4, r.str(p + "text4"));
    EXPECT_EQ(s.m_kind, r.u(p + "kind"));
    EXPECT_EQ(s.m_energy, r.u(p + "energy"));
    EXPECT_EQ(s.m_text5, r.str(p + "text5"));
    EXPECT_EQ(s.m_rewardId, r.u(p + "rewardId"));
    EXPECT_EQ(s.m_cardGroupId, r.u(p + "cardGroupId"));
    EXPECT_EQ(s.m_b, r.u(p + "b"));
    EXPECT_EQ(s.m_c, r.u(p + "c"));
    EXPECT_EQ(s.m_d, r.u(p + "d"));
    // Both the stored count and the list length are checked. The fatal form matters, because the
    // loop below indexes two battles.
    ASSERT_EQ(s.m_battleCount, 2u);
    ASSERT_EQ(s.m_battles.size(), 2u);
    for (int b = 0; b < 2; ++b) {
        const CBattle& w = *s.m_battles[b];
        // The paths grow by nesting: with p = "normal[1]." the first battle's fields are found
        // under "normal[1].battles[0].".
        std::string q = p + "battles[" + std::to_string(b) + "].";
        EXPECT_EQ(w.m_id, r.u(q + "id"));
        EXPECT_EQ(w.m_name, r.str(q + "name"));
        EXPECT_EQ(w.m_a, r.u(q + "a"));
        EXPECT_EQ(w.m_text2, r.str(q + "text2"));
        EXPECT_EQ(w.m_text3, r.str(q + "text3"));
        // cardCount is a plain number from the row and has nothing to do with how many enemies
        // were generated.
        EXPECT_EQ(w.m_cardCount, r.u(q + "cardCount"));
        EXPECT_EQ(w.m_enemies[0], r.u(q + "enemies[0]"));
        EXPECT_EQ(w.m_enemies[1], r.u(q + "enemies[1]"));
        // The generated list has two enemies, so the slot after them must stay 0 and not pick up
        // the next value in the file.
        EXPECT_EQ(w.m_enemies[2], 0u);
    }
}

// Checks the campaign tables, from chapters with their nested sections and battles down to flat
// unlock rows. Tables with a getter by key are looked up with the generated key, which tests the
// key field along with the others.
TEST_F(FieldOrder, CampaignTables) {
    DistinctRow r = load("chapter");
    ASSERT_TRUE(ChapterData::loadChapters("dat/chapter.dat"));
    ChapterData* c = ChapterData::getChapters().at(0).Get();
    EXPECT_EQ(c->m_id, r.u("id"));
    EXPECT_EQ(c->m_name, r.str("name"));
    EXPECT_EQ(c->m_text2, r.str("text2"));
    EXPECT_EQ(c->m_a, r.u("a"));
    EXPECT_EQ(c->m_text3, r.str("text3"));
    EXPECT_EQ(c->m_sectionCount, 2u);
    // The two groups are neighbours of equal length, so only their different values tell them
    // apart.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->m_group1[i], r.u(idx("group1", i)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->m_group2[i], r.u(idx("group2", i)));
    // The order here has to match m_sections: 0 is normal, 1 is elite and 2 is guild. Changing one
    // without the other would compare the wrong lists.
    const char* lists[] = {"normal", "elite", "guild"};
    for (int l = 0; l < 3; ++l) {
        // Fatal, since the inner loop takes two sections from the list.
        ASSERT_EQ(c->m_sections[l].size(), 2u);
        for (int j = 0; j < 2; ++j) {
            std::string p = std::string(lists[l]) + "[" + std::to_string(j) + "].";
            const CChapterSection& s = *c->m_sections[l][j];
            expectSectionHead(s, r, p);
            // The index is the section's place in its own list, so it starts again at 0 for elite
            // and guild. Neither it nor the chapter id below is compared with a section field of
            // the row: the id comes from the enclosing chapter.
            EXPECT_EQ(s.m_index, static_cast<unsigned>(j));
            EXPECT_EQ(s.m_chapterId, c->m_id);
            // The whole vector is compared, so an additional id would fail as well as a wrong one.
            EXPECT_EQ(s.m_passIds, (RowVector<unsigned>{static_cast<unsigned>(r.u(p + "passIds[0]")),
                                                        static_cast<unsigned>(r.u(p + "passIds[1]"))}));
            // Sections from all three lists carry the mark 3, while the trial sections below carry
            // 5.
            EXPECT_EQ(s.m_sourceMark, 3u);
        }
    }

    r = load("trial");
    ASSERT_TRUE(ChapterData::loadTrialSection("dat/trial.dat"));
    const CChapterSection& t = *ChapterData::getTrialSections().at(0);
    // A trial row is itself a section, so its paths have no prefix.
    expectSectionHead(t, r, "");
    // Unlike a chapter section's index, this one is read from the table and is not the position in
    // the list.
    EXPECT_EQ(t.m_index, r.u("index"));
    EXPECT_EQ(t.m_sourceMark, 5u);
    // The icon is expected to stay empty after the load; no value from the row is assigned to it.
    EXPECT_TRUE(t.m_icon.empty());

    r = load("reward");
    ASSERT_TRUE(CRewardGroup::loadRewardGroups("dat/reward.dat"));
    CRewardGroup* g = CRewardGroup::getDatas().at(0).Get();
    EXPECT_EQ(g->m_id, r.u("id"));
    // The group's name stays empty, because only the id and the rewards are taken from the row.
    EXPECT_EQ(g->m_name, "");
    // Checked before the loop, which follows a pointer for each of the two rewards.
    ASSERT_EQ(g->m_rewards.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        std::string p = "rewards[" + std::to_string(i) + "].";
        EXPECT_EQ(g->m_rewards[i]->m_kind, r.u(p + "kind"));
        EXPECT_EQ(g->m_rewards[i]->m_id, r.u(p + "id"));
        EXPECT_EQ(g->m_rewards[i]->m_count, r.u(p + "count"));
        EXPECT_EQ(g->m_rewards[i]->m_value, r.u(p + "value"));
    }

    r = load("pass_condition");
    ASSERT_TRUE(ChapterData::loadPassConditionsInfo("dat/pass_condition.dat"));
    // The format is found through the row's own type, so a type stored wrongly would miss the
    // entry.
    EXPECT_EQ(ChapterData::getPassInfo(static_cast<unsigned>(r.u("type")))->m_format, r.str("format"));
    r = load("chapter_section_pass");
    ASSERT_TRUE(ChapterData::loadPassConditionsData("dat/chapter_section_pass.dat"));
    // Found by id, not by type. This row has values of its own, and its type is compared as a
    // plain number without being matched to the condition loaded just before.
    SectionPass* sp = ChapterData::getPassData(static_cast<unsigned>(r.u("id")));
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->m_type, r.u("type"));
    EXPECT_EQ(sp->m_param1, r.u("param1"));
    EXPECT_EQ(sp->m_param2, r.u("param2"));

    r = load("destiny_card_unlock");
    ASSERT_TRUE(ActionCardUnlock::load("dat/destiny_card_unlock.dat"));
    // The three numbers of this small row all differ, so swapping chapter and section would be
    // noticed.
    EXPECT_EQ(ActionCardUnlock::getDatas().at(0)->m_chapter, r.u("chapter"));
    EXPECT_EQ(ActionCardUnlock::getDatas().at(0)->m_section, r.u("section"));
    EXPECT_EQ(ActionCardUnlock::getDatas().at(0)->m_cardId, r.u("cardId"));

    r = load("section_char_info");
    ASSERT_TRUE(PveEvent::load("dat/section_char_info.dat"));
    PveEvent* pe = PveEvent::getData(static_cast<unsigned>(r.u("sectionId")));
    ASSERT_NE(pe, nullptr);
    ASSERT_EQ(pe->m_chars.size(), 2u);
    // The second character is the telling one: it begins where the first one ends, so a wrong
    // element size would spoil its values even if the first were read correctly.
    EXPECT_EQ(pe->m_chars[1].m_heroId, r.u("chars[1].heroId"));
    EXPECT_EQ(pe->m_chars[1].m_level, r.u("chars[1].level"));
    EXPECT_EQ(pe->m_chars[1].m_grade, r.u("chars[1].grade"));
    EXPECT_EQ(pe->m_chars[1].m_star, r.u("chars[1].star"));
}

// Checks the tables for levels, stars, skills, privileges, guides and formations. Most are flat
// rows, so the order of the fields is nearly all that can go wrong, apart from one wide number and
// one text that becomes a list.
TEST_F(FieldOrder, ProgressionTables) {
    DistinctRow r = load("plevel");
    ASSERT_TRUE(PlayerLevelData::load("dat/plevel.dat"));
    PlayerLevelData* pl = PlayerLevelData::getDatas().at(0).Get();
    EXPECT_EQ(pl->m_level, r.u("level"));
    EXPECT_EQ(pl->m_exp, r.u("exp"));
    // The generator sets bit 40 in 64-bit fields, so this shows that the schema writes exp with
    // its full width and the loader keeps the upper half. The equality above would also hold for a
    // field declared too narrow on both sides.
    EXPECT_GE(pl->m_exp, 1ull << 32);
    EXPECT_EQ(pl->m_heroLevelCap, r.u("heroLevelCap"));
    EXPECT_EQ(pl->m_energyGain, r.u("energyGain"));
    EXPECT_EQ(pl->m_energyMax, r.u("energyMax"));

    r = load("star");
    ASSERT_TRUE(CharacterStarData::load("dat/star.dat"));
    CharacterStarData* st = CharacterStarData::getDatas().at(0).Get();
    EXPECT_EQ(st->m_star, r.u("star"));
    EXPECT_EQ(st->m_growth, r.u("growth"));
    EXPECT_EQ(st->m_fragments, r.u("fragments"));
    EXPECT_EQ(st->m_cost, r.u("cost"));

    r = load("skill_update");
    ASSERT_TRUE(SkillUpdateData::load("dat/skill_update.dat"));
    SkillUpdateData* su = SkillUpdateData::getDatas().at(0).Get();
    EXPECT_EQ(su->m_level, r.u("level"));
    for (int k = 0; k < 4; ++k) {
        // The four values and costs are separate fields named value0 to value3 and cost0 to cost3,
        // so the key is built without brackets. idx() would give "value[0]", which is not in the
        // row.
        EXPECT_EQ(su->m_values[k], r.u("value" + std::to_string(k)));
        EXPECT_EQ(su->m_costs[k], r.u("cost" + std::to_string(k)));
    }

    r = load("vip");
    ASSERT_TRUE(VipPrivilege::load("dat/vip.dat"));
    VipPrivilege* v = VipPrivilege::getDatas().at(0).Get();
    EXPECT_EQ(v->m_level, r.u("level"));
    EXPECT_EQ(v->m_recharge, r.u("recharge"));
    // Ten slots are read before the description, so a wrong array length would also damage the
    // text that follows.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(v->m_privileges[i], r.u(idx("privileges", i)));
    EXPECT_EQ(v->m_desc, r.str("desc"));

    r = load("function_open");
    ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
    // Held by value, unlike the records of the other tables here, so there is no pointer to test
    // for null.
    ViewOpenData vo = ViewOpenData::getData(static_cast<unsigned>(r.u("viewId")));
    EXPECT_EQ(vo.m_openLevel, r.u("openLevel"));
    EXPECT_EQ(vo.m_openVipLevel, r.u("openVipLevel"));
    EXPECT_EQ(vo.m_lockedMsg, r.str("lockedMsg"));
    EXPECT_EQ(vo.m_text2, r.str("text2"));

    r = load("rookie");
    ASSERT_TRUE(NewhandGuideData::load("dat/rookie.dat"));
    NewhandGuideData* gd = NewhandGuideData::getDatas().at(0).Get();
    EXPECT_EQ(gd->m_id, r.u("id"));
    // The loader turns the steps text into a list. A generated text is a single word such as "t2",
    // so the list has exactly one entry.
    EXPECT_EQ(gd->m_steps, std::vector<std::string>{r.str("steps")});

    r = load("help");
    ASSERT_TRUE(HelperInfo::load("dat/help.dat"));
    HelperInfo* h = HelperInfo::getDatas().at(0).Get();
    EXPECT_EQ(h->m_id, r.u("id"));
    // The id and the key are both numbers next to each other in meaning, so only their different
    // values reveal a swap.
    EXPECT_EQ(h->m_key, r.u("key"));
    EXPECT_EQ(h->m_title, r.str("title"));
    EXPECT_EQ(h->m_text, r.str("text"));

    r = load("chance_card");
    ASSERT_TRUE(ChanceCardData::load("dat/chance_card.dat"));
    ChanceCardData* cc = ChanceCardData::getDatas().at(0).Get();
    EXPECT_EQ(cc->m_id, r.u("id"));
    EXPECT_EQ(cc->m_type, r.u("type"));
    EXPECT_EQ(cc->m_name, r.str("name"));
    EXPECT_EQ(cc->m_desc, r.str("desc"));
    EXPECT_EQ(cc->m_value, r.u("value"));

    r = load("formation");
    ASSERT_TRUE(Formation::load("dat/formation.dat"));
    Formation* fm = Formation::getDatas().at(0).Get();
    EXPECT_EQ(fm->m_level, r.u("level"));
    EXPECT_EQ(fm->m_currency, r.u("currency"));
    EXPECT_EQ(fm->m_cost, r.u("cost"));
    // Five bonuses are compared, and the slot count after them confirms that the array ended where
    // it should.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fm->m_bonus[i], r.u(idx("bonus", i)));
    EXPECT_EQ(fm->m_slotCount, r.u("slotCount"));

    r = load("formation_point");
    ASSERT_TRUE(Formation::loadPoints("dat/formation_point.dat"));
    // Points are found by position. The generated numbers start at 1, so 0 here is the first row
    // and not a value from it.
    ASSERT_NE(Formation::getPoint(0), nullptr);
    EXPECT_EQ(Formation::getPoint(0)->m_value, r.u("value"));
    EXPECT_EQ(Formation::getPoint(0)->m_needGrade, r.u("needGrade"));
}

// Checks the tables behind fighters: heroes, enemies, fragments, roles, skills, card groups and
// relations. These rows nest lists of structs, so several blocks look at the second element, whose
// place depends on the size of the first.
TEST_F(FieldOrder, FighterTables) {
    DistinctRow r = load("char");
    ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
    CCharacterDataBase* c = CCharacterDataBase::getAllRoles().at(0).Get();
    EXPECT_EQ(c->m_heroId, r.u("id"));
    EXPECT_EQ(c->m_name, r.str("name"));
    // The member is a signed byte while the map holds an unsigned value, so the expected side is
    // narrowed in the same way. A generated 200, for instance, would be compared as -56.
    EXPECT_EQ(c->m_role, static_cast<int8_t>(r.u("role")));
    EXPECT_EQ(c->m_attackKind, static_cast<int8_t>(r.u("attackKind")));
    EXPECT_EQ(c->m_defValue, r.u("defValue"));
    EXPECT_EQ(c->m_desc, r.str("desc"));
    // This second description is not filled from the row and must remain empty.
    EXPECT_EQ(c->m_desc2, "");
    // The record's own attributes start out as the growAttrs of the row; those of each grade are
    // kept apart and checked below.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c->m_attrs[i], static_cast<int>(r.u(idx("growAttrs", i))));
    EXPECT_EQ(c->m_startStar, r.u("startStar"));
    EXPECT_EQ(c->m_style, r.u("style"));
    EXPECT_EQ(c->m_jobClass, r.u("jobClass"));
    // Four skill ids come before the image text. One id too many or too few would make the text
    // unreadable as well.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->m_skillIds[i], r.u(idx("skills", i)));
    EXPECT_EQ(c->m_image, r.str("image"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->m_texts[i], r.str(idx("texts", i)));
    EXPECT_EQ(c->m_defByte, r.u("defByte"));
    // The stored count and the real number of grades must agree, and both are needed before the
    // loop follows the pointers.
    ASSERT_EQ(c->m_gradeCount, 2u);
    ASSERT_EQ(c->m_grades.size(), 2u);
    for (int g = 0; g < 2; ++g) {
        // Gives paths such as "grades[1].attrs[12]". Looking at both grades also shows that the
        // second begins right after the six equipment ids of the first.
        std::string p = "grades[" + std::to_string(g) + "].";
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(c->m_grades[g]->m_attrs[i], static_cast<int>(r.u(idx(p + "attrs", i))));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(c->m_grades[g]->m_equipIds[i], r.u(idx(p + "equips", i)));
    }
    // The relations come after the variable number of grades, so they are right only if every
    // grade was read in full.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->m_relationIds[i], r.u(idx("relations", i)));
    // A freshly loaded base record has star -1. The star a hero starts with is kept separately in
    // m_startStar.
    EXPECT_EQ(c->m_star, -1);

    r = load("enemy");
    ASSERT_TRUE(CCharacterDataBase::loadEnmeys("dat/enemy.dat"));
    // Enemies are found by their own id, while m_heroId is filled from the separate heroId field.
    // For heroes above, m_heroId is the row's id.
    CCharacterDataBase* e = CCharacterDataBase::getEnemyData(static_cast<int>(r.u("id")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_heroId, r.u("heroId"));
    EXPECT_EQ(e->m_level, r.u("level"));
    // The star is a signed member, so the expected value is cast to avoid comparing signed with
    // unsigned.
    EXPECT_EQ(e->m_star, static_cast<int>(r.u("star")));
    EXPECT_EQ(e->m_grade, r.u("grade"));
    for (int i = 0; i < 13; ++i) EXPECT_EQ(e->m_attrs[i], static_cast<int>(r.u(idx("attrs", i))));

    r = load("charfrag");
    ASSERT_TRUE(CCharacterFragmentData::load("dat/charfrag.dat"));
    CCharacterFragmentData* f = CCharacterFragmentData::getDatas().at(0).Get();
    EXPECT_EQ(f->m_id, r.u("id"));
    EXPECT_EQ(f->m_name, r.str("name"));
    EXPECT_EQ(f->m_sellPrice, r.u("sellPrice"));
    EXPECT_EQ(f->m_u16Value, r.u("u16Value"));
    EXPECT_EQ(f->m_u32Value, r.u("u32Value"));
    EXPECT_EQ(f->m_desc, r.str("desc"));
    EXPECT_EQ(f->m_heroId, r.u("heroId"));
    EXPECT_EQ(f->m_pieceCount, r.u("pieceCount"));
    EXPECT_EQ(f->m_extraValue, r.u("extraValue"));
    // The values are signed in the record, hence the cast. Being last in the comparison, they also
    // confirm the fields before them.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->m_values[i], static_cast<int>(r.u(idx("values", i))));

    r = load("role");
    ASSERT_TRUE(CRoleData::loadRoleData("dat/role.dat"));
    CRoleData* ro = CRoleData::getDatas().at(0).Get();
    EXPECT_EQ(ro->m_roleId, r.u("id"));
    ASSERT_EQ(ro->m_levels.size(), 2u);
    // Level 1 is the second entry. Its thirteen attributes come after the whole first level, so an
    // error in the size of a level would show here.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(ro->m_levels[1]->m_attrs[i], static_cast<int>(r.u(idx("levels[1].attrs", i))));
    EXPECT_EQ(ro->m_levels[1]->m_exp, r.u("levels[1].exp"));

    r = load("skill");
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    CSkill* s = CSkill::getDatas().at(0).Get();
    EXPECT_EQ(s->m_id, r.u("id"));
    EXPECT_EQ(s->m_name, r.str("name"));
    EXPECT_EQ(s->m_kind, r.u("kind"));
    EXPECT_EQ(s->m_targetType, r.u("targetType"));
    EXPECT_EQ(s->m_hurtChance, r.u("hurtChance"));
    EXPECT_EQ(s->m_value16, r.u("value"));
    // The links are a list of variable length in the middle of the row. The texts checked next are
    // right only if its length was read correctly.
    ASSERT_EQ(s->m_links.size(), 2u);
    EXPECT_EQ(s->m_links[0], static_cast<int>(r.u("links[0]")));
    EXPECT_EQ(s->m_links[1], static_cast<int>(r.u("links[1]")));
    EXPECT_EQ(s->m_image, r.str("image"));
    EXPECT_EQ(s->m_action, r.str("action"));
    EXPECT_EQ(s->m_effectArmature, r.str("effectArmature"));
    EXPECT_EQ(s->m_hitReaction, r.str("hitReaction"));
    EXPECT_EQ(s->m_hitEffect, r.str("hitEffect"));
    EXPECT_EQ(s->m_cardName, r.str("cardName"));
    EXPECT_EQ(s->m_descTemplate, r.str("descTemplate"));
    EXPECT_EQ(s->m_targetMarker, r.u("targetMarker"));
    EXPECT_EQ(s->m_text, r.str("text"));
    ASSERT_EQ(s->m_effectCount, 2u);
    // The list must hold two effects before the reference below is taken, as it follows the
    // pointer at index 1.
    ASSERT_EQ(s->m_effects.size(), 2u);
    const CSkillEffect& fx = *s->m_effects[1];
    EXPECT_EQ(fx.m_type, r.u("effects[1].type"));
    EXPECT_EQ(fx.m_trigger, r.u("effects[1].trigger"));
    // Chance, rounds, value and the two growths are signed in the record, so each expected value
    // is cast to int. The type, trigger and value kind are compared unsigned.
    EXPECT_EQ(fx.m_chance, static_cast<int>(r.u("effects[1].chance")));
    EXPECT_EQ(fx.m_rounds, static_cast<int>(r.u("effects[1].rounds")));
    EXPECT_EQ(fx.m_valueKind, r.u("effects[1].valueKind"));
    EXPECT_EQ(fx.m_value, static_cast<int>(r.u("effects[1].value")));
    EXPECT_EQ(fx.m_chanceGrowth, static_cast<int>(r.u("effects[1].chanceGrowth")));
    EXPECT_EQ(fx.m_valueGrowth, static_cast<int>(r.u("effects[1].valueGrowth")));

    r = load("destiny_card_group");
    ASSERT_TRUE(CDestinyCardGroup::loadDestinyCardBase("dat/destiny_card_group.dat"));
    CDestinyCardGroup* g = CDestinyCardGroup::getDatas().at(0).Get();
    EXPECT_EQ(g->m_groupId, r.u("id"));
    ASSERT_EQ(g->m_cards.size(), 2u);
    // The cards are held by value inside the group. As before, the second one is checked because
    // its place depends on the size of the first.
    EXPECT_EQ(g->m_cards[1].m_cardId, r.u("cards[1].cardId"));
    EXPECT_EQ(g->m_cards[1].m_first, r.u("cards[1].first"));
    EXPECT_EQ(g->m_cards[1].m_last, r.u("cards[1].last"));
    EXPECT_EQ(g->m_cards[1].m_weight, r.u("cards[1].weight"));

    r = load("relationship");
    ASSERT_TRUE(RelationShip::loadData("dat/relationship.dat"));
    RelationShip* rs = RelationShip::getDatas().at(0).Get();
    EXPECT_EQ(rs->m_id, r.u("id"));
    EXPECT_EQ(rs->m_kind, r.u("kind"));
    // Three parameters of the same kind lie side by side, so only their distinct values can show
    // one read in another's place.
    EXPECT_EQ(rs->m_param1, r.u("param1"));
    EXPECT_EQ(rs->m_param2, r.u("param2"));
    EXPECT_EQ(rs->m_param3, r.u("param3"));
    EXPECT_EQ(rs->m_skillId, r.u("skillId"));
}

}  // namespace
}  // namespace datatest
