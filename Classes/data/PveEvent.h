// Fixed hero casts of scripted stages ("dat/section_char_info.dat").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"

// One hero of a cast, held in narrower fields than the four full words the file uses.
struct PveEventChar {
    unsigned m_heroId = 0;
    uint16_t m_level = 0;
    uint8_t m_grade = 0;
    uint8_t m_star = 0;
};

class PveEvent : public DataRecordBase {
  public:
    unsigned m_sectionId = 0;
    // In file order; empty when the row's count is 0.
    RowVector<PveEventChar> m_chars;

    static bool load(const std::string& name);
    static const DataList<PveEvent>& getDatas();
    // The first row with the section id, or null; hold a Ref to keep it past a reload.
    static PveEvent* getData(unsigned sectionId);
};
