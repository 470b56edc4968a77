// Action-card groups ("dat/destiny_card_group.dat").
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"

struct CSingleDestinyCard {
    unsigned m_cardId = 0;
    unsigned m_first = 0;  // first deck position, 0-based, inclusive
    unsigned m_last = 0;   // last deck position, inclusive
    unsigned m_weight = 0;
};

class CDestinyCardGroup : public DataRecordBase {
  public:
    unsigned m_groupId = 0;
    unsigned m_entryCount = 0;  // as read
    std::vector<CSingleDestinyCard> m_cards;

    static bool loadDestinyCardBase(const std::string& name);
    static const DataList<CDestinyCardGroup>& getDatas();
    static CDestinyCardGroup* getGroupCardByGroupId(int groupId);
};
