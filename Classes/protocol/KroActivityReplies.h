#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// An item an exchange row needs.
struct KroExchangeItem {
    uint32_t kind = 0;  // a KroPlayerItemType
    uint32_t id = 0;
    uint32_t count = 0;
    uint32_t param = 0;
};

// One task or reward row of an activity.
class KroActivityTask : public tw::BaseRefObject {
  public:
    uint32_t taskId = 0;
    uint32_t values[4] = {0, 0, 0, 0};  // by activity type; a row shows values[1] / values[0]
    uint32_t param1 = 0;
    uint32_t param2 = 0;
    uint32_t param3 = 0;
    uint16_t state = 0;  // 0, 1 not done; 2 reward ready; 3 reward taken
    uint32_t param4 = 0;
    tw::String title;
    std::vector<KroMailAttachment> rewards;
    std::vector<KroExchangeItem> exchangeItems;  // activity type 6 only
};

class KroActivityInfo : public tw::BaseRefObject {
  public:
    uint32_t activityId = 0;
    tw::String name;
    uint32_t activityType = 0;  // page kind, 1 to 14
    uint64_t startTime = 0;
    uint64_t endTime = 0;
    tw::String description;
    uint32_t group = 0;  // selects the sub-list: 0 normal, 1 normal or take, 2 take
    uint16_t sortWeight = 0;
    std::vector<tw::Ref<KroActivityTask>> tasks;
};

using KroActivityList = std::vector<tw::Ref<KroActivityInfo>>;

struct KroLimitTimeHeroTopInfo {
    uint32_t rank = 0;
    uint32_t score = 0;
    tw::String name;
};

struct KroLimitTimeHeroPrizeInfo {
    tw::String title;
    std::vector<tw::String> lines;
};

class KroActivityLimitTimeHeroInfo : public tw::BaseRefObject {
  public:
    float activityTimeLeft = 0;  // seconds
    float playTimeLeft = 0;      // seconds
    uint32_t cost = 0;
    tw::Ref<KroActivityTask> task;  // taskId, rewards and state only
    tw::String playInfo;
    uint32_t ownRank = 0;  // 0-based
    uint32_t ownScore = 0;
    uint32_t playCount = 0;
    uint8_t rankDotted = 0;
    std::vector<KroLimitTimeHeroTopInfo> topList;
};

class KroActivityListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeActivityList> {};

class KroActivityForLimitTimeHerosResEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeActivityForLimitTimeHeros> {
  public:
    std::vector<uint32_t> heroIds;
    std::vector<KroLimitTimeHeroPrizeInfo> prizes;
};

class KroActivityForLimitTimeHerosNotify
    : public KroEventT<KroNetworkServiceEvent::EventTypeActivityForLimitTimeHerosNotify> {
  public:
    tw::Ref<KroActivityLimitTimeHeroInfo> info;
};

class KroActivityRouletteEvent : public KroEventT<KroNetworkServiceEvent::EventTypeActivityRoulette> {
  public:
    std::vector<KroMailAttachment> rewards;
};

// How the values of a task follow its activity's type.
enum class KroActivityValues : uint8_t {
    None,           // nothing read
    Read,           // `count` u32 into values[0..], each raised by `plus`
    Exchange,       // u32 c (low 16 bits), c exchange items, then values[0]
    FirstRecharge,  // u32 x: values 1 / (x != 0)
    Fund,           // first task: three u32; later tasks: none, values[0] and [1] raised by 1
};

struct KroActivityValueRule {
    KroActivityValues form;
    uint8_t count;
    uint8_t plus;
};

// The rule of an activity type (None for types without values).
KroActivityValueRule KroActivityValueRuleOf(uint32_t activityType);

// GET_ACTIVITY_LIST_RES: on success `list` is replaced by what was read. Answers the result byte.
uint8_t ReadActivityList(tw::PacketReader& reader, KroActivityList& list, KroNetworkServiceEvent& event);

// Rebuilds the normal and the take list from the activity list by group, each sorted by weight.
void doActivityData(const KroActivityList& list, KroActivityList& normal, KroActivityList& take);

// The activity lists' order: larger weight first, by the exchange sort the lists have always used
// (equal weights may still change places through other swaps).
void SortActivitiesByWeight(KroActivityList& list);

void ReadActivityForLimitTimeHeroRes(tw::PacketReader& reader, KroActivityForLimitTimeHerosResEvent& event);
void ReadActivityForLimitTimeHeroNotify(tw::PacketReader& reader, KroActivityForLimitTimeHerosNotify& event);
void ReadActivityRouletteRes(tw::PacketReader& reader, KroActivityRouletteEvent& event);

}  // namespace Kro
}  // namespace tw
