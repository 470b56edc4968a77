/*
 * Loads equipment fragment rows into a private table and finds them by fragment id, not by the id
 * of the equipment they compose into.
 */
#include "Classes/data/CEquipFragmentData.h"

#include "Classes/data/TableReader.h"
#include "Classes/data/Tools.h"

namespace {
DataList<CEquipFragmentData> s_datas;
}

bool CEquipFragmentData::load(const std::string& name) {
    return loadList(name, s_datas, 4 * 11 + 2 * 2 + 2, [](TableReader& r, CEquipFragmentData& d) {
        d.readHead(r);
        d.m_equipId = r.u32();
        d.m_needCount = r.u32();
        d.m_extraValue = r.u32();
        d.m_expValue = r.u32();
        r.u32s(d.m_sources);
        // A differing pair is only logged and the row is left as read; the ok check keeps a
        // truncated row from being reported.
        if (r.ok() && d.m_id != d.m_equipId) Tools::LOG("uid=%d; equipid=%d", d.m_id, d.m_equipId);
    });
}

const DataList<CEquipFragmentData>& CEquipFragmentData::getDatas() { return s_datas; }

CEquipFragmentData* CEquipFragmentData::getEquipFragmentData(int id) {
    return findFirstRecord(s_datas,
                           [&](const CEquipFragmentData& e) { return e.m_id == static_cast<unsigned>(id); });
}
