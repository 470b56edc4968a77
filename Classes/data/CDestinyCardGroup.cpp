/*
 * Reads groups of weighted card entries into one private table and finds a group by id; the table
 * must be loaded before a lookup can succeed.
 */
#include "Classes/data/CDestinyCardGroup.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<CDestinyCardGroup> s_groups;
}

bool CDestinyCardGroup::loadDestinyCardBase(const std::string& name) {
    return loadList(name, s_groups, 14, [](TableReader& r, CDestinyCardGroup& g) {
        g.m_groupId = r.u32();
        r.u32();
        r.skipStr();
        // An entry is four 32-bit values, hence 16 bytes; the loop also stops as soon as a read
        // fails, and a half-read entry is not kept.
        g.m_entryCount = r.count32(16);
        g.m_cards.reserve(r.reservable(g.m_entryCount));
        for (unsigned i = 0; i < g.m_entryCount && r.ok(); ++i) {
            CSingleDestinyCard c;
            c.m_cardId = r.u32();
            c.m_first = r.u32();
            c.m_last = r.u32();
            c.m_weight = r.u32();
            if (r.ok()) g.m_cards.push_back(std::move(c));
        }
    });
}

const DataList<CDestinyCardGroup>& CDestinyCardGroup::getDatas() { return s_groups; }

CDestinyCardGroup* CDestinyCardGroup::getGroupCardByGroupId(int groupId) {
    return findFirstRecord(
        s_groups, [&](const CDestinyCardGroup& g) { return g.m_groupId == static_cast<unsigned>(groupId); });
}
