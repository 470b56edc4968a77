// VIP levels ("dat/vip.dat").
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/TableText.h"

class VipPrivilege : public DataRecordBase {
  public:
    unsigned m_level = 0;
    unsigned m_recharge = 0;         // recharge total that reaches this level
    unsigned m_privileges[10] = {};  // not read by the client
    TableText m_desc;                // rich text of the introduction page

    static bool load(const std::string& name);
    static const DataList<VipPrivilege>& getDatas();
    static VipPrivilege* getData(unsigned key);
    static unsigned getVipMaxLv();  // number of rows
};
