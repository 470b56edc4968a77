// Star conditions of stages and their texts.
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/TableText.h"

// One star-condition text ("dat/pass_condition.dat"): a format whose arguments depend on the type.
class SectionPassInfo : public DataRecordBase {
  public:
    unsigned m_type = 0;
    TableText m_format;
};

// One star condition ("dat/chapter_section_pass.dat").
class SectionPass : public DataRecordBase {
  public:
    unsigned m_id = 0;
    unsigned m_type = 0;
    unsigned m_param1 = 0;
    unsigned m_param2 = 0;
};
