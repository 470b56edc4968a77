// Reward groups shown and granted by stages ("dat/reward.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"
#include "Classes/data/TableText.h"

class CReward : public DataRecordBase {
  public:
    unsigned char m_kind = 0;  // a player item kind: 5 gold is shown as an amount, others as icons
    unsigned m_id = 0;
    unsigned char m_value = 0;
    unsigned m_count = 0;
};

class CRewardGroup : public DataRecordBase {
  public:
    unsigned m_id = 0;
    TableText m_name;  // always empty: the file's name is not kept
    unsigned m_rewardCount = 0;
    RowList<CReward> m_rewards;

    static bool loadRewardGroups(const std::string& name);
    static const DataList<CRewardGroup>& getDatas();
    static CRewardGroup* getRewardGroup(unsigned id);
};
