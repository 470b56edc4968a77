/*
 * Fills a unit-private table of hero fragment rows and finds rows in it by fragment id or by hero
 * id, handing out the table's own records, so load has to run before either lookup can succeed.
 */
#include "Classes/data/CCharacterFragmentData.h"

#include "Classes/data/TableReader.h"
#include "framework/core/Log.h"

namespace {
DataList<CCharacterFragmentData> s_datas;
}

bool CCharacterFragmentData::load(const std::string& name) {
    return loadList(name, s_datas, 4 * 9 + 2 + 2 * 2, [](TableReader& r, CCharacterFragmentData& d) {
        d.m_id = r.u32();
        r.str(d.m_name);
        d.m_sellPrice = r.u32();
        d.m_u16Value = r.u16();
        d.m_u32Value = r.u32();
        r.str(d.m_desc);
        d.m_heroId = r.u32();
        d.m_pieceCount = r.u32();
        d.m_extraValue = r.u32();
        r.u32s(d.m_values);
    });
}

const DataList<CCharacterFragmentData>& CCharacterFragmentData::getDatas() { return s_datas; }

CCharacterFragmentData* CCharacterFragmentData::getData(unsigned id) {
    CCharacterFragmentData* d =
        findFirstRecord(s_datas, [&](const CCharacterFragmentData& f) { return f.m_id == id; });
    if (!d) tw::Log("CCharacterFragmentData::getData(%d) no exist!", static_cast<int>(id));
    return d;
}

// The search compares m_heroId rather than m_id and takes the first hit, so if two rows name the
// same hero the earlier one answers.
CCharacterFragmentData* CCharacterFragmentData::getDataByCharacterId(unsigned heroId) {
    CCharacterFragmentData* d =
        findFirstRecord(s_datas, [&](const CCharacterFragmentData& f) { return f.m_heroId == heroId; });
    if (!d) tw::Log("CCharacterFragmentData::getDataByCharacterId(%d) no exist!", static_cast<int>(heroId));
    return d;
}
