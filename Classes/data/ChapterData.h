// Campaign chapters with their stages and battles ("dat/chapter.dat"), the trial-hall stages
// ("dat/trial.dat") and the star conditions with their texts ("dat/pass_condition.dat",
// "dat/chapter_section_pass.dat").
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"
#include "Classes/data/SectionPass.h"
#include "Classes/data/TableText.h"

// One battle (wave) of a stage.
class CBattle : public DataRecordBase {
  public:
    unsigned m_id = 0;
    TableText m_name;
    unsigned m_a = 0;
    unsigned m_cardCount = 0;  // cards dealt from the stage's action-card group
    TableText m_text2;
    TableText m_text3;
    unsigned m_enemies[4] = {};  // enemy table ids, 0 for unused entries
};

// One stage of a chapter, or one trial stage.
class CChapterSection : public DataRecordBase {
  public:
    enum SourceMark { SourceChapter = 3, SourceTrial = 5 };

    unsigned m_id = 0;
    unsigned m_index = 0;      // position in its list (trial stages: the file's value)
    unsigned m_chapterId = 0;  // 0 for trial stages until the trial hall sets it
    unsigned m_needLevel = 0;
    TableText m_name;
    TableText m_info;
    TableText m_text3;
    TableText m_text4;
    unsigned m_kind = 0;  // instance kind: 0 normal, 1 elite, 2 guild
    unsigned m_energy = 0;
    TableText m_text5;
    unsigned m_b = 0;
    unsigned m_rewardId = 0;
    unsigned m_cardGroupId = 0;
    unsigned m_c = 0;
    unsigned m_battleCount = 0;
    RowList<CBattle> m_battles;
    RowVector<unsigned> m_passIds;  // star conditions (SectionPass ids)
    unsigned m_sourceMark = 0;
    unsigned m_d = 0;
    TableText m_icon;  // "s%d.png" or empty
};

class ChapterData : public DataRecordBase {
  public:
    enum { NormalList = 0, EliteList = 1, GuildList = 2, ListCount = 3 };

    unsigned m_id = 0;
    TableText m_name;
    TableText m_text2;
    unsigned m_a = 0;
    TableText m_text3;
    unsigned m_sectionCount = 0;  // stages in the normal list
    unsigned m_index = 0;         // row number in the file
    RowList<CChapterSection> m_sections[ListCount];
    unsigned m_group1[3] = {};
    unsigned m_group2[3] = {};

    // A missing or refused file leaves no chapters (the one table emptied before its header).
    static bool loadChapters(const std::string& name);
    static bool loadTrialSection(const std::string& name);
    static bool loadPassConditionsInfo(const std::string& name);
    static bool loadPassConditionsData(const std::string& name);

    static DataList<ChapterData> getChapters();  // a copy holding its own references
    static ChapterData* getChapter(int id);
    // Chapter by chapter in file order; within one, the normal, elite and guild lists.
    static CChapterSection* getSection(int id);
    static CChapterSection* getTrialSection(unsigned id);
    static const DataList<CChapterSection>& getTrialSections();
    static SectionPass* getPassData(unsigned id);
    static SectionPassInfo* getPassInfo(unsigned type);
    // The star condition's text, "" when the pass or its type's text is unknown.
    static std::string getPassDesc(unsigned id);
    // 0 below 1000, 1 below 5000, else 2.
    static unsigned getInstanceTypeById(unsigned id);
};
