/*
 * Holds the records and events that the sign-in and mission readers fill. A reader gets an event
 * made by its caller and writes into it, so a field it does not reach keeps the default given
 * here. Missions are reference-counted objects held through tw::Ref, while rewards are stored by
 * value in the event or mission they belong to.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/protocol/KroSignInRecords.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

class KroMissionInfo : public tw::BaseRefObject {
  public:
    uint32_t missionId = 0;
    uint32_t missionKind = 0;
    tw::String text;
};

// ReadMissionListRes fills id and kind and leaves the inherited missionId, missionKind and text at
// their defaults, so look up an entry of the mission list by id.
class KroMissionDetail : public KroMissionInfo {
  public:
    uint32_t id = 0;
    uint32_t kind = 0;
    uint8_t icon = 0;
    uint16_t showMode = 0;
    tw::String title;
    tw::String content;
    uint16_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t progress = 0;
    uint32_t target = 0;
    bool done = false;  // target <= progress
    std::vector<KroMailAttachment> rewards;
};

class KroSignInEvent : public KroEventT<KroNetworkServiceEvent::EventTypeSignIn> {
  public:
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t signedCount = 0;
    std::vector<KroMailAttachment> rewards;
};

class KroSignInAwardEvent : public KroEventT<KroNetworkServiceEvent::EventTypeSignInAward> {
  public:
    uint8_t awardValue1 = 0;
    // Filled from a single byte, so a received value lies between 0 and 255 despite the wider
    // type.
    uint32_t dayState = 0;
    uint8_t dayFlag = 0;
    std::vector<KroMailAttachment> rewards;
};

// An entry joins missions after it was read without a reader error, so the list can be shorter
// than the count sent.
class KroGetMissionList : public KroEventT<KroNetworkServiceEvent::EventTypeGetMissionList> {
  public:
    std::vector<tw::Ref<KroMissionDetail>> missions;
    uint8_t listKind = 0;
};

class KroGetMissionDetail : public KroEventT<KroNetworkServiceEvent::EventTypeGetMissionDetail> {
  public:
    tw::Ref<KroMissionDetail> detail;  // stays null
};

// These entries are plain KroMissionInfo objects carrying kind and id; do not cast them to
// KroMissionDetail.
class KroMissionCompleteEvent : public KroEventT<KroNetworkServiceEvent::EventTypeMissionComplete> {
  public:
    std::vector<tw::Ref<KroMissionInfo>> missions;
};

class KroMissionReceiveRewardEvent : public KroEventT<KroNetworkServiceEvent::EventTypeMissionReceiveReward> {
  public:
    uint32_t missionId = 0;
    tw::String text;
    std::vector<KroMailAttachment> rewards;
};

void ReadSignInInfoRes(tw::PacketReader& reader, KroGetSignInInfoList& event);
void ReadSignInNotify(tw::PacketReader& reader, KroSignInEvent& event);
void ReadSignInAwardRes(tw::PacketReader& reader, KroSignInAwardEvent& event);
void ReadMissionListRes(tw::PacketReader& reader, KroGetMissionList& event);
void ReadMissionDetailRes(tw::PacketReader& reader, KroGetMissionDetail& event);
void ReadMissionCompleteNotify(tw::PacketReader& reader, KroMissionCompleteEvent& event);
void ReadMissionReceiveRewardRes(tw::PacketReader& reader, KroMissionReceiveRewardEvent& event);

}  // namespace Kro
}  // namespace tw
