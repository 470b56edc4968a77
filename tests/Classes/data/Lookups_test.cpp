// The look-ups the tables answer, on small fixtures.
#include <string>
#include <vector>

#include "Classes/data/ActionCardUnlock.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRewardGroup.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/EquipUpgradeData.h"
#include "Classes/data/Formation.h"
#include "Classes/data/HelperInfo.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/NewhandGuideData.h"
#include "Classes/data/ViewOpenData.h"
#include "tests/Classes/data/DataFixture.h"

namespace datatest {
namespace {

using tw::platform::host::LogCapture;

// Checks the look-ups by writing small JSON tables, loading them into the static store of their
// class and asking that store by id, key, position or level. Some answers join tables: a pass text
// goes from the pass row to the format for its type and then to character or skill names, so those
// tables are loaded as well. Misses differ by class: a null pointer, zero, -1, an empty text or a
// default record, and some also write a log line. Duplicates, gaps and out-of-range ids sit beside
// ordinary rows, so the expected value shows which row won.
class Lookups : public DataTest {};

// Neighbouring rows with the same gradeId are folded into one record. The ids here run 1, 1, 1, 2,
// 3, 3, 2, which makes four records.
TEST_F(Lookups, UpgradeGroupsAndTheirMaximumLevel) {
    writeTable(R"({"table": "equip_grade", "rows": [
        {"gradeId": 1, "name": "白", "exp": 100, "level": 1, "cost": 10},
        {"gradeId": 1, "exp": 200, "level": 2, "cost": 20},
        {"gradeId": 1, "exp": 0, "level": 3, "cost": 0},
        {"gradeId": 2, "name": "绿", "exp": 50, "level": 1, "cost": 5},
        {"gradeId": 3, "exp": 100, "level": 1, "cost": 10},
        {"gradeId": 3, "exp": 200, "level": 2, "cost": 20},
        {"gradeId": 2, "name": "again", "exp": 70, "level": 9, "cost": 7}]})");
    // Loading twice shows that a load replaces the earlier rows; appending would leave 8 records
    // instead of 4.
    for (int twice = 0; twice < 2; ++twice) ASSERT_TRUE(EquipUpgradeData::load("dat/equip_grade.dat"));
    EXPECT_EQ(EquipUpgradeData::getDatas().size(), 4u);  // a grade seen again opens a second record
    EquipUpgradeData* g1 = EquipUpgradeData::getData(1);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->m_name, "白");
    // The third row of grade 1 has exp 0 and adds nothing to either list.
    EXPECT_EQ(g1->m_exps, (RowVector<unsigned>{100, 200}));
    EXPECT_EQ(g1->m_costs, (RowVector<unsigned>{10, 20}));
    // Grade 1 ends in a zero-exp row and answers 0, as the unknown grade 99 does, so a 0 alone
    // does not tell the two apart. The open-ended grades answer one more than their row count: one
    // row gives 2, two rows give 3.
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeMaxLevel(1), 0u);
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeMaxLevel(2), 2u);  // the first record of grade 2
    EXPECT_EQ(EquipUpgradeData::getData(2)->m_name, "绿");
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeMaxLevel(3), 3u);
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeMaxLevel(99), 0u);
    // The second argument is a position counted from 0: 1 picks the second row with 200 exp, while
    // 2 lies past the two stored entries and gives 0.
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeExp(1, 1), 200u);
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeCost(1, 1), 20u);
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeExp(1, 2), 0u);
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeCost(1, 2), 0u);
    EXPECT_EQ(EquipUpgradeData::getEquipUpgradeExp(99, 0), 0u);
}

TEST_F(Lookups, EquipmentItemAndFragmentMisses) {
    writeTable(R"({"table": "equip", "rows": [{"id": 101}]})");
    writeTable(R"({"table": "item", "rows": [{"id": 201}]})");
    writeTable(R"({"table": "equipfrag", "rows": [{"id": 113, "equipId": 113}, {"id": 114, "equipId": 7}]})");
    ASSERT_TRUE(CEquipItemData::load("dat/equip.dat"));
    ASSERT_TRUE(ItemData::load("dat/item.dat"));
    ASSERT_TRUE(CEquipFragmentData::load("dat/equipfrag.dat"));
    EXPECT_EQ(CEquipFragmentData::getDatas().size(), 2u);  // the row whose ids differ is kept
    // The row gives no quality and its equipId 7 has no row in the equip table; the field reads 0.
    EXPECT_EQ(CEquipFragmentData::getEquipFragmentData(114)->m_quality, 0u);
    // The capture starts after the loads, so the line counts below cover the look-ups alone.
    LogCapture log(false);
    EXPECT_NE(CEquipItemData::getEquipItemData(101), nullptr);
    // Zero and negative ids are quiet misses: null comes back and the log stays empty. A positive
    // unknown id such as 12345 is reported.
    EXPECT_EQ(CEquipItemData::getEquipItemData(0), nullptr);
    EXPECT_EQ(CEquipItemData::getEquipItemData(-5), nullptr);
    EXPECT_EQ(log.GetLineCount(), 0);
    EXPECT_EQ(CEquipItemData::getEquipItemData(12345), nullptr);
    EXPECT_TRUE(log.Contains("CEquipItemData::getEquipItemData(12345) no exist!"));
    EXPECT_EQ(ItemData::getData(9), nullptr);
    EXPECT_TRUE(log.Contains("ItemData::getData(9) no exist!"));
    EXPECT_EQ(CEquipFragmentData::getEquipFragmentData(1), nullptr);
    // The two lines are the equipment and item misses; the fragment miss returned null without
    // logging.
    EXPECT_EQ(log.GetLineCount(), 2);
}

TEST_F(Lookups, ChapterIconsSectionPrecedenceAndInstanceTypes) {
    writeTable(R"({"table": "chapter", "rows": [
        {"id": 0, "normal": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 7}, {"id": 8}],
                  "elite": [{"id": 1001}, {"id": 1002}, {"id": 1200}], "guild": [{"id": 5001}, {"id": 40}]},
        {"id": 1, "normal": [{"id": 11}, {"id": 40, "name": "second chapter"}],
                  "elite": [{"id": 11, "name": "elite twin"}]}]})");
    ASSERT_TRUE(ChapterData::loadChapters("dat/chapter.dat"));
    ChapterData* c0 = ChapterData::getChapter(0);
    ASSERT_NE(c0, nullptr);
    // Icon names join the chapter index plus one with a two-digit number. For elite sections that
    // number follows the position in the list, not the id: position 2 of chapter 0 gives s103.
    EXPECT_EQ(c0->m_sections[1][2]->m_icon, "s103.png");  // elite id 1200 at position 2
    // Normal sections get an icon at every third position here: 0 gives s101, 3 gives s102, and
    // position 4 stays empty. Id 7 was chosen because counting by id would have given a different
    // number.
    EXPECT_EQ(c0->m_sections[0][3]->m_icon, "s102.png");  // normal id 7 at position 3
    EXPECT_EQ(c0->m_sections[0][4]->m_icon, "");
    EXPECT_EQ(c0->m_sections[0][0]->m_icon, "s101.png");
    EXPECT_EQ(c0->m_sections[2][0]->m_icon, "s101.png");  // guild ids follow the normal rule
    EXPECT_EQ(ChapterData::getChapter(1)->m_sections[0][0]->m_icon, "s201.png");
    EXPECT_EQ(ChapterData::getChapter(1)->m_index, 1u);
    // earlier chapter first; within a chapter normal, elite, guild
    EXPECT_EQ(ChapterData::getSection(40)->m_chapterId, 0u);
    // Id 11 is in both the normal and the elite list of chapter 1. Kind 0 and the empty name
    // identify the normal row, since the elite one is named. Id 40 shows that chapter order weighs
    // more than kind: the guild row of chapter 0 beats the normal row of chapter 1.
    EXPECT_EQ(ChapterData::getSection(11)->m_kind, 0u);
    EXPECT_EQ(ChapterData::getSection(11)->m_name, "");
    EXPECT_EQ(ChapterData::getSection(999), nullptr);
    EXPECT_EQ(ChapterData::getChapter(5), nullptr);
    // The type comes from id ranges alone, tested at both edges: below 1000 is 0, 1000 to 4999 is
    // 1, and 5000 starts 2. The first pair is spelled out so that the element type can be deduced
    // for the bare braces after it.
    for (auto c : {std::make_pair(999u, 0u), {1000u, 1u}, {4999u, 1u}, {5000u, 2u}, {0u, 0u}})
        EXPECT_EQ(ChapterData::getInstanceTypeById(c.first), c.second) << c.first;
    // a copy of the list holds its own references
    DataList<ChapterData> copy = ChapterData::getChapters();
    EXPECT_EQ(copy.size(), 2u);
    // One reference belongs to the static list and one to the copy, so a chapter in the copy
    // survives a reload of the table.
    EXPECT_EQ(copy[0]->GetRefCount(), 2);
}

// The first battle lists six enemies but four are kept. The surplus 5 and 6 still have to be
// consumed, or the next battle's id and the passIds behind it would be read from the wrong place.
TEST_F(Lookups, BattlesKeepFourEnemiesAndStayInStep) {
    writeTable(R"({"table": "chapter", "rows": [{"id": 0, "normal": [{"id": 1,
        "battles": [{"id": 10, "enemies": [1, 2, 3, 4, 5, 6]}, {"id": 11, "enemies": [9]}], "passIds": [4]}]}]})");
    ASSERT_TRUE(ChapterData::loadChapters("dat/chapter.dat"));
    CChapterSection* s = ChapterData::getSection(1);
    ASSERT_EQ(s->m_battles.size(), 2u);
    EXPECT_EQ(std::vector<unsigned>(s->m_battles[0]->m_enemies, s->m_battles[0]->m_enemies + 4),
              (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(s->m_battles[1]->m_id, 11u);
    EXPECT_EQ(s->m_battles[1]->m_enemies[0], 9u);
    EXPECT_EQ(s->m_passIds, RowVector<unsigned>{4});
}

// The type selects both the format and the kind of its arguments: two character names for 0, a
// number for 1, a skill name and a count for 8, none for 16, one character name for 19. Unknown
// ids become empty names, and of the two formats for type 1 the first is used.
TEST_F(Lookups, PassConditionTexts) {
    writeTable(R"({"table": "char", "rows": [{"id": 1, "name": "林风"}, {"id": 2, "name": "韩雪"}]})");
    writeTable(R"({"table": "skill", "rows": [{"id": 3001, "name": "连环踢"}]})");
    writeTable(R"({"table": "pass_condition", "rows": [
        {"type": 0, "format": "%s与%s同时上阵"}, {"type": 1, "format": "%d回合内获胜"},
        {"type": 8, "format": "使用%s不少于%d次"}, {"type": 16, "format": "战斗胜利"}, {"type": 19, "format": "%s存活"},
        {"type": 2, "format": "%s%s%d%n%x"}, {"type": 21, "format": "%d%s"}, {"type": 1, "format": "second"}]})");
    writeTable(R"({"table": "chapter_section_pass", "rows": [
        {"id": 1, "type": 0, "param1": 1, "param2": 2}, {"id": 2, "type": 0, "param1": 77, "param2": 78},
        {"id": 3, "type": 1, "param1": 10}, {"id": 4, "type": 8, "param1": 3001, "param2": 2},
        {"id": 5, "type": 8, "param1": 42, "param2": 3}, {"id": 6, "type": 16}, {"id": 7, "type": 19, "param1": 2},
        {"id": 8, "type": 2, "param1": 5}, {"id": 9, "type": 21, "param1": 5}, {"id": 10, "type": 30}]})");
    ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
    ASSERT_TRUE(CSkill::loadSkills("dat/skill.dat"));
    ASSERT_TRUE(ChapterData::loadPassConditionsInfo("dat/pass_condition.dat"));
    ASSERT_TRUE(ChapterData::loadPassConditionsData("dat/chapter_section_pass.dat"));
    LogCapture log(false);
    struct Case {
        unsigned id;
        const char* text;
    } cases[] = {
        {1, "林风与韩雪同时上阵"},
        {2, "与同时上阵"},
        {3, "10回合内获胜"},
        {4, "使用连环踢不少于2次"},
        {5, "使用不少于3次"},
        {6, "战斗胜利"},
        {7, "韩雪存活"},
        {8, "%s%s5%n%x"},  // one integer given: the rest stays as written
        {9, "%d%s"},       // types above 20 get no arguments
        {10, ""},          // no text for the type
        {99, ""},          // no such pass
    };
    for (const Case& c : cases) EXPECT_EQ(ChapterData::getPassDesc(c.id), c.text) << c.id;
    // The capture began after all four loads, so this line shows that names are looked up when the
    // text is asked for, not while the tables load.
    EXPECT_TRUE(log.Contains("CSkill::getSkill(42) no exist!"));
}

TEST_F(Lookups, ActionCardUnlocks) {
    writeTable(R"({"table": "destiny_card_unlock", "rows": [
        {"chapter": 1, "section": 18, "cardId": 3001}, {"chapter": 2, "section": 5, "cardId": 3002},
        {"chapter": 2, "section": 6, "cardId": 3003}, {"chapter": 20, "section": 1, "cardId": 3004},
        {"chapter": 3, "section": 19, "cardId": 3005}]})");
    ASSERT_TRUE(ActionCardUnlock::load("dat/destiny_card_unlock.dat"));
    unsigned char stars[16 * 19] = {};
    // The star table is flat, with 19 sections per chapter: chapter 2, section 5 is cell 2 * 19 +
    // 5 = 43.
    stars[2 * 19 + 5] = 3;
    ActionCardUnlock::CampaignProgress p;
    p.chapter = 2;
    p.section = 5;
    p.stars = stars;
    std::vector<unsigned> ids = {42};
    ActionCardUnlock::getUnLockIds(ids, p);
    // The old 42 is gone, so the list is refilled, not extended. The chapter is compared before
    // the section: 1/18 counts as reached at progress 2/5 although 18 is larger than 5, while 2/6
    // does not.
    EXPECT_EQ(ids, (std::vector<unsigned>{3001, 3002}));

    unsigned card = 0;
    // The answer depends on the stars and the card id is handed out separately: cell 43 holds 3
    // stars, so this is false yet card becomes 3002. Cell 44, for section 6, is 0 and gives true.
    EXPECT_FALSE(ActionCardUnlock::isUnLockCard(2, 5, card, p));  // already cleared: not new
    EXPECT_EQ(card, 3002u);
    EXPECT_TRUE(ActionCardUnlock::isUnLockCard(2, 6, card, p));
    EXPECT_EQ(card, 3003u);
    // A stage without a card leaves the output untouched, which the 7 makes visible.
    card = 7;
    EXPECT_FALSE(ActionCardUnlock::isUnLockCard(9, 9, card, p));
    EXPECT_EQ(card, 7u);
    // stages outside the star table never index past it
    EXPECT_FALSE(ActionCardUnlock::isUnLockCard(20, 1, card, p));
    EXPECT_EQ(card, 3004u);
    // Sections run from 0 to 18. Section 19 of chapter 3 would land on cell 76, which is inside
    // the table but belongs to chapter 4, so checking the total size alone would not be enough.
    EXPECT_FALSE(ActionCardUnlock::isUnLockCard(3, 19, card, p));

    // through the bound source of the player cache
    static ActionCardUnlock::CampaignProgress s_progress;
    s_progress = p;
    // The lambda captures nothing, so the progress reaches it through a static. That copy still
    // refers to the local stars array, so the source has to be dropped before the test ends.
    ActionCardUnlock::setProgressSource([](ActionCardUnlock::CampaignProgress& out) {
        out = s_progress;
        return true;
    });
    ActionCardUnlock::getUnLockIds(ids);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_TRUE(ActionCardUnlock::isUnLockCard(2, 6, card));
    ActionCardUnlock::setProgressSource(nullptr);
    // With no source bound the list is still cleared: the two ids from the earlier call do not
    // remain.
    ActionCardUnlock::getUnLockIds(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(Lookups, GuideStepsHelpKeysFeatureRowsAndSlots) {
    writeTable(R"({"table": "rookie", "rows": [
        {"id": 1, "steps": "a;b;c"}, {"id": 2, "steps": "a;b;"}, {"id": 3, "steps": ";a"}, {"id": 4, "steps": "a;"},
        {"id": 5, "steps": "a;;b"}, {"id": 6, "steps": "abc"}, {"id": 7, "steps": ""}]})");
    ASSERT_TRUE(NewhandGuideData::load("dat/rookie.dat"));
    using V = std::vector<std::string>;
    // Steps are split at semicolons. Empty parts at the start or in the middle are kept, so later
    // steps hold their positions, but a closing semicolon adds no empty step and an empty text
    // gives no steps.
    EXPECT_EQ(NewhandGuideData::getData(1)->m_steps, (V{"a", "b", "c"}));
    EXPECT_EQ(NewhandGuideData::getData(2)->m_steps, (V{"a", "b"}));
    EXPECT_EQ(NewhandGuideData::getData(3)->m_steps, (V{"", "a"}));
    EXPECT_EQ(NewhandGuideData::getData(4)->m_steps, (V{"a"}));
    EXPECT_EQ(NewhandGuideData::getData(5)->m_steps, (V{"a", "", "b"}));
    EXPECT_EQ(NewhandGuideData::getData(6)->m_steps, (V{"abc"}));
    EXPECT_EQ(NewhandGuideData::getData(7)->m_steps, V{});
    EXPECT_EQ(NewhandGuideData::getData(8), nullptr);

    writeTable(
        R"({"table": "help", "rows": [{"id": 7, "key": 1, "title": "row id 7"}, {"id": 3, "key": 7, "title": "key 7"}]})");
    ASSERT_TRUE(HelperInfo::load("dat/help.dat"));
    // Help rows are found by their key field, not their id: 7 is the id of one row and the key of
    // the other, and the second one is returned. 3 exists as an id but not as a key, hence the
    // null below.
    EXPECT_EQ(HelperInfo::getData(7)->m_title, "key 7");
    EXPECT_EQ(HelperInfo::getData(3), nullptr);

    writeTable(R"({"table": "function_open", "rows": [
        {"viewId": 14, "openLevel": 12, "openVipLevel": 16, "lockedMsg": "first"},
        {"viewId": 2, "openLevel": 1}, {"viewId": 14, "openLevel": 99, "openVipLevel": 3, "lockedMsg": "second"}]})");
    ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
    // For a repeated viewId the first row stays, so the later level 99 and VIP level 3 have no
    // effect.
    EXPECT_EQ(ViewOpenData::getData(14).m_lockedMsg, "first");
    EXPECT_EQ(ViewOpenData::getData(14).m_openLevel, 12u);
    EXPECT_EQ(ViewOpenData::getOpenVipLv(14), 16u);
    EXPECT_EQ(ViewOpenData::getOpenVipLv(50), 0u);
    // An unknown view yields a record carrying the id asked for and zero levels, so callers have
    // no null to test. The size of 2 below shows that asking did not add view 50 to the table.
    ViewOpenData none = ViewOpenData::getData(50);
    EXPECT_EQ(none.m_viewId, 50u);
    EXPECT_EQ(none.m_openLevel, 0u);
    EXPECT_EQ(none.m_lockedMsg, "");
    EXPECT_EQ(ViewOpenData::getDatas().size(), 2u);
    EXPECT_EQ(ViewOpenData::getDatas().begin()->first, 2u);  // walked in id order

    writeTable(
        R"({"table": "formation_point", "rows": [{"value": 1, "needGrade": 0}, {"value": 2, "needGrade": 3}]})");
    writeTable(R"({"table": "formation", "rows": [{"level": 1}, {"level": 2}, {"level": 3}]})");
    ASSERT_TRUE(Formation::loadPoints("dat/formation_point.dat"));
    ASSERT_TRUE(Formation::load("dat/formation.dat"));
    // Points are addressed by position from 0, so with two rows both -1 and 2 are out of range and
    // give null.
    EXPECT_EQ(Formation::getPoint(-1), nullptr);
    EXPECT_EQ(Formation::getPoint(2), nullptr);
    EXPECT_EQ(Formation::getPoint(0)->m_value, 1u);
    EXPECT_EQ(Formation::getPoint(1)->m_needGrade, 3u);
    EXPECT_EQ(Formation::getSize(), 3u);
    EXPECT_EQ(Formation::getData(3)->m_level, 3u);
}

TEST_F(Lookups, FighterTables) {
    writeTable(R"({"table": "char", "rows": [
        {"id": 1, "desc": "前;后;尾", "startStar": 0, "grades": [{}, {"equips": [1, 2, 3, 4, 5, 6]}]},
        {"id": 2, "desc": "只有一段", "startStar": 1}, {"id": 3, "startStar": 2}, {"id": 4, "startStar": 3}]})");
    writeTable(R"({"table": "role", "rows": [{"id": 1, "levels": [{"exp": 10}, {"exp": 20}]}]})");
    writeTable(R"({"table": "charfrag", "rows": [{"id": 10001, "heroId": 1}]})");
    ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
    ASSERT_TRUE(CRoleData::loadRoleData("dat/role.dat"));
    ASSERT_TRUE(CCharacterFragmentData::load("dat/charfrag.dat"));
    CCharacterDataBase* h = CCharacterDataBase::getCharacterBase(1);
    EXPECT_EQ(h->m_desc, "前");
    // The description is cut at the first semicolon only; later ones stay in the second part.
    // Without a semicolon the second part is empty.
    EXPECT_EQ(h->m_desc2, "后;尾");
    EXPECT_EQ(CCharacterDataBase::getCharacterBase(2)->m_desc, "只有一段");
    EXPECT_EQ(CCharacterDataBase::getCharacterBase(2)->m_desc2, "");
    // Grades count from 0, so 1 is the second grade, and the last of its six equipment slots holds
    // 6. Index 2, a negative index and an unknown character all give null.
    EXPECT_EQ(CCharacterDataBase::getRoleGradeData(1, 1)->m_equipIds[5], 6u);
    EXPECT_EQ(CCharacterDataBase::getRoleGradeData(1, 2), nullptr);
    EXPECT_EQ(CCharacterDataBase::getRoleGradeData(1, -1), nullptr);
    EXPECT_EQ(CCharacterDataBase::getRoleGradeData(9, 0), nullptr);
    // The piece count follows startStar: 0 gives 8, 1 gives 18 and 2 gives 36. Character 4, with
    // startStar 3, and the unknown 99 both give -1.
    for (auto c : {std::make_pair(1, 8), {2, 18}, {3, 36}, {4, -1}, {99, -1}})
        EXPECT_EQ(CCharacterDataBase::getFragPieceCount(c.first), c.second) << c.first;
    EXPECT_EQ(CRoleData::getRoleLevelData(1, 1)->m_exp, 20u);
    EXPECT_EQ(CRoleData::getRoleLevelData(1, 2), nullptr);
    EXPECT_EQ(CRoleData::getRoleLevelData(2, 0), nullptr);
    LogCapture log(false);
    // A fragment can be reached from its heroId as well as its own id: hero 1 leads to row 10001.
    // Each route logs a miss under its own name.
    EXPECT_EQ(CCharacterFragmentData::getDataByCharacterId(1)->m_id, 10001u);
    EXPECT_EQ(CCharacterFragmentData::getData(5), nullptr);
    EXPECT_EQ(CCharacterFragmentData::getDataByCharacterId(5), nullptr);
    EXPECT_TRUE(log.Contains("CCharacterFragmentData::getData(5) no exist!"));
    EXPECT_TRUE(log.Contains("CCharacterFragmentData::getDataByCharacterId(5) no exist!"));
}

}  // namespace
}  // namespace datatest
