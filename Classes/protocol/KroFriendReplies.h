#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/protocol/KroRouletteData.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// A player in a friend list.
class KroFriendBaseInfo : public tw::BaseRefObject {
  public:
    uint32_t playerId = 0;
    tw::String name;
    tw::String guildName;
    uint32_t head = 0;
    uint16_t level = 0;  // shown + 1
    uint64_t lastOnline = 0;
    uint16_t figure16 = 0;  // low 16 bits of a u32
    uint32_t power = 0;
};

class KroFriendInfo : public KroFriendBaseInfo {
  public:
    uint8_t boxFlag = 0;
    bool vsFlag = false;
};

class KroSearchFriendInfo : public KroFriendBaseInfo {
  public:
    uint8_t localFlag = 0;  // not on the wire
};

using KroFriendList = std::vector<tw::Ref<KroFriendInfo>>;
using KroFriendRequestList = std::vector<tw::Ref<KroFriendBaseInfo>>;

// The two list events refer to the service's own lists (valid during the delivery).
class KroGetFriendListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetFriendList> {
  public:
    uint32_t listValue = 0;
    uint8_t listFlag = 0;
    const KroFriendList* friends = nullptr;
};

class KroSearchFriendsEvent : public KroEventT<KroNetworkServiceEvent::EventTypeSearchFriends> {
  public:
    uint32_t searchValue = 0;
    std::vector<tw::Ref<KroSearchFriendInfo>> results;
};

class KroGetFriendRequestsEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetFriendRequests> {
  public:
    const KroFriendRequestList* requests = nullptr;
};

class KroFriendAcceptBonusEvent : public KroEventT<KroNetworkServiceEvent::EventTypeFriendAcceptBonus> {
  public:
    std::vector<KroMailAttachment> rewards;
};

class KroFightWithFriendEvent : public KroEventT<KroNetworkServiceEvent::EventTypeFightWithFriend> {
  public:
    tw::Ref<KroPvpPlayerInfo> info;
};

class KroFriendAddedEvent : public KroEventT<KroNetworkServiceEvent::EventTypeFriendAdded> {
  public:
    tw::Ref<KroFriendBaseInfo> info;
    uint32_t addedValue = 0;
};

class KroFriendDeletedEvent : public KroEventT<KroNetworkServiceEvent::EventTypeFriendDeleted> {
  public:
    uint32_t deletedId = 0;
};

class KroGetRouletteListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetRouletteList> {
  public:
    std::vector<KroRouletteData> roulettes;
};

class KroRouletteEvent : public KroEventT<KroNetworkServiceEvent::EventTypeRoulette> {
  public:
    std::vector<KroRouletteData> roulettes;  // left empty
    uint32_t playType = 0;
    tw::String playName;
    uint16_t playShort = 0;
    uint64_t playTime = 0;
    uint32_t playWord = 0;
    uint16_t playTail = 0;
    std::vector<KroMailAttachment> rewards;
    std::vector<bool> newFlags;  // per reward: false for a hero the player already owns
};

class KroGetMapRouletteCountEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetMapRouletteCount> {
  public:
    uint32_t mapCount = 0;
};

void ReadFriendBaseInfo(tw::PacketReader& reader, KroFriendBaseInfo& info);
void ReadFriendInfo(tw::PacketReader& reader, KroFriendInfo& info);

// Paged replies: true when complete (the event is to be raised), false while pages follow.
bool ReadFriendListPage(tw::PacketReader& reader, KroFriendList& list, KroGetFriendListEvent& event);
bool ReadFriendRequestsPage(tw::PacketReader& reader, KroFriendRequestList& list,
                            KroGetFriendRequestsEvent& event);

void ReadSearchFriendsRes(tw::PacketReader& reader, KroSearchFriendsEvent& event);
// ADD_FRIEND_RES and DELETE_FRIEND_RES (result only).
void ReadAddFriendRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
void ReadDeleteFriendRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
// ACCEPT_FRIEND_RES: 62 for an accept command (kind 0), 63 for a decline.
void ReadAcceptFriendRes(tw::PacketReader& reader, uint32_t acceptKind, KroNetworkServiceEvent& event);
void ReadAcceptFriendBonusRes(tw::PacketReader& reader, KroFriendAcceptBonusEvent& event);
// Refusals 1 to 3 carry built-in texts instead of the server's.
void ReadFightWithFriendRes(tw::PacketReader& reader, KroFightWithFriendEvent& event);
void ReadFriendAddedNotify(tw::PacketReader& reader, KroFriendAddedEvent& event);
void ReadFriendDeletedNotify(tw::PacketReader& reader, KroFriendDeletedEvent& event);

void ReadRouletteListRes(tw::PacketReader& reader, KroGetRouletteListEvent& event);
// PLAY_ROULETTE_RES; a hero reward is new unless the cache already holds that hero.
void ReadRouletteRes(tw::PacketReader& reader, const KroPlayerInfo& cache, KroRouletteEvent& event);
void ReadMapRouletteCountRes(tw::PacketReader& reader, KroGetMapRouletteCountEvent& event);
void ReadMapRouletteCountNotify(tw::PacketReader& reader, KroGetMapRouletteCountEvent& event);

}  // namespace Kro
}  // namespace tw
