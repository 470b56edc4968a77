// Help texts ("dat/help.dat"), looked up by the help key a screen's help button asks for.
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/TableText.h"

class HelperInfo : public DataRecordBase {
  public:
    unsigned m_id = 0;   // row id
    unsigned m_key = 0;  // help key: the look-up key
    TableText m_title;
    TableText m_text;

    static bool load(const std::string& name);
    static const DataList<HelperInfo>& getDatas();
    // The first row whose help key (not its row id) is key.
    static HelperInfo* getData(unsigned key);
};
