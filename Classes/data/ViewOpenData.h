// Feature unlocks ("dat/function_open.dat"): one row per view id, kept by value.
#pragma once

#include <map>
#include <string>

#include "Classes/data/TableText.h"

class ViewOpenData {
  public:
    // An open VIP level of this or more: no VIP level opens the feature.
    static const unsigned kNoVipLevel = 16;

    unsigned m_viewId = 0;
    unsigned m_openLevel = 0;
    unsigned m_openVipLevel = 0;
    TableText m_lockedMsg;  // shown when the feature is asked for while locked
    TableText m_text2;

    // A repeated view id keeps its first row.
    static bool load(const std::string& name);
    // A copy of the row; for an id without row, that id with levels 0 and empty texts.
    static ViewOpenData getData(unsigned viewId);
    static unsigned getOpenVipLv(unsigned viewId);
    static const std::map<unsigned, ViewOpenData>& getDatas();
};
