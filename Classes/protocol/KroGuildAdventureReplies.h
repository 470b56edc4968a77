#pragma once

// Guild adventure state, chapter rankings, the auction house, the guild ranking and red bonuses.

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

// One chapter of the guild adventure map.
class KroGuildChapter : public tw::BaseRefObject {
  public:
    uint32_t chapterId = 0;
    uint32_t progress = 0;  // one byte on the wire: the section reached
    uint8_t state = 0;      // drawn differently when not 1
};

// One guild of a chapter's first-clear ranking.
class KroGuildPveTopInfo : public tw::BaseRefObject {
  public:
    uint32_t guildId = 0;
    uint32_t iconId = 0;
    tw::StringT<char> guildName;
    uint32_t guildLevel = 0;  // 0-based
    uint32_t value = 0;
    uint64_t clearTime = 0;  // milliseconds
    uint8_t progressPercent = 0;
};

// One auction item (lot) or one auction record; a form leaves the fields it does not carry at 0.
struct KroAuctionItem {
    uint32_t kind = 0;  // a KroPlayerItemType
    uint32_t id = 0;
    uint32_t count = 0;
    uint32_t lotId = 0;
    uint32_t price = 0;
    uint8_t state = 0;
    uint8_t recordType = 0;
    tw::StringT<char> playerName;
    uint64_t time = 0;  // milliseconds
};

// One group of auction items, from one adventure section.
class KroAuctionInfo : public tw::BaseRefObject {
  public:
    uint8_t section = 0;
    uint32_t param = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint32_t mode = 0;  // one byte on the wire
    uint64_t timeLeftMs = 0;
    uint64_t countdownBaseMs = 0;  // local clock when read
    std::vector<KroAuctionItem> items;
};

// One member who opened a red bonus.
struct KroBonuserInfo {
    tw::StringT<char> name;
    uint32_t amount = 0;
    uint32_t param = 0;
    uint8_t flag = 0;
};

// One opened red bonus.
class KroRedBonusInfo : public tw::BaseRefObject {
  public:
    uint32_t param = 0;
    tw::StringT<char> senderName;
    uint16_t bonusKind = 0;
    uint32_t totalAmount = 0;
    uint32_t amount = 0;
    uint8_t state = 0;
    uint16_t openedCount = 0;
    std::vector<KroBonuserInfo> bonusers;
};

class KroGuildPveInfoNotify : public KroEventT<KroNetworkServiceEvent::EventTypeGuildPveInfoNotify> {
  public:
    uint8_t fightCount = 0;
    uint32_t fightCost = 0;
    uint64_t timeLeftMs = 0;
    uint32_t param = 0;
    std::vector<tw::Ref<KroGuildChapter>> chapters;
};

class KroGuildChapterTopListEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildChapterTopList> {
  public:
    uint8_t header = 0;
    std::vector<tw::Ref<KroGuildPveTopInfo>> guilds;
};

// Also raised by the world boss's single ranking.
class KroGuildChapterHurtTopListEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeGuildChapterHurtTopList> {
  public:
    uint8_t hurtType = 0;
    std::vector<tw::Ref<KroPvpPlayerInfo>> players;
};

class KroGuildAuctionInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildAuctionInfo> {
  public:
    std::vector<tw::Ref<KroAuctionInfo>> groups;
};

class KroGuildAuctionRecordsEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildAuctionRecords> {
  public:
    std::vector<KroAuctionItem> records;
};

class KroGuildOpenRedBonusEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildOpenRedBonus> {
  public:
    tw::Ref<KroRedBonusInfo> info;
};

class KroGuildToplistEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGuildTopList> {
  public:
    uint8_t topType = 0;
    uint64_t listTime = 0;
    std::vector<tw::Ref<KroGuildInfo>> guilds;
};

// One damage-ranking entry: player id, name, head, level, figure1, guild, figure2, figure3, then the
// fighter list (side 0 run, side 1 run) in the 10-byte inline form.
void ReadHurtListEntry(tw::PacketReader& reader, KroPvpPlayerInfo& player);
// u8 n and n damage-ranking entries into a cleared list; a cut entry is not kept.
void ReadHurtList(tw::PacketReader& reader, std::vector<tw::Ref<KroPvpPlayerInfo>>& out);

// The adventure push carries no result byte.
void ReadGuildPveInfoNotify(tw::PacketReader& reader, KroGuildPveInfoNotify& event);
void ReadGuildChapterTopListRes(tw::PacketReader& reader, KroGuildChapterTopListEvent& event);
void ReadGuildChapterHurtTopListRes(tw::PacketReader& reader, KroGuildChapterHurtTopListEvent& event);
void ReadGuildAuctionInfoRes(tw::PacketReader& reader, KroGuildAuctionInfoEvent& event,
                             const KroClock& clock = nullptr);
void ReadGuildAuctionRecordsRes(tw::PacketReader& reader, KroGuildAuctionRecordsEvent& event);
void ReadGuildToplistRes(tw::PacketReader& reader, KroGuildToplistEvent& event);
void ReadOpenRedBonusRes(tw::PacketReader& reader, KroGuildOpenRedBonusEvent& event);

}  // namespace Kro
}  // namespace tw
