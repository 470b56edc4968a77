// Newbie-guide texts ("dat/rookie.dat"): the step texts of one guide.
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"
#include "Classes/data/TableText.h"

class NewhandGuideData : public DataRecordBase {
  public:
    unsigned m_id = 0;  // the guide type
    RowVector<TableText> m_steps;

    static bool load(const std::string& name);
    static const DataList<NewhandGuideData>& getDatas();
    static NewhandGuideData* getData(unsigned id);
    // Every piece before a ";" is a step, empty ones included; the piece after the last ";" only
    // when it is not empty. The pieces are cut from text's own bytes (text is used up).
    static void splitSteps(TableText& text, RowVector<TableText>& steps);
};
