// The fields every item table's row has: ordinary items, equipment, equipment and hero fragments.
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/TableText.h"

class TableReader;

class ItemRowHead : public DataRecordBase {
  public:
    unsigned m_id = 0;
    TableText m_name;
    unsigned m_sellPrice = 0;
    TableText m_desc;
    unsigned m_u16Value = 0;
    unsigned m_u32Value = 0;

  protected:
    // The fields in the order the item, equipment and equipment-fragment files begin with.
    void readHead(TableReader& r);
};
