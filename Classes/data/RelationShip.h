// Hero relationships ("dat/relationship.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"

class RelationShip : public DataRecordBase {
  public:
    // loadData reads the six fields in this order, which is the order of the row's bytes.
    unsigned m_id = 0;
    unsigned char m_kind = 0;  // 0 to 3
    unsigned m_param1 = 0;
    unsigned m_param2 = 0;
    unsigned m_param3 = 0;
    unsigned m_skillId = 0;

    static bool loadData(const std::string& name);
    // Refers to the one list that loadData fills, not a copy.
    static const DataList<RelationShip>& getDatas();
    static RelationShip* getRelationShipData(unsigned id);
};
