// One chapter of the campaign progress and its stage items: what the map, the stage popup, team
// selection and the battle read of the player's progress. Items are made once and updated in place
// by every rebuild, so views may keep pointers to them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Vector.h"

class ChapterData;
class CChapterSection;

class ChapterSectionItem : public eng::Ref {
  public:
    // Stars of the stage items the guild map and the trial hall make for their own stages.
    static constexpr uint8_t kStarsNotTracked = 0xFF;

    static ChapterSectionItem* create(const CChapterSection* section);

    uint8_t m_stars = 0;
    uint32_t m_tries = 0;
    std::string m_name;  // "level_%02d": the stage button's name on the chapter layout
    uint8_t m_trial = 0;
    uint8_t m_trialKind = 0;
    uint8_t m_passed = 0;
    uint8_t m_mainStage = 0;
    uint8_t m_open = 0;
    const CChapterSection* m_section = nullptr;  // table rows live for the process

  protected:
    ChapterSectionItem() = default;
};

class InstanceChapter : public eng::Ref {
  public:
    // `position` is the chapter's 0-based place in the chapter table.
    static InstanceChapter* create(const ChapterData* row, int position);

    // The chapter's item of this section id, or null.
    ChapterSectionItem* getChapterSection(unsigned sectionId) const;

    uint32_t m_id = 0;
    uint8_t m_open = 0;
    const ChapterData* m_row = nullptr;
    std::string m_name;  // "chapter_%02d": the chapter layout's name
    eng::Vector<ChapterSectionItem*> m_sections;

  protected:
    InstanceChapter() = default;
};
