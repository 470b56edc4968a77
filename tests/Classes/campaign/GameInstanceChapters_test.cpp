// The campaign progress model against chapter tables written for each test.
#include "Classes/campaign/GameInstanceChapters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/ChapterData.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "tests/Classes/data/DataFixture.h"

namespace {

using tw::Kro::KroPlayerInfo;

// Chapter ids 0.., normal section ids chapter*100 + k + 1, elite ids 1000 + chapter*100 + k + 1.
std::string chapterTable(int chapters, int normal, int elite) {
    std::string rows;
    for (int c = 0; c < chapters; ++c) {
        std::string n, e;
        for (int k = 0; k < normal; ++k)
            n += (k ? "," : "") + std::string("{\"id\":") + std::to_string(c * 100 + k + 1) + "}";
        for (int k = 0; k < elite; ++k)
            e += (k ? "," : "") + std::string("{\"id\":") + std::to_string(1000 + c * 100 + k + 1) + "}";
        rows += (c ? "," : "") + std::string("{\"id\":") + std::to_string(c) + ",\"normal\":[" + n +
                "],\"elite\":[" + e + "]}";
    }
    return "{\"table\": \"chapter\", \"rows\": [" + rows + "]}";
}

class ChaptersTest : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        record.reset(new KroPlayerInfo());
        progress.record = record.get();
    }
    void TearDown() override {
        GameInstanceChapters::destroy();
        eng::PoolManager::destroyInstance();
        EXPECT_EQ(eng::debug::liveObjectCount(), 0u);
        DataTest::TearDown();
    }
    void useTable(int chapters, int normal, int elite) {
        writeTable(chapterTable(chapters, normal, elite));
        ASSERT_TRUE(ChapterData::loadChapters("dat/chapter.dat"));
    }
    GameInstanceChapters* build(unsigned reachChapter, unsigned reachSection) {
        progress.reachChapter[0] = reachChapter;
        progress.reachSection[0] = reachSection;
        GameInstanceChapters* model = GameInstanceChapters::getInstance();
        if (!model) model = GameInstanceChapters::createInstance();
        model->loadInstances(progress);
        eng::PoolManager::getInstance()->getCurrentPool()->clear();
        return model;
    }
    // "P" passed and open, "o" open only, "-" closed; one letter per stage.
    static std::string states(const InstanceChapter* chapter) {
        std::string s;
        for (const ChapterSectionItem* item : chapter->m_sections) {
            EXPECT_FALSE(item->m_passed && !item->m_open) << item->m_name;
            s += item->m_passed ? 'P' : item->m_open ? 'o' : '-';
        }
        return s;
    }
    static std::vector<std::string> allStates(GameInstanceChapters* model, unsigned type = 0) {
        std::vector<std::string> out;
        for (const InstanceChapter* chapter : model->getChapters(type)) out.push_back(states(chapter));
        return out;
    }

    std::unique_ptr<KroPlayerInfo> record;
    GameInstanceChapters::Progress progress;
};

TEST_F(ChaptersTest, TheReachDecidesWhichChaptersAreBuiltAndWhichStagesAreOpen) {
    useTable(3, 5, 2);
    struct Case {
        unsigned chapter, section;
        std::vector<std::pair<int, int>> stars;  // (chapter, stage) with two stars
        std::vector<std::string> expected;
    } cases[] = {
        {0, 0, {}, {"o----"}},
        {1, 2, {}, {"PPPPP", "PPo--"}},
        // A stage with stars past the reach is passed all the same.
        {0, 0, {{0, 3}}, {"o--P-"}},
        // A reach at or past the table's end builds every chapter; the last follows the reach.
        {3, 1, {}, {"PPPPP", "PPPPP", "Po---"}},
        {7, 4, {}, {"PPPPP", "PPPPP", "PPPPo"}},
        {0xFFFFFFFFu, 0, {}, {"PPPPP", "PPPPP", "o----"}},
    };
    for (const Case& c : cases) {
        GameInstanceChapters::destroy();
        record.reset(new KroPlayerInfo());
        progress.record = record.get();
        for (auto s : c.stars) record->sectionStars[0][s.first][s.second] = 2;
        EXPECT_EQ(allStates(build(c.chapter, c.section)), c.expected) << c.chapter << "/" << c.section;
    }
}

TEST_F(ChaptersTest, StageNamesNumberNormalStagesInOrderAndEliteStagesInSteps) {
    useTable(2, 7, 3);
    progress.reachChapter[1] = 1;
    GameInstanceChapters* model = build(1, 0);
    ASSERT_EQ(model->getChapters(0).size(), 2u);
    ASSERT_EQ(model->getChapters(1).size(), 2u);
    EXPECT_EQ(model->getChapters(0).at(1)->m_name, "chapter_02");
    EXPECT_EQ(model->getChapters(1).at(0)->m_name, "chapter_01");
    std::string normal, elite;
    for (const ChapterSectionItem* i : model->getChapters(0).at(0)->m_sections)
        normal += i->m_name + (i->m_mainStage ? "*" : "") + " ";
    for (const ChapterSectionItem* i : model->getChapters(1).at(1)->m_sections)
        elite += i->m_name + (i->m_mainStage ? "*" : "") + " ";
    EXPECT_EQ(normal, "level_01* level_02 level_03 level_04* level_05 level_06 level_07* ");
    EXPECT_EQ(elite, "level_01* level_04* level_07* ");
    EXPECT_EQ(model->getChapters(2).size(), 0u);
}

TEST_F(ChaptersTest, ARebuildUpdatesTheSameItemsInPlace) {
    useTable(2, 3, 1);
    GameInstanceChapters* model = build(0, 1);
    ChapterSectionItem* item = model->getInstanceSection(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_open, 1);
    EXPECT_EQ(item->m_passed, 0);
    record->sectionStars[0][0][1] = 3;
    record->sectionTries[0][0][1] = 4;
    // A damaged record's star count is held to three.
    record->sectionStars[0][0][0] = 200;
    build(1, 0);
    EXPECT_EQ(model->getInstanceSection(2), item);
    EXPECT_EQ(item->m_stars, 3);
    EXPECT_EQ(item->m_tries, 4u);
    EXPECT_EQ(item->m_passed, 1);
    EXPECT_EQ(model->getInstanceSection(1)->m_stars, 3);
    EXPECT_EQ(allStates(model), (std::vector<std::string>{"PPP", "o--"}));
}

TEST_F(ChaptersTest, LookupsSettersAndTypeNames) {
    useTable(2, 3, 2);
    progress.reachChapter[1] = 1;
    progress.reachSection[1] = 0;
    GameInstanceChapters* model = build(1, 1);
    EXPECT_EQ(model->getInstanceSection(102)->m_section->m_id, 102u);
    EXPECT_EQ(model->getInstanceSection(1102)->m_name, "level_04");
    EXPECT_EQ(model->getInstanceSection(KroPlayerInfo::InstanceNormal, 1102), nullptr);
    EXPECT_EQ(model->getInstanceSection(5001), nullptr);
    EXPECT_EQ(model->getInstanceSection(999), nullptr);
    EXPECT_EQ(model->getInstanceChapter(KroPlayerInfo::InstanceElite, 1), model->getChapters(1).at(1));
    EXPECT_EQ(model->getInstanceChapter(KroPlayerInfo::InstanceElite, 9), nullptr);

    ChapterSectionItem* item = model->onLevelBattleOver(KroPlayerInfo::InstanceNormal, 103, 2);
    ASSERT_EQ(item, model->getInstanceSection(103));
    EXPECT_EQ(item->m_stars, 2);
    EXPECT_EQ(item->m_passed, 1);
    EXPECT_EQ(model->onLevelBattleOver(KroPlayerInfo::InstanceNormal, 103, 0)->m_passed, 0);
    EXPECT_EQ(model->onLevelBattleOver(KroPlayerInfo::InstanceElite, 103, 1), nullptr);
    model->onOpenLevel(KroPlayerInfo::InstanceNormal, 103);
    EXPECT_EQ(item->m_open, 1);
    EXPECT_EQ(model->getChapters(0).at(1)->m_open, 1);
    EXPECT_EQ(model->getChapters(0).at(0)->m_open, 0);

    for (auto c : {std::make_pair(0u, "普通"), {1u, "精英"}, {2u, "公会"}, {7u, "普通"}})
        EXPECT_EQ(GameInstanceChapters::getChapterDifString(c.first), c.second) << c.first;
}

// The player record keeps 16 chapters of 19 stages per type; a downloaded table with more must
// not read past them (into the next type's entries) and leaves those stages closed.
TEST_F(ChaptersTest, ATableLargerThanThePlayerRecordLeavesTheStagesBeyondItClosed) {
    useTable(18, 21, 1);
    for (int k = 0; k < KroPlayerInfo::kSectionCount; ++k) record->sectionStars[0][15][k] = 1;
    // The elite entries that lie right after the normal ones in memory.
    record->sectionStars[1][0][0] = 3;
    record->sectionStars[1][0][2] = 3;
    record->sectionTries[1][0][0] = 9;
    GameInstanceChapters* model = build(17, 20);
    const auto& chapters = model->getChapters(0);
    ASSERT_EQ(chapters.size(), 18u);
    EXPECT_EQ(states(chapters.at(0)), std::string(19, 'P') + "--");
    EXPECT_EQ(states(chapters.at(15)), std::string(19, 'P') + "--");
    for (int c : {16, 17}) {
        EXPECT_EQ(states(chapters.at(c)), std::string(21, '-')) << c;
        for (const ChapterSectionItem* item : chapters.at(c)->m_sections) {
            EXPECT_EQ(item->m_stars, 0) << c << " " << item->m_name;
            EXPECT_EQ(item->m_tries, 0u) << c << " " << item->m_name;
        }
    }
    EXPECT_EQ(chapters.at(15)->m_sections.at(18)->m_stars, 1);
}

}  // namespace
