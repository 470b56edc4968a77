/*
 * Parses activity replies and notifications from the packet reader into events and shared activity
 * objects, and splits the activity list in two. ReadActivityList looks up a value rule by activity
 * type and ReadTaskValues follows it for each task, so the type decides how many bytes a task's
 * values take. doActivityData then works on the finished list, choosing by group and task state
 * and sorting both results. Fields are read in wire order, so moving or dropping one read shifts
 * what follows.
 */
#include "Classes/protocol/KroActivityReplies.h"

#include <utility>

#include "Classes/protocol/KroAttachmentReader.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroReaderHelpers.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

namespace {

using V = KroActivityValues;

// Task values by activity type (index); types past the table read none.
const KroActivityValueRule kValueRules[] = {
    {V::None, 0, 0},           // 0
    {V::None, 0, 0},           // 1 energy meal
    {V::Read, 2, 0},           // 2 diamond spending
    {V::Read, 2, 1},           // 3 diamond spending, shown one higher
    {V::Read, 2, 0},           // 4 task list
    {V::Read, 2, 0},           // 5 task list
    {V::Exchange, 0, 0},       // 6 item exchange
    {V::FirstRecharge, 0, 0},  // 7 first recharge
    {V::Read, 4, 0},           // 8 VIP shop
    {V::None, 0, 0},           // 9 task list
    {V::Read, 2, 0},           // 10 task list
    {V::Fund, 0, 0},           // 11 investment fund
    {V::Read, 2, 0},           // 12 limit-time heroes
    {V::Read, 1, 0},           // 13 rotary table
    {V::Read, 2, 0},           // 14 lucky prize
};

// Smallest task on the wire: five u32, the u32 reward count, the title's length and the state make
// 28 bytes. Values are left out because some types have none. The figure caps the reserve; it does
// not limit the reads.
constexpr uint32_t kTaskMinBytes = 4 * 5 + 4 + 2 + 2;
// Likewise for an activity with empty strings and no tasks: 35 bytes, so 350 bytes left in the
// body reserve room for 10 at most, whatever count the packet claims.
constexpr uint32_t kActivityMinBytes = 4 + 2 + 4 + 8 + 8 + 2 + 1 + 2 + 4;
constexpr uint32_t kExchangeItemBytes = 1 + 4 + 4 + 4;

void ReadTaskValues(tw::PacketReader& reader, const KroActivityValueRule& rule, bool firstTask,
                    KroActivityTask& task) {
    switch (rule.form) {
        case V::None:
            break;
        case V::Read:
            // A rule's count must not pass 4, the size of task.values. Type 3 has two values
            // raised by 1, so 4 and 9 on the wire become 5 and 10.
            for (uint32_t i = 0; i < rule.count; ++i) task.values[i] = reader.ReadU32() + rule.plus;
            break;
        case V::Exchange: {
            // The count takes four bytes but its low half alone is used: 0x00020003 means 3 items.
            uint32_t count = reader.ReadU32() & 0xFFFFu;
            task.exchangeItems.reserve(reader.Bounded(count, kExchangeItemBytes));
            for (uint32_t left = count; reader.Next(left);) {
                KroExchangeItem item;
                item.kind = reader.ReadU8();
                item.id = reader.ReadU32();
                item.count = reader.ReadU32();
                item.param = reader.ReadU32();
                if (reader.HasError()) break;
                task.exchangeItems.push_back(item);
            }
            task.values[0] = reader.ReadU32();
            break;
        }
        case V::FirstRecharge:
            // Stored as progress out of 1: a wire value of 5 gives 1 and 1, a 0 gives 1 and 0.
            task.values[0] = 1;
            task.values[1] = reader.ReadU32() != 0 ? 1 : 0;
            break;
        case V::Fund:
            // Later fund tasks carry no values on the wire; reading any for them would eat into
            // the next task's bytes.
            if (firstTask) {
                for (int i = 0; i < 3; ++i) task.values[i] = reader.ReadU32();
            } else {
                task.values[0] += 1;
                task.values[1] += 1;
            }
            break;
    }
}

bool HasTaskInState(const KroActivityInfo& activity, size_t from, uint16_t state) {
    // Starting past the last task finds nothing and is no error, so a caller may pass 1 for an
    // activity with a single task.
    for (size_t i = from; i < activity.tasks.size(); ++i)
        if (activity.tasks[i]->state == state) return true;
    return false;
}

}  // namespace

KroActivityValueRule KroActivityValueRuleOf(uint32_t activityType) {
    // The table ends at type 14; from 15 on the rule is None, so no value bytes are consumed for
    // such a task.
    if (activityType < sizeof(kValueRules) / sizeof(kValueRules[0])) return kValueRules[activityType];
    return {V::None, 0, 0};
}

uint8_t ReadActivityList(tw::PacketReader& reader, KroActivityList& list, KroNetworkServiceEvent& event) {
    uint8_t resultByte = KroReadReplyResult(KroReplyParser::OnActivityListRes, reader, event);
    if (resultByte != 0) return resultByte;
    uint32_t count = reader.ReadU16();
    KroActivityList read;  // a cut list is no list: the one held stays
    read.reserve(reader.Bounded(count, kActivityMinBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroActivityInfo> activity(new KroActivityInfo());
        activity->activityId = reader.ReadU32();
        ReadString16(reader, activity->name);
        activity->activityType = reader.ReadU32();
        activity->startTime = reader.ReadU64();
        activity->endTime = reader.ReadU64();
        ReadString16(reader, activity->description);
        activity->group = reader.ReadU8();
        activity->sortWeight = reader.ReadU16();
        const KroActivityValueRule rule = KroActivityValueRuleOf(activity->activityType);
        uint32_t taskCount = reader.ReadU32();
        activity->tasks.reserve(reader.Bounded(taskCount, kTaskMinBytes));
        for (uint32_t tasksLeft = taskCount; reader.Next(tasksLeft);) {
            tw::Ref<KroActivityTask> task(new KroActivityTask());
            task->taskId = reader.ReadU32();
            task->param1 = reader.ReadU32();
            task->param2 = reader.ReadU32();
            task->param3 = reader.ReadU32();
            task->param4 = reader.ReadU32();
            // The reward count is a u32 here, while ReadRewardList reads a u8 count itself, so
            // that function cannot stand in.
            ReadAttachmentEntries(reader, reader.ReadU32(), task->rewards);
            ReadString16(reader, task->title);
            task->state = reader.ReadU16();
            // The task is pushed after this call, so an empty list still means that this is the
            // first task.
            ReadTaskValues(reader, rule, activity->tasks.empty(), *task);
            activity->tasks.push_back(task);
        }
        read.push_back(activity);
    }
    // The swap leaves the old list in read, which lets go of its references on return.
    if (!reader.HasError()) list.swap(read);
    event.result = 0;
    return resultByte;
}

void doActivityData(const KroActivityList& list, KroActivityList& normal, KroActivityList& take) {
    // Both outputs are rebuilt from nothing, so neither may be the source list: clearing it would
    // leave no activities to go through. The entries are shared references, not copies.
    normal.clear();
    take.clear();
    for (const tw::Ref<KroActivityInfo>& activity : list) {
        switch (activity->group) {
            case 0:
                normal.push_back(activity);
                break;
            case 1:
                if (activity->tasks.empty()) break;
                // Once the first task's reward is taken (3), the activity belongs in the take list
                // if a later task has a reward ready (2). Task states 3, 1, 2 go to take; 3, 1, 1
                // land in neither list; 2, 3 stay in normal.
                if (activity->tasks[0]->state != 3) {
                    normal.push_back(activity);
                } else if (HasTaskInState(*activity, 1, 2)) {
                    take.push_back(activity);
                }
                break;
            case 2:
                if (HasTaskInState(*activity, 0, 2)) take.push_back(activity);
                break;
            default:
                break;
        }
    }
    SortActivitiesByWeight(normal);
    SortActivitiesByWeight(take);
}

void SortActivitiesByWeight(KroActivityList& list) {
    // Not stable: weights 5a, 5b, 9 become 9, 5b, 5a, because the 9 trades places with the first 5
    // across the second. A library sort could order ties differently.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[i]->sortWeight < list[j]->sortWeight) std::swap(list[i], list[j]);
}

void ReadActivityForLimitTimeHeroRes(tw::PacketReader& reader, KroActivityForLimitTimeHerosResEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnActivityForLimitTimeHeroRes, reader, event) != 0) return;
    for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
        KroLimitTimeHeroPrizeInfo prize;
        ReadString16(reader, prize.title);
        for (uint32_t lines = reader.ReadU8(); reader.Next(lines);) {
            tw::String line;
            ReadString16(reader, line);
            if (reader.HasError()) break;
            prize.lines.push_back(line);
        }
        // An error among the lines leaves a partial prize, which is dropped here instead of
        // stored.
        if (reader.HasError()) break;
        event.prizes.push_back(prize);
    }
    for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
        uint32_t heroId = reader.ReadU32();
        if (reader.HasError()) break;
        event.heroIds.push_back(heroId);
    }
}

void ReadActivityForLimitTimeHeroNotify(tw::PacketReader& reader, KroActivityForLimitTimeHerosNotify& event) {
    // No result byte is read for this notification, so the result is set to 0 by hand at the end.
    tw::Ref<KroActivityLimitTimeHeroInfo> info(new KroActivityLimitTimeHeroInfo());
    info->activityTimeLeft = static_cast<float>(reader.ReadU64());
    info->playTimeLeft = static_cast<float>(reader.ReadU32());
    info->cost = reader.ReadU32();
    info->task = new KroActivityTask();
    info->task->taskId = reader.ReadU32();
    ReadRewardList(reader, info->task->rewards);
    info->task->state = reader.ReadU16();
    info->playCount = reader.ReadU32();
    ReadString16(reader, info->playInfo);
    info->ownRank = reader.ReadU32();
    info->ownScore = reader.ReadU32();
    for (uint32_t left = reader.ReadU8(); reader.Next(left);) {
        KroLimitTimeHeroTopInfo top;
        top.rank = reader.ReadU32();
        ReadString16(reader, top.name);
        top.score = reader.ReadU32();
        if (reader.HasError()) break;
        info->topList.push_back(top);
    }
    info->rankDotted = reader.ReadU8();
    event.info = info;
    event.result = 0;
}

void ReadActivityRouletteRes(tw::PacketReader& reader, KroActivityRouletteEvent& event) {
    if (KroReadReplyResult(KroReplyParser::OnActivityRouletteRes, reader, event) != 0) return;
    ReadRewardList(reader, event.rewards);
}

}  // namespace Kro
}  // namespace tw
