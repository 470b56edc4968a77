/*
 * Keeps the feature unlock rows in one map shared by the static lookups. A load fills a separate
 * map and replaces the shared one only on success, so a failed reload leaves the earlier rows in
 * use.
 */
#include "Classes/data/ViewOpenData.h"

#include <utility>

#include "Classes/data/TableReader.h"

namespace {
std::map<unsigned, ViewOpenData> s_datas;
}

bool ViewOpenData::load(const std::string& name) {
    std::map<unsigned, ViewOpenData> rows;
    bool good = readTableFile(name, 16, [&](TableReader& r, uint32_t n) {
        ViewOpenData repeated;  // a later row of an id already read: read, then dropped
        for (uint32_t i = 0; i < n && r.ok(); ++i) {
            const unsigned id = r.u32();
            auto placed = rows.try_emplace(id);  // keeps the first row of an id
            ViewOpenData& d = placed.second ? placed.first->second : repeated;
            d.m_viewId = id;
            d.m_openLevel = r.u32();
            d.m_openVipLevel = r.u32();
            r.str(d.m_lockedMsg);
            r.str(d.m_text2);
            // A row cut short is taken out again, so the map holds only rows that were read to
            // their end.
            if (!r.ok() && placed.second) rows.erase(placed.first);
        }
    });
    if (!good) return false;
    // Iterators and row references taken from getDatas do not survive this replacement.
    s_datas = std::move(rows);
    return true;
}

ViewOpenData ViewOpenData::getData(unsigned viewId) {
    auto it = s_datas.find(viewId);
    if (it != s_datas.end()) return it->second;
    ViewOpenData d;
    d.m_viewId = viewId;
    return d;
}

// An id without a row answers 0, the same as a row whose VIP level is 0.
unsigned ViewOpenData::getOpenVipLv(unsigned viewId) {
    auto it = s_datas.find(viewId);
    return it == s_datas.end() ? 0 : it->second.m_openVipLevel;
}

const std::map<unsigned, ViewOpenData>& ViewOpenData::getDatas() { return s_datas; }
