#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroMailInfo.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

// One reward box of a chapter.
struct KroChapterBox {
    uint8_t state = 0;  // stars of the chapter that open the box
    uint8_t accepted = 0;
    std::vector<KroMailAttachment> rewards;
};

// One file of the resource download list.
struct KroDownloadInfo {
    tw::String url;
    tw::String fileName;  // stored under the writable data folder's "Resources/dat/"
    uint32_t size = 0;
};

// The client's cached copy of the logged-in player. Written by the reply parsers (and two places
// of the application shell), read by every game feature. One thread only.
class KroPlayerInfo {
  public:
    // Campaign difficulty; arrays indexed by it have kInstanceTypeCount entries.
    enum InstanceType : uint32_t { InstanceNormal = 0, InstanceElite = 1, InstanceThird = 2 };
    static constexpr int kInstanceTypeCount = 3;
    static constexpr int kChapterCount = 16;
    static constexpr int kSectionCount = 19;
    static constexpr int kBoxCount = 3;
    static constexpr int kCoinCount = 8;
    static constexpr int kFieldAttributeCount = 16;
    static constexpr int kFieldSlotCount = 32;
    static constexpr int kKeyedValueCount = 32;

    // Every list empty and every number 0, then Clear.
    KroPlayerInfo();

    // Resets the cache for a new login.
    void Clear();

    // The first hero with that id, or null.
    tw::Ref<KroPlayerCharacter> GetCharacter(uint32_t characterId) const;
    // True when one of the field slots holds that id.
    bool isInRelationShip(uint32_t characterId) const;
    // Whether the slots that the player's formation opens are all taken; false when the formation
    // table has no row for fieldFormationId.
    bool isFullMagnetic() const;
    // Whether slots 0 to slotCount - 1 are all taken; only the 32 slots of the cache are looked at,
    // and a formation that opens none counts as full.
    bool areFieldSlotsFilled(uint32_t slotCount) const;
    // 0: the low 32 bits of gold; 1: diamonds; 2 to 9: coins[c - 2]; anything else 0.
    int32_t getCoin(KroCurrency currency) const;

    // count != 0: sets the count of the entry with that id (param unchanged) or appends a new entry;
    // count == 0: removes the first entry with that id, keeping the order. Only kinds 0-3.
    void SetItemCount(KroPlayerItemType kind, uint32_t id, uint32_t count, uint32_t param);
    // The count of the first entry with that id, else 0; kinds outside 0-3 give 0.
    uint32_t GetItemCount(KroPlayerItemType kind, uint32_t id) const;

    uint32_t playerId = 0;
    tw::String name;
    uint32_t level = 0;  // 0-based
    uint32_t exp = 0;
    uint32_t expMax = 0;
    uint32_t guildId = 0;
    uint64_t gold = 0;
    uint32_t diamond = 0;
    uint32_t coins[kCoinCount] = {};  // currencies 2 to 9
    uint32_t vipLevel = 0;
    uint32_t vipExp = 0;
    uint32_t energy = 0;
    uint32_t energyMax = 0;
    uint32_t headId = 0;
    uint32_t reserved1 = 0;
    uint32_t progressChapter[kInstanceTypeCount] = {};
    uint32_t progressSection[kInstanceTypeCount] = {};
    uint8_t sectionStars[kInstanceTypeCount][kChapterCount][kSectionCount] = {};
    uint8_t sectionTries[kInstanceTypeCount][kChapterCount][kSectionCount] = {};
    uint32_t sectionCounts[kInstanceTypeCount][kChapterCount][kSectionCount] = {};
    KroChapterBox chapterBoxes[kInstanceTypeCount][kChapterCount][kBoxCount];
    uint32_t fieldAttributeLevels[kFieldAttributeCount] = {};
    uint32_t fieldSlots[kFieldSlotCount] = {};  // character id per slot, 0 = empty
    uint16_t fieldFormationId = 0;
    uint32_t fieldValue = 0;
    // Values the server keeps by key (0 to 31) for the client's gates (key 6 opens the bag
    // guide); sent as (u8 key, u32 value) pairs after the rest of the record.
    uint32_t keyedValues[kKeyedValueCount] = {};
    uint32_t skillPoints = 0;
    uint16_t skillPointSeconds = 0;
    uint32_t chatFreeCount = 0;
    int64_t recruitCountdownMs = 0;
    uint64_t countdownBaseMs = 0;
    uint8_t goldBuyTotal = 0;
    uint8_t goldBuyLeft = 0;
    uint16_t goldBuyValueA = 0;
    uint16_t goldBuyValueB = 0;
    uint8_t energyBuyTotal = 0;
    uint8_t energyBuyLeft = 0;
    uint16_t energyBuyValueA = 0;
    uint16_t energyBuyValueB = 0;
    uint16_t skillPointBuyPrice = 0;
    uint16_t skillPointBuyValue = 0;
    std::vector<uint8_t> finishedGuides;
    std::vector<tw::Ref<KroPlayerCharacter>> characters;
    std::vector<tw::Ref<KroPlayerItem>> items[kKroItemListCount];
    std::vector<tw::Ref<KroMailInfo>> mails;
    std::vector<tw::String> rollNotices;
    uint32_t itemListVersion = 0;
    uint32_t charListVersion = 0;
    uint32_t reserved2 = 0;
    uint32_t mailListVersion = 0;
    std::vector<uint32_t> guildTaskCharacters;
    bool reservedFlag = false;
    bool freeRename = false;
    uint16_t autoFightLevel = 0;
    uint16_t autoFightPrice = 0;
    uint16_t seatMask = 0;
    uint16_t reserved3 = 0;
    uint16_t reserved4 = 0;
    uint16_t reserved5 = 0;
    uint64_t gameLoginValue = 0;
};

}  // namespace Kro
}  // namespace tw
