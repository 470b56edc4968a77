/*
 * Loads the VIP rows into one shared list and looks them up by level; the fields are read in the
 * order the file stores them.
 */
#include "Classes/data/VipPrivilege.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<VipPrivilege> s_datas;
}

bool VipPrivilege::load(const std::string& name) {
    return loadList(name, s_datas, 50, [](TableReader& r, VipPrivilege& d) {
        d.m_level = r.u32();
        d.m_recharge = r.u32();
        r.u32s(d.m_privileges);
        r.str(d.m_desc);
    });
}

const DataList<VipPrivilege>& VipPrivilege::getDatas() { return s_datas; }

// Searches by the stored level, not by position in the list.
VipPrivilege* VipPrivilege::getData(unsigned key) {
    return findFirstRecord(s_datas, [&](const VipPrivilege& d) { return d.m_level == key; });
}

unsigned VipPrivilege::getVipMaxLv() { return static_cast<unsigned>(s_datas.size()); }
