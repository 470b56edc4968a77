// Tour chance cards ("dat/chance_card.dat").
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/TableText.h"

// Holds one chance card; load fills the shared table of these records, and getData searches it by
// m_id, returning null when no card matches.
class ChanceCardData : public DataRecordBase {
  public:
    unsigned m_id = 0;
    unsigned m_type = 0;  // also the picture "icon/jihuika/jihui%d.png"
    TableText m_name;
    TableText m_desc;
    unsigned m_value = 0;

    static bool load(const std::string& name);
    static const DataList<ChanceCardData>& getDatas();
    static ChanceCardData* getData(unsigned key);
};
