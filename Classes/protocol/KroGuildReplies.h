/*
 * Declares the guild data records, the events that deliver them and the functions that fill those
 * events from a reply body. A caller passes a reader placed at the body together with a fresh
 * event, and raises or inspects the event afterwards. Larger records are reference counted and
 * held through tw::Ref, while rewards are stored by value. Readers that also take a KroPlayerInfo
 * update the player cache as a side effect.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// Base for the guild list entry and for the detailed view. Which fields are filled depends on the
// reply, so a 0 can mean that the reply did not carry the field.
class KroGuildInfo : public tw::BaseRefObject {
  public:
    uint32_t guildId = 0;
    uint32_t iconId = 0;
    tw::String name;
    uint16_t level = 0;  // 0-based
    uint16_t extra = 0;
    uint16_t memberCount = 0;
    uint16_t memberLimit = 0;
    uint32_t param = 0;
    uint32_t activity = 0;  // filled by the guild ranking only
    tw::String notice;
    uint8_t joinState = 0;  // 0 none, 1 request sent, 2 member
};

// One tribute option of the guild detail, with the rewards it lists.
class KroGuildTributes : public tw::BaseRefObject {
  public:
    uint16_t tributeId = 0;
    // Wider than the wire value, which is a u16.
    uint32_t param = 0;
    uint16_t price = 0;
    uint32_t points = 0;
    std::vector<KroMailAttachment> rewards;
};

// Adds the player's own role, the experience and the tribute options to the common guild fields.
class KroGuildDetail : public KroGuildInfo {
  public:
    uint32_t myRole = 0;  // 0, 1 or 2
    uint32_t exp = 0;
    uint32_t expMax = 0;
    // Remaining time at the moment of reading. The time left later is countdownMs - (now -
    // countdownBaseMs): 60000 read at 1000000 leaves 45000 at 1015000.
    uint64_t countdownMs = 0;
    uint64_t countdownBaseMs = 0;  // local clock when read
    uint32_t param2 = 0;
    uint8_t mark = 0;
    uint8_t tributeUsed = 0;   // low byte of a u16
    uint8_t tributeTotal = 0;  // low byte of a u16
    std::vector<tw::Ref<KroGuildTributes>> tributes;
};

// One guild task. Members are not declared in wire order, so take the order from
// ReadGuildTaskListRes and not from here.
class KroGuildTask : public tw::BaseRefObject {
  public:
    uint32_t taskId = 0;
    uint8_t state = 0;
    uint8_t grade = 0;
    tw::String title;
    uint8_t taskType = 0;
    uint64_t duration = 0;
    uint64_t timeLeftMs = 0;
    uint64_t totalTimeMs = 0;
    // Local clock when the task was read; it is the base for timeLeftMs, not for totalTimeMs.
    uint64_t countdownBaseMs = 0;
    uint32_t param1 = 0;
    uint8_t heroCountA = 0;
    uint8_t heroCountB = 0;
    uint8_t param2 = 0;
    std::vector<uint32_t> bonusHeroIds;
    tw::String description;
    uint32_t chancePerHero = 0;
    uint32_t timeCutPerHero = 0;
    uint32_t baseChance = 0;
    uint32_t param3 = 0;
    std::vector<KroMailAttachment> rewards;
    std::vector<KroMailAttachment> boxRewards1;
    std::vector<KroMailAttachment> boxRewards2;
    std::vector<KroMailAttachment> boxRewards3;
};

// Used for both guild members and join requests. A request leaves contribution and role at 0.
class KroGuildMenber : public tw::BaseRefObject {
  public:
    uint32_t playerId = 0;
    tw::String name;
    uint32_t headId = 0;
    uint32_t level = 0;
    uint32_t value1 = 0;
    uint32_t contribution = 0;
    uint64_t lastTime = 0;
    // Low byte of a u16.
    uint8_t role = 0;
    uint32_t value2 = 0;
};

class KroGuildListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildList> {
  public:
    uint16_t number1 = 0;
    uint16_t number2 = 0;
    // The count as sent by the server. Loop over guilds by its own size, since nothing here ties
    // the two together.
    uint16_t guildCount = 0;
    std::vector<tw::Ref<KroGuildInfo>> guilds;
};

class KroGuildCreateEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildCreate> {
  public:
    uint32_t guildId = 0;
};

class KroGuildJoinEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildJoin> {
  public:
    // Can be 0 after a successful reply, in which case the cached guild id was not changed.
    uint32_t guildId = 0;
};

class KroGuildInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildInfo> {
  public:
    // Null unless the reply's result was 0.
    tw::Ref<KroGuildDetail> detail;
};

class KroGuildMemberListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildMemberList> {
  public:
    std::vector<tw::Ref<KroGuildMenber>> members;
};

// One page of join requests. On the wire totalCount comes first, then pageStart and requestCount.
class KroGuildRequestsListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildRequestsList> {
  public:
    uint16_t pageStart = 0;
    uint16_t requestCount = 0;
    uint16_t totalCount = 0;
    std::vector<tw::Ref<KroGuildMenber>> requests;
};

class KroGuildTributeEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildTribute> {
  public:
    // Both counters are the low byte of a u16, as in KroGuildDetail.
    uint8_t tributeUsed = 0;
    uint8_t tributeTotal = 0;
    std::vector<KroMailAttachment> rewards;
};

// Carries only the tasks. The character ids sent in the same reply go to the cache's
// guildTaskCharacters.
class KroGuildTaskListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildTaskList> {
  public:
    std::vector<tw::Ref<KroGuildTask>> tasks;
};

class KroGuildTaskActionEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildTaskAction> {
  public:
    // Separate from the reply's own result: it is read only when that result is 0.
    uint8_t actionResult = 0;
    std::vector<KroMailAttachment> rewards;
    std::vector<KroMailAttachment> extraRewards;
};

using KroClock = std::function<int64_t()>;  // null: the framework clock

void ReadGuildJoinRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroGuildJoinEvent& event);
void ReadGuildCreateRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroGuildCreateEvent& event);
void ReadGuildListRes(tw::PacketReader& reader, KroGuildListEvent& event);
// The clock supplies the base stamp of the countdown. Passing one makes the stamp predictable, for
// example in a test.
void ReadGuildInfoRes(tw::PacketReader& reader, KroGuildInfoEvent& event, const KroClock& clock = nullptr);
void ReadGuildTributeRes(tw::PacketReader& reader, KroGuildTributeEvent& event);
// Replaces the cached task character ids on success and stamps every task from the given clock.
void ReadGuildTaskListRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroGuildTaskListEvent& event,
                          const KroClock& clock = nullptr);
void ReadGuildTaskActionRes(tw::PacketReader& reader, KroGuildTaskActionEvent& event);
void ReadGuildMemberListRes(tw::PacketReader& reader, KroGuildMemberListEvent& event);
void ReadGuildRequestsListRes(tw::PacketReader& reader, KroGuildRequestsListEvent& event);

}  // namespace Kro
}  // namespace tw
