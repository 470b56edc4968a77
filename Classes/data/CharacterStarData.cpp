/*
 * Fills the star table and finds rows by star, searching from the front: the first of equal stars
 * wins, an unknown star gives null.
 */
#include "Classes/data/CharacterStarData.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<CharacterStarData> s_datas;
}

bool CharacterStarData::load(const std::string& name) {
    // 16 is the row's four 4-byte words.
    return loadList(name, s_datas, 16, [](TableReader& r, CharacterStarData& d) {
        d.m_star = r.u32();
        d.m_growth = r.u32();
        d.m_fragments = r.u32();
        d.m_cost = r.u32();
    });
}

const DataList<CharacterStarData>& CharacterStarData::getDatas() { return s_datas; }

CharacterStarData* CharacterStarData::getData(unsigned key) {
    return findFirstRecord(s_datas, [&](const CharacterStarData& d) { return d.m_star == key; });
}
